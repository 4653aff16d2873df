#pragma once
#include <vector>

#include "platform/Tween.h"

namespace game {

// A short sideways rattle of an object, back to where it rests: a lock that was tried and held.
// A second rattle of an object that is still rattling is not started, so taps in quick succession
// cannot walk it away from its place.
class Shaker {
  public:
    void shake(platform::Tweens& tweens, platform::SceneObject& object);
    bool shaking(const platform::SceneObject& object) const;

    static constexpr float kAmplitude = 4;    // canvas units
    static constexpr float kSeconds = 0.24f;  // the whole rattle

  private:
    std::vector<platform::SceneObject*> running;
};

}  // namespace game
