/*
 * Runs a four-step sideways tween and keeps the moving objects in running until the completion
 * callback removes them.
 */
#include "game/effects/Shake.h"

#include <algorithm>

namespace game {

bool Shaker::shaking(const platform::SceneObject& object) const {
    return std::find(running.begin(), running.end(), &object) != running.end();
}

void Shaker::shake(platform::Tweens& tweens, platform::SceneObject& object) {
    if (shaking(object)) return;
    running.push_back(&object);
    // Read only after the check above, so it is never a position from the middle of a rattle.
    const float rest = object.position.x;
    // Out, across, a smaller swing, home: the steps share the time as a struck latch would.
    const struct {
        // The shares add up to 1; the first step lasts 0.24 * 0.18, about 0.043 s.
        float offset, share;
    } steps[] = {{kAmplitude, 0.18f}, {-kAmplitude, 0.32f}, {kAmplitude / 2, 0.26f}, {0, 0.24f}};
    platform::Sequence rattle;
    for (const auto& s : steps)
        rattle.append(platform::TweenDesc::moveXTo(object, rest + s.offset, kSeconds * s.share,
                                                   {.ease = platform::Ease::InOutQuad}));
    platform::SceneObject* target = &object;
    // The callback uses this Shaker and the object, so both must still exist when the rattle
    // completes.
    rattle.onComplete([this, target, rest] {
        target->position.x = rest;
        running.erase(std::remove(running.begin(), running.end(), target), running.end());
    });
    tweens.start(std::move(rattle));
}

}  // namespace game
