#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Tween.h"

namespace game {

// The stage controller of the second half: its puzzle boards, scenery loops, clue cycles and tap
// animations. It keeps no game state but the dice values, and saves nothing; every chain it starts
// runs until the scene goes away, hidden or not.
class Fifth : public platform::Behaviour {
  public:
    static platform::ClassInfo describe();
    void onStart() override;

    // Starts the item frame and every loop of the stage (on arrival on the stage, and at a scene start
    // in the second half). Nothing guards against a second call: it starts a second copy of each chain.
    void Play();

    // --- puzzle boards and sky ---
    void Mondai1_Move() { bringBoard(0); }
    void Mondai2_Move() { bringBoard(1); }
    void Mondai3_Move() { bringBoard(2); }
    void Mondai4_Move() { bringBoard(3); }
    void Mondai5_Move() { bringBoard(4); }
    void Mondai6_Move() { bringBoard(5); }
    void Mondai_Modori();
    void Sora_Move();

    // --- tap animations ---
    void Dice1() { Dice_Move(0); }
    void Dice2() { Dice_Move(1); }
    void Dice3() { Dice_Move(2); }
    void Dice4() { Dice_Move(3); }
    void Dice5() { Dice_Move(4); }
    void Dice6() { Dice_Move(5); }
    void Ema1() { Ema(0); }
    void Ema2() { Ema(1); }
    void Ema3() { Ema(2); }
    void Kane_L() { strikeFrom(kLeftBell); }
    void Kane_R() { strikeFrom(kRightBell); }

    // --- fields, in declaration order ---
    std::string Ki_Oto;    // the knock of the boards, the dice and the plaques
    std::string Kane_Oto;  // the bell stroke
    platform::SceneObject* ItemFlame_Go = nullptr;
    platform::SceneObject* Mondai_Kabe = nullptr;  // cover while a board is out
    std::vector<platform::SceneObject*> Mondai = std::vector<platform::SceneObject*>(6, nullptr);
    platform::SceneObject* Sora_Go = nullptr;
    platform::SceneObject* Sora_Go2 = nullptr;
    platform::SceneObject* Tako_Go = nullptr;
    platform::SceneObject* Tako_Go2 = nullptr;
    platform::SceneObject* Kumo_Go = nullptr;
    platform::SceneObject* Maru_Go = nullptr;
    platform::SceneObject* MaruMini_Go = nullptr;
    platform::SceneObject* Maru_Te = nullptr;
    platform::SceneObject* Maru_TeMini = nullptr;
    platform::SceneObject* Yuki_Go = nullptr;
    platform::SceneObject* Tourou_Go = nullptr;
    platform::SceneObject* TourouHiki_Go = nullptr;
    std::vector<platform::SceneObject*> Dice_Go;
    platform::SceneObject* DiceKabe_Go = nullptr;
    std::vector<std::int32_t> Dice_In = std::vector<std::int32_t>(6, 0);  // read by the dice lock's opener
    platform::SceneObject* Swipe_Go = nullptr;
    std::vector<platform::SceneObject*> Ema_Go;
    platform::SceneObject* EmaKabe_Go = nullptr;
    std::vector<platform::SceneObject*> Iro_Go;
    std::vector<std::string> Iro_Sp;  // entry 0 for the pause, 1 to 3 the clue colours
    platform::SceneObject* Kane1_Go = nullptr;
    platform::SceneObject* Kane2_Go = nullptr;
    platform::SceneObject* Kane3_Go = nullptr;
    platform::SceneObject* KaneKabe_Go = nullptr;

  private:
    static constexpr int kLeftBell = 0, kRightBell = 1;

    // Boards and sky.
    void ItemFlame_Move();
    void bringBoard(int board);
    void Sora_Move2();

    // Kites and cloud.
    void Tako_Ro();
    void Tako2_Ro();
    void kiteStep(int kite, int step);
    void Kumo();

    // Circles and snow.
    void circleStep(int circle, int step);
    void snowPlace(int fall);
    void snowFall(int fall);
    void snowFade(int fall);

    // Clue cycles and swipe hint.
    void lanternStep(int step);
    void Tourou_L();
    void Tourou_R();
    void Tourou_M1();
    void Tourou_M2();
    void turnLantern(float degrees, std::function<void()> then);
    void colourStep(int step);
    void Swipe();

    // Dice, plaques and bells.
    void Dice_Move(int die);
    void Ema(int plaque);
    void strikeFrom(int side);
    void strikeBell(int side);
    void settleBell(int side);
    void Kane_LS() { strikeBell(kLeftBell); }
    void Kane_RS() { strikeBell(kRightBell); }
    void Kane_LE() { settleBell(kLeftBell); }
    void Kane_RE() { settleBell(kRightBell); }

    // One tween on an object the scene may have left empty: then nothing moves and that chain ends.
    void tween(platform::SceneObject* object, platform::TweenDesc::Kind kind, platform::Vec3 value,
               float seconds, platform::TweenOptions options = {});
    void playOnce(const std::string& clip);

    platform::SceneObject* audioSource = nullptr;
};

}  // namespace game
