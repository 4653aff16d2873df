#pragma once

#include "platform/Behaviour.h"

namespace game {

// The review hook of the ending: once the last door is open, a press schedules PushButtonReview_1
// ten seconds later. That moment is where a store-review request would go; the game asks nothing
// of the player there.
class ReviewManager : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;

    void PushButtonReview_0();
    void PushButtonReview_1();

  private:
    platform::SceneObject* conect = nullptr;  // the "MoveManager" object, found at start-up
};

}  // namespace game
