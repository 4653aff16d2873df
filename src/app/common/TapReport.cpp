/*
 * Puts a tap's outcome into one line of text that a recording can store and a replay can compare:
 * what the hit button calls, then where the player stands.
 */
#include "app/common/TapReport.h"

#include "game/exploration/MoveManager.h"

namespace app {

std::string whereNow(const platform::Runtime& runtime) {
    if (!runtime.hasScene()) return "no scene";
    // The scene's name serves when there is no MoveManager or its wallNo is still empty.
    if (const auto* move = runtime.findBehaviour<game::MoveManager>(); move && !move->wallNo.empty())
        return move->wallNo;
    return runtime.sceneName();
}

std::string tapReach(const platform::Runtime& runtime, const platform::SceneObject* hit, bool takenByAd) {
    std::string what;
    if (takenByAd) {
        what = "the advertisement";
    } else if (hit && hit->button && hit->button->interactable) {
        for (const platform::Binding& b : hit->button->onClick) {
            // A button whose bindings all lack a target or an op reads as "nothing".
            if (!b.target || !b.op) continue;
            if (!what.empty()) what += ",";
            what += b.target->classInfo().name + "." + b.op->name;
            if (b.arg != 0) what += "(" + std::to_string(b.arg) + ")";
        }
    }
    if (what.empty()) what = "nothing";
    return what + " on " + whereNow(runtime);
}

}  // namespace app
