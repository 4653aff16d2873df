#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace game {

// The title screen: New Game (asking first when a saved game would be erased), Continue, and the
// privacy-policy link. A start plays GAME, shows the Fadewall cover and enters the game scene 5 s
// later, when "KEY_DATE2" is written so that the next visit offers Continue.
class TitleManager : public platform::Behaviour {
  public:
    static constexpr float kStartCoverSeconds = 5.0f;  // the Fadewall cover's fade, press to game scene

    static platform::ClassInfo describe();
    void onStart() override;
    void onUpdate() override;

    void PushNewGame();
    void NewGameCheck_Yes();
    void NewGameCheck_No();
    void PushLoadGame();
    void AAPush_Puraibasi();
    void GAMESCENE();
    void FadeinDelete();

    // --- fields, in declaration order ---
  private:
    platform::SceneObject* audioSource = nullptr;

  public:
    std::string GAME;
    std::string push2;
    std::int32_t Date2 = 0;
    platform::SceneObject* Fadewall = nullptr;
    platform::SceneObject* NewGameCheck = nullptr;
    platform::SceneObject* Fadeinwall = nullptr;
    platform::SceneObject* Button_Go = nullptr;
    platform::SceneObject* continuity_Go = nullptr;
    // The story told over the start cover after New Game (never on Continue): its backing first,
    // then its lines, each fading in to the alpha the scene gives it, one after another.
    std::vector<platform::SceneObject*> Story_Go;

  private:
    void startGame();
    void tellStory();
    void play(const std::string& clip);
};

}  // namespace game
