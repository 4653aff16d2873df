#pragma once
// Read-only questions about where the house's navigation leads under the current flags, for tools
// that walk the house by its own buttons (the scripted player). Nothing here changes the game. The
// MoveManager asked about is one of a loaded scene: its private state is read through its class table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemManager.h"

namespace game {

// Where a view entry leads, as its row of the view-entry table says.
struct EntryRoute {
    std::string_view handler;  // the MoveManager operation, bare ("AAATukue")
    std::string_view view;
    std::int32_t MoveManager::*openedFlag = nullptr;  // the opened version is entered while this is 1
    std::string_view openedView;
    std::int32_t MoveManager::*refusedWhile = nullptr;  // the tap does nothing while this is not 0
    std::int32_t ItemManager::*needs = nullptr;         // the tap does nothing unless this is 1
};

// Every view entry, in the table's order.
std::span<const EntryRoute> entryRoutes();
// The entry of a MoveManager operation; null when it enters no view.
const EntryRoute* entryRoute(std::string_view handler);

// The view the covered moment of a fade moves to from `view` with this ExFlag_In (Fade_Display);
// nullopt when the fade keeps the view.
std::optional<std::string_view> fadeOutcome(std::string_view view, std::int32_t exFlag);

// The navigation operations of MoveManager: the view entries, the stage's fade starters AAASoraFade0
// and AAAAAModori, back, left and right.
bool isNavigationOperation(std::string_view handler);

// What a tap on a navigation operation of MoveManager does now, on `from`, the view its button is on.
struct NavigationStep {
    std::string to;     // the view it leads to (for a shut way, would lead to; empty when unknown)
    std::string shut;   // why the tap does nothing now ("refused while MoveManager.t24open is 1"), or ""
    bool fade = false;  // the view changes at the covered moment of a fade
};
// Nullopt when `handler` is no navigation on `from`: not a navigation operation, or back, left or
// right where they have no target.
std::optional<NavigationStep> navigationStep(const MoveManager& move, std::string_view handler,
                                             std::string_view from);

// True while a move is still under way: No_Back shows or is about to show, or a full-screen fade
// is not clear. A tap that starts a fade sets its flags at once, the cover follows a frame later.
bool moveUnderWay(const MoveManager& move);

}  // namespace game
