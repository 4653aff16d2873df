#pragma once
#include "platform/Behaviour.h"

namespace game {

// The speech bubble: pulses between 1.3 and full size for as long as the scene lives.
class Hukidasi : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override { Play_1(); }

  private:
    void Play_1();
    void Play_2();
};

}  // namespace game
