#pragma once
#include <cstdint>

#include "platform/Behaviour.h"

namespace game {

enum class ObjType : std::int32_t { TEXT = 0, IMAGE = 1 };

// Pulses the opacity of its object's image (or, without one, its text) along a sine wave.
class Blink : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;
    void onUpdate() override;

    float speed = 1;

  private:
    platform::SceneObject* text = nullptr;
    platform::SceneObject* image = nullptr;
    float time = 0;  // phase in radians
    ObjType thisObjType = ObjType::TEXT;
};

}  // namespace game
