#pragma once
#include "platform/Behaviour.h"

namespace game {

class SOUND;

// The correct mark: grows to full size when first shown, then sounds PON, unless the scene's
// start-up quiet window is still open (marks rebuilt from saved progress appear silently).
class Hanamaru : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;

    game::SOUND* SOUND = nullptr;
};

}  // namespace game
