#include "game/exploration/NavigationQueries.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/exploration/Views.h"
#include "platform/SceneObject.h"

namespace game {

namespace {

using M = MoveManager;
using I = ItemManager;

// A copy of Fade_Display's outcomes (Fades.cpp keeps its table inside the operation, since its rows
// name private steps); navigation_queries_test runs every row against the real operation, so a
// change made there and not here fails the tests.
constexpr std::int32_t kAnyFlag = -1;
struct FadeOutcome {
    std::string_view view;
    std::int32_t exFlag;  // or kAnyFlag
    std::string_view newView;
};
// First matching row wins; a view not listed keeps its place.
constexpr FadeOutcome kFadeOutcomes[] = {
    {"MAE", 0, "MONDAI"},        {"MAE", 1, "WALL_RIGHT"},        {"MONDAI", 1, "WALL_RIGHT"},
    {"MONDAI", kAnyFlag, "MAE"}, {"WALL_BACK", kAnyFlag, "NIWA"}, {"NIWA", 0, "WALL_BACK"},
    {"NIWA", 1, "MAE"},          {"PAZUL", kAnyFlag, "NIWA"},
};

// The way out of the room and the flower view's water: the two entries that do something else
// under some flags (MoveManager::AAAHyakuPass, MoveManager::AAAAHana).
constexpr std::string_view kGardenExit = "AAAHyakuPass";
constexpr std::string_view kFlowerView = "AAAAHana";
constexpr std::int32_t kVesselSlot = 2;
// Back from the garden's entrance fades into the house (MoveManager::PushButtonBack).
constexpr std::string_view kGardenEntrance = "NIWA";
// The fade starters of the stage; their view changes with Fade_Display.
constexpr std::string_view kFadeStarters[] = {"AAASoraFade0", "AAAAAModori"};
constexpr std::string_view kButtonGroup[] = {"PushButtonBack", "PushButtonLeft", "PushButtonRight"};
// The full-screen fades a move waits for (the examination's dim is no move).
constexpr std::string_view kMoveFades[] = {"Fade_Go", "Fade2_Go", "EndSiroFade_Go"};

bool listed(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Private state is read as the scene and the tools reach it: through the class's field table.
void* fieldAddress(const platform::Behaviour& b, std::string_view name) {
    const platform::FieldInfo* f = b.classInfo().field(name);
    return f ? f->address(const_cast<platform::Behaviour&>(b)) : nullptr;
}

std::int32_t intField(const platform::Behaviour& b, std::string_view name) {
    const platform::FieldInfo* f = b.classInfo().field(name);
    if (!f || f->kind != platform::FieldKind::Int) return 0;
    return *static_cast<const std::int32_t*>(fieldAddress(b, name));
}

platform::SceneObject* objectField(const platform::Behaviour& b, std::string_view name) {
    void* p = fieldAddress(b, name);
    return p ? *static_cast<platform::SceneObject**>(p) : nullptr;
}

// "MoveManager.t24open": the name under which the class table knows the member.
template <class T>
std::string flagName(const T& owner, std::int32_t T::*flag) {
    const void* address = &(owner.*flag);
    for (const platform::FieldInfo& f : owner.classInfo().fields)
        if (f.address(const_cast<T&>(owner)) == address) return owner.classInfo().name + "." + f.name;
    return owner.classInfo().name + ".(unnamed flag)";
}

NavigationStep cut(std::string_view to) {
    return {std::string(to), "", false};
}

NavigationStep shut(std::string_view to, std::string why) {
    return {std::string(to), std::move(why), false};
}

NavigationStep fadeFrom(const MoveManager& move, std::string_view from) {
    if (const auto to = fadeOutcome(from, intField(move, "ExFlag_In"))) return {std::string(*to), "", true};
    return shut("", "its fade keeps the view " + std::string(from));
}

NavigationStep enter(const MoveManager& move, const EntryRoute& e) {
    const std::string_view to = e.openedFlag && move.*e.openedFlag == 1 ? e.openedView : e.view;
    if (e.refusedWhile && move.*e.refusedWhile != 0)
        return shut(to, "refused while " + flagName(move, e.refusedWhile) + " is " +
                            std::to_string(move.*e.refusedWhile));
    if (e.needs) {
        if (!move.ITEM) return shut(to, "needs an item flag, and MoveManager.ITEM is empty");
        if (move.ITEM->*e.needs != 1) return shut(to, "needs " + flagName(*move.ITEM, e.needs) + " to be 1");
    }
    return cut(to);
}

}  // namespace

std::optional<std::string_view> fadeOutcome(std::string_view view, std::int32_t exFlag) {
    for (const FadeOutcome& o : kFadeOutcomes)
        if (o.view == view && (o.exFlag == kAnyFlag || o.exFlag == exFlag)) return o.newView;
    return std::nullopt;
}

bool isNavigationOperation(std::string_view handler) {
    return entryRoute(handler) || listed(kFadeStarters, handler) || listed(kButtonGroup, handler);
}

// A handler and a view are both names; swapped, neither matches and the answer is nullopt.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::optional<NavigationStep> navigationStep(const MoveManager& move, std::string_view handler,
                                             std::string_view from) {
    if (handler == "PushButtonBack") {
        if (const auto to = backTarget(from)) return cut(*to);
        if (from == kGardenEntrance) return fadeFrom(move, from);
        return std::nullopt;
    }
    if (handler == "PushButtonRight") {
        if (const auto to = wallToRight(from)) return cut(*to);
        return std::nullopt;
    }
    if (handler == "PushButtonLeft") {
        if (const auto to = wallToLeft(from)) return cut(*to);
        return std::nullopt;
    }
    if (listed(kFadeStarters, handler)) return fadeFrom(move, from);
    const EntryRoute* entry = entryRoute(handler);
    if (!entry) return std::nullopt;
    if (handler == kGardenExit && move.t24open == 1) return fadeFrom(move, from);
    if (handler == kFlowerView && move.ITEM && move.ITEM->item_Flame_Set == kVesselSlot &&
        move.ITEM->haveItem12 == 1 && move.ITEM->tama5_In == 0)
        return shut(entry->view, "draws water instead while the vessel is selected");
    return enter(move, *entry);
}

bool moveUnderWay(const MoveManager& move) {
    // The flags Save_etc shows No_Back for.
    if (move.NoBack_In == 1 || move.NoBack2_In == 1 || (move.ITEM && move.ITEM->NoBack_In == 1)) return true;
    if (move.No_Back && move.No_Back->activeInHierarchy()) return true;
    for (std::string_view name : kMoveFades) {
        const platform::SceneObject* fade = objectField(move, name);
        if (fade && fade->activeInHierarchy() && fade->image && fade->image->color.a > 0) return true;
    }
    return false;
}

}  // namespace game
