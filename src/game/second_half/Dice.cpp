// The six dice: each tap slides a die's strip one face on, and the sixth tap back to the first.
#include "game/exploration/SceneObjects.h"
#include "game/second_half/Fifth.h"
#include "game/second_half/StageObjects.h"

namespace game {

namespace {

using Kind = platform::TweenDesc::Kind;
using platform::Ease;

constexpr std::int32_t kLastFace = 5;
constexpr float kFirstFaceX = 135, kFaceWidth = 35.6f;  // face v stands at 135 - 35.6 v
constexpr float kSlideSeconds = 0.2f;

}  // namespace

// The cover keeps taps off the dice while a strip slides, so a strip's place always matches its value.
void Fifth::Dice_Move(int die) {
    std::int32_t& value = Dice_In[die];
    platform::SceneObject* strip = stage::entry(Dice_Go, die);
    auto uncover = [this] { setShown(DiceKabe_Go, false); };
    if (value >= kLastFace) {
        value = 0;
        tween(strip, Kind::MoveXTo, {kFirstFaceX}, kSlideSeconds,
              {.ease = Ease::Linear, .onComplete = uncover});
    } else {
        ++value;
        tween(strip, Kind::MoveXBy, {-kFaceWidth}, kSlideSeconds,
              {.ease = Ease::Linear, .onComplete = uncover});
    }
    setShown(DiceKabe_Go, true);
    playOnce(Ki_Oto);
}

}  // namespace game
