#pragma once
// The game scene's navigation for the scripted player: the views are MoveManager's, the buttons are
// the scene's. A view is the object "V_<VIEW>" on the world board and everything under it; the
// navigation buttons are those bound to a navigation operation of MoveManager (view entries, the
// stage's fade starters, back, left, right), on a view or on the screen furniture.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/Navigation.h"

namespace game {
class MoveManager;
}

namespace app::script {

// A navigation button of a view that leads nowhere now, and why.
struct ClosedLink {
    std::string handler;  // "MoveManager.AAAMoti"
    std::string to;       // where it would lead; empty when the game cannot tell
    std::string why;      // "refused while MoveManager.t24open is 1"
};

class GameNavigation : public NavigationProvider {
  public:
    // MoveManager.wallNo; empty when the scene has no MoveManager.
    std::string currentView(const platform::Runtime& runtime) const override;
    // The shown, interactable buttons on `view` and on the furniture whose operation leads somewhere
    // from `view` under the current flags, in scene order.
    std::vector<NavigationLink> links(const platform::Runtime& runtime, std::string_view view) const override;
    // The view of the nearest "V_<VIEW>" object above `object` (itself included), VIEW a view of the
    // game's table; empty for the furniture.
    std::string viewOf(const platform::Runtime& runtime, const platform::SceneObject& object) const override;
    // No move under way: No_Back neither shown nor about to be, no full-screen fade covering, and the
    // game has had a frame since the view last changed (its update lays out the buttons for the view).
    bool settled(const platform::Runtime& runtime) const override;

    // The navigation buttons on `view` that the current flags shut (a refused entry, an entry that
    // needs an item): what stands in the way when a walk finds no way.
    std::vector<ClosedLink> closedLinks(const platform::Runtime& runtime, std::string_view view) const;

  private:
    // The navigation operations bound to the buttons of each view ("" for the furniture), gathered
    // in one pass over the scene and kept for the frame: a walk asks for many views at once. Kept by
    // the scene load's serial, never by addresses: a new run's objects can land where the old ones
    // were, at the same frame number.
    struct Index {
        std::uint64_t scene = 0;
        std::int64_t frame = -1;
        std::map<std::string, std::vector<std::string>, std::less<>> operations;
    };
    const Index& index(const platform::Runtime& runtime, const game::MoveManager& move) const;
    std::vector<std::string> operationsFor(const platform::Runtime& runtime, const game::MoveManager& move,
                                           std::string_view view) const;

    mutable Index cache;
    // The view settled() last saw, and the frame it first saw it in.
    struct Watch {
        std::uint64_t scene = 0;
        std::string view;
        std::int64_t since = 0;
    };
    mutable Watch watch;
};

}  // namespace app::script
