// The item frame, the six puzzle boards and the sky scroll.
#include "game/exploration/SceneObjects.h"
#include "game/second_half/Fifth.h"
#include "game/second_half/StageObjects.h"

namespace game {

namespace {

using Kind = platform::TweenDesc::Kind;
using platform::Ease;

constexpr platform::Vec3 kItemFramePlace{0, -333};
constexpr float kItemFrameSeconds = 1.5f;

constexpr platform::Vec3 kBoardOnStage{0, 0};
constexpr platform::Vec3 kBoardWaiting{0, 512};  // off the stage
constexpr float kBoardInSeconds = 1.2f, kBoardBackSeconds = 0.5f;

constexpr float kSkyEnd = -12000, kSkyEndSeconds = 2.6f;
constexpr float kSkyFarEnd = 4200, kSkyFarEndSeconds = 2.5f;
constexpr platform::Vec3 kSkyRestart{700, 56}, kSkyFarRestart{0, -5400};

}  // namespace

void Fifth::ItemFlame_Move() {
    tween(ItemFlame_Go, Kind::MoveTo, kItemFramePlace, kItemFrameSeconds, {.ease = Ease::OutBounce});
}

// Bringing one board in leaves the others where they are; pressing again knocks again.
void Fifth::bringBoard(int board) {
    tween(stage::entry(Mondai, board), Kind::MoveTo, kBoardOnStage, kBoardInSeconds,
          {.ease = Ease::OutBounce});
    playOnce(Ki_Oto);
    setShown(Mondai_Kabe, true);
}

// Every board goes back, out or not, with a single knock.
void Fifth::Mondai_Modori() {
    for (platform::SceneObject* board : Mondai)
        tween(board, Kind::MoveTo, kBoardWaiting, kBoardBackSeconds, {.ease = Ease::Linear});
    playOnce(Ki_Oto);
    setShown(Mondai_Kabe, false);
}

// Runs once per call: both layers scroll, then jump back to where the next scroll starts.
void Fifth::Sora_Move() {
    tween(Sora_Go, Kind::MoveYTo, {0, kSkyEnd}, kSkyEndSeconds,
          {.ease = Ease::Linear, .onComplete = [this] { Sora_Move2(); }});
    tween(Sora_Go2, Kind::MoveYTo, {0, kSkyFarEnd}, kSkyFarEndSeconds, {.ease = Ease::Linear});
}

void Fifth::Sora_Move2() {
    setLocalPosition(Sora_Go, kSkyRestart);
    setLocalPosition(Sora_Go2, kSkyFarRestart);
}

}  // namespace game
