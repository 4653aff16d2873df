#pragma once
#include "platform/Behaviour.h"
#include "platform/SceneObject.h"

namespace game {

// Makes its element transparent to touches: a tap on it reaches whatever lies beneath.
class IgnoreTouch : public platform::Behaviour, public platform::HitFilter {
  public:
    static platform::ClassInfo describe();
    bool acceptsTouch(platform::Vec2 canvasPoint) override;
};

}  // namespace game
