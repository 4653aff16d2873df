#pragma once
#include <string>

#include "platform/Behaviour.h"

namespace game {

// The banner at the top of the screen. Its object outlives scene changes, so one banner serves the
// whole run; a copy met when its scene is entered again removes itself instead of adding a second.
class AdMobBanner : public platform::Behaviour {
  public:
    AdMobBanner();
    static platform::ClassInfo describe();
    void onStart() override;

    void PushStartButton();
    void PushdestroyButton();

    std::string Android_Banner;  // unit identifier; the build's setting unless the scene sets one
    int bannerView = 0;          // the advertising service's handle, 0 before start-up
};

}  // namespace game
