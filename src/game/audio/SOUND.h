#pragma once
#include <cstdint>
#include <string>

#include "platform/Behaviour.h"

namespace game {

// The game scene's one sound-effect player: one operation per effect, each a one-shot over the
// object's own audio source, so quick effects overlap instead of cutting each other off.
// For the first five seconds after the scene starts ExFlag_In is 1: the correct-mark animation stays
// silent while the scene is rebuilt from saved progress.
class SOUND : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;

    void UNLOCK();
    void OPEN();
    void GET();
    void PUSH1();
    void PUSH2();
    void LAST();
    void TETUGOUSI();
    void GI();
    void KUSA();
    void KAN();
    void KAMI();
    void KI();
    void ZABUTON();
    void HUSUMA();
    void KISIMI();
    void HINERI();
    void DOOR();
    void FIRE();
    void WINE();
    void YOGORE();
    void ENPITU();
    void TUTI();
    void WATER();
    void ITEMGET();
    void HOSI();
    void PON();
    void KAZE();
    void GATAGATA();  // a lock that is still shut, tried
    void SUKA();      // an item tried where it does nothing
    void OnClick();
    void FLAG();

    platform::SceneObject* audioSource = nullptr;
    std::string unlock, open, get, push1, push2, lastunlock, tetugousi_Oto, Gi_Oto, Kusa_Oto, Kan_Oto,
        Kami_Oto, Ki_Oto, Zabuton_Oto, Husuma_Oto, Kisimi_Oto, Hineri_Oto, Door_Oto, Fire_Oto, Wine_Oto,
        Yogore_Oto, Enpitu_Oto, Tuti_Oto, Water_Oto, Itemget_Oto, Hosi_Oto, Pon_Oto, Kaze_Oto, Gatagata_Oto,
        Suka_Oto;
    std::int32_t ExFlag_In = 0;

  private:
    void play(const std::string& clip);
};

}  // namespace game
