#pragma once
#include "platform/Behaviour.h"

namespace game {

// Takes its object's image from transparent to opaque, linearly over fadetime seconds from the
// moment the object is first shown. It never stops by itself: past the end the alpha goes above 1,
// which looks the same.
class fadeout : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;
    void onUpdate() override;

  private:
    platform::SceneObject* image = nullptr;
    float time = 0;  // seconds already run

  public:
    float fadetime = 0;  // must be greater than 0
};

}  // namespace game
