#pragma once
#include <string>

#include "platform/Behaviour.h"

namespace game {

class TitleManager;

// The title scene's full-screen advertisement: loaded once per visit and shown after a start press,
// 4.5 s after Continue, half a second before the game scene replaces the title, and after New Game
// once the story on the start cover has had its 5 s, as the game scene comes.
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
