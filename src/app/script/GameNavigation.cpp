/*
 * Tells which view is shown, which view an object lies on and where the buttons of a view lead, by
 * joining MoveManager's state with a scan of the scene's buttons. links() and closedLinks() take
 * the same operations from operationsFor(), ask game::navigationStep() about each, and keep the
 * open or the shut ones. index() and settled() are const but update mutable members, so their
 * answers depend on state kept between calls.
 */
#include "app/script/GameNavigation.h"

#include <algorithm>

#include "game/exploration/MoveManager.h"
#include "game/exploration/NavigationQueries.h"
#include "game/exploration/Views.h"

namespace app::script {

namespace {

constexpr std::string_view kViewPrefix = "V_";
constexpr std::string_view kController = "MoveManager";

// Null when no scene is loaded or the scene has no MoveManager, so callers test the result before
// use.
const game::MoveManager* moveManager(const platform::Runtime& runtime) {
    return runtime.hasScene() ? runtime.findBehaviour<game::MoveManager>() : nullptr;
}

// The view an object named "V_<VIEW>" stands for, or "" when it stands for none.
std::string_view viewNamed(const platform::SceneObject& o) {
    const std::string_view name = o.name;
    if (name.substr(0, kViewPrefix.size()) != kViewPrefix) return {};
    const std::string_view view = name.substr(kViewPrefix.size());
    return game::viewPosition(view) ? view : std::string_view{};
}

// Shown as far as it depends on itself and on what lies between it and its view: the views off
// screen are clipped away, not hidden, and their buttons count.
bool shownOnItsView(const platform::SceneObject& o) {
    // The view test comes before activeSelf(), so an inactive view object does not hide its own
    // buttons. An object on no view needs itself and all its ancestors active.
    for (const platform::SceneObject* p = &o; p; p = p->parent()) {
        if (!viewNamed(*p).empty()) return true;
        if (!p->activeSelf()) return false;
    }
    return true;
}

std::string qualified(std::string_view op) {
    return std::string(kController) + "." + std::string(op);
}

}  // namespace

std::string GameNavigation::currentView(const platform::Runtime& runtime) const {
    const game::MoveManager* move = moveManager(runtime);
    return move ? move->wallNo : std::string();
}

std::string GameNavigation::viewOf(const platform::Runtime&, const platform::SceneObject& object) const {
    for (const platform::SceneObject* o = &object; o; o = o->parent())
        if (const std::string_view view = viewNamed(*o); !view.empty()) return std::string(view);
    return {};
}

bool GameNavigation::settled(const platform::Runtime& runtime) const {
    const game::MoveManager* move = moveManager(runtime);
    if (!move) return true;
    const std::int64_t frame = runtime.clock().frame;
    // The serial is compared too, so a reloaded scene that opens on the same view starts a new
    // wait. A view first seen in frame 100 is unsettled for that frame; from 101 on moveUnderWay()
    // decides.
    if (runtime.sceneSerial() != watch.scene || move->wallNo != watch.view)
        watch = {runtime.sceneSerial(), move->wallNo, frame};
    // The back, left and right buttons move with the view in MoveManager's next update.
    if (frame <= watch.since) return false;
    return !game::moveUnderWay(*move);
}

const GameNavigation::Index& GameNavigation::index(const platform::Runtime& runtime,
                                                   const game::MoveManager& move) const {
    if (cache.scene == runtime.sceneSerial() && cache.frame == runtime.clock().frame) return cache;
    // Replacing the whole cache drops the operations of the previous frame, whose buttons may
    // since have been hidden or made inactive.
    cache = Index{runtime.sceneSerial(), runtime.clock().frame, {}};
    runtime.forEachObject([&](platform::SceneObject& o) {
        if (!o.button || !o.button->interactable || !shownOnItsView(o)) return;
        for (const platform::Binding& b : o.button->onClick) {
            // The binding must target this very MoveManager; an operation of the same name on
            // another object does not count.
            if (b.target != &move || !b.op || !game::isNavigationOperation(b.op->name)) continue;
            std::vector<std::string>& ops = cache.operations[viewOf(runtime, o)];
            if (std::find(ops.begin(), ops.end(), b.op->name) == ops.end()) ops.push_back(b.op->name);
        }
    });
    return cache;
}

std::vector<std::string> GameNavigation::operationsFor(const platform::Runtime& runtime,
                                                       const game::MoveManager& move,
                                                       std::string_view view) const {
    const Index& i = index(runtime, move);
    // The view's own operations come first, then the furniture's. One bound in both places is
    // listed once.
    std::vector<std::string> ops;
    for (std::string_view on : {view, std::string_view{}})
        if (const auto it = i.operations.find(on); it != i.operations.end())
            for (const std::string& op : it->second)
                if (std::find(ops.begin(), ops.end(), op) == ops.end()) ops.push_back(op);
    return ops;
}

std::vector<NavigationLink> GameNavigation::links(const platform::Runtime& runtime,
                                                  std::string_view view) const {
    const game::MoveManager* move = moveManager(runtime);
    if (!move || view.empty()) return {};
    std::vector<NavigationLink> found;
    for (const std::string& op : operationsFor(runtime, *move, view)) {
        // A step back to the same view is dropped, as is one without a known destination, so a
        // walk gets only links that change the view.
        const auto step = game::navigationStep(*move, op, view);
        if (step && step->shut.empty() && !step->to.empty() && step->to != view)
            found.push_back({qualified(op), step->to});
    }
    return found;
}

std::vector<ClosedLink> GameNavigation::closedLinks(const platform::Runtime& runtime,
                                                    std::string_view view) const {
    const game::MoveManager* move = moveManager(runtime);
    if (!move || view.empty()) return {};
    std::vector<ClosedLink> found;
    for (const std::string& op : operationsFor(runtime, *move, view)) {
        const auto step = game::navigationStep(*move, op, view);
        // Here an empty destination is kept, since the reason is what the caller needs.
        if (step && !step->shut.empty()) found.push_back({qualified(op), step->to, step->shut});
    }
    return found;
}

}  // namespace app::script
