#pragma once
#include <string>

#include "platform/Behaviour.h"

namespace game {

// The second-half pick-up: the first time its object is shown it waits, then flies spinning to its
// parent's origin and sounds Get as it lands. Showing it again later starts nothing.
class FifthItem : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;

    std::string Get;  // the pick-up sound

  private:
    platform::SceneObject* audioSource = nullptr;
};

}  // namespace game
