#pragma once
#include "platform/Behaviour.h"

namespace game {

// Tells the player, over whatever is on screen, that progress is not being saved: shows its notice
// while the save store cannot save (a save that can only be read, commits that keep failing) and
// hides it again as soon as saving works. The notice takes no taps.
class SaveNotice : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onUpdate() override;

    platform::SceneObject* Notice_Go = nullptr;
};

}  // namespace game
