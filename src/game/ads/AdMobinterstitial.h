#pragma once
#include <string>

#include "platform/Behaviour.h"

namespace game {

class TitleManager;

// The title scene's full-screen advertisement: loaded once per visit and shown 4.5 s after a start
// press, half a second before the game scene replaces the title.
class AdMobinterstitial : public platform::Behaviour {
  public:
    AdMobinterstitial();
    static platform::ClassInfo describe();
    void onStart() override;

    void Push_Interstitial();
    void Push_Interstitial_2();
    void INTER();

    platform::SceneObject* conect = nullptr;  // the "TitleManager" object, found at start-up
    std::string Android_Interstitial;         // unit identifier; the build's setting unless set
    int interstitial = 0;                     // the advertising service's handle

  private:
    TitleManager* title() const;
};

}  // namespace game
