#pragma once
#include "platform/Behaviour.h"

namespace game {

// Takes its object's image from opaque to transparent, linearly over fadetime seconds from the
// moment the object is first shown. It never stops by itself: past the end the alpha goes below 0,
// which looks the same.
class fadein : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;
    void onUpdate() override;

  private:
    platform::SceneObject* image = nullptr;
    float time = 0;  // seconds still to run

  public:
    float fadetime = 0;  // must be greater than 0
};

}  // namespace game
