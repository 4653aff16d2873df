/*
 * Outlines the usable buttons of MoveManager's current view and removes the outlines after a
 * delay. framed remembers what was outlined, so hiding works even if the view has changed since.
 */
#include "game/effects/TapSpotHints.h"

#include <functional>

#include "game/exploration/MoveManager.h"
#include "platform/Runtime.h"
#include "platform/Tween.h"

namespace game {

platform::ClassInfo TapSpotHints::describe() {
    return platform::ClassDef<TapSpotHints>("TapSpotHints")
        .field("MOVE", &TapSpotHints::MOVE)
        .field("showSeconds", &TapSpotHints::showSeconds)
        .field("minimumSize", &TapSpotHints::minimumSize)
        .op("ShowTapSpots", &TapSpotHints::ShowTapSpots)
        .op("HideTapSpots", &TapSpotHints::HideTapSpots)
        .build();
}

void TapSpotHints::ShowTapSpots() {
    for (platform::SceneObject* o : framed) o->outlined = false;
    framed.clear();
    if (!MOVE) return;
    // With wallNo "MAE" this looks for "V_MAE".
    platform::SceneObject* view = find("V_" + MOVE->wallNo);
    if (!view) return;
    std::function<void(platform::SceneObject&)> frame = [&](platform::SceneObject& o) {
        // An inactive object ends the walk here, so its children are not framed either.
        if (!o.activeSelf()) return;
        // The hidden developer spot is deliberately tiny: it stays hidden.
        const bool hiddenSpot = o.size.x < minimumSize || o.size.y < minimumSize;
        if (o.button && o.button->interactable && !hiddenSpot) {
            o.outlined = true;
            framed.push_back(&o);
        }
        // Children are visited even when the parent itself was not framed.
        for (platform::SceneObject* c : o.children()) frame(*c);
    };
    frame(*view);
    // A later press extends the time; the hide of an earlier press then does nothing.
    hideAt = time() + showSeconds;
    invoke("HideTapSpots", showSeconds);
}

void TapSpotHints::HideTapSpots() {
    // With presses at 10 s and 11 s, hideAt is 13: the call due at 12 returns here and the one at
    // 13 clears. The epsilon keeps rounding from rejecting that last call.
    if (time() < hideAt - platform::kTimeEpsilon) return;
    for (platform::SceneObject* o : framed) o->outlined = false;
    framed.clear();
}

}  // namespace game
