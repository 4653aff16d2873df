// The two circles with their season words, and the falling snow piece.
#include "game/second_half/Fifth.h"
#include "game/second_half/StageSteps.h"
#include "platform/Runtime.h"

namespace game {

namespace {

using Kind = platform::TweenDesc::Kind;
using platform::Ease;

struct Circle {
    platform::SceneObject* Fifth::*body;
    platform::SceneObject* Fifth::*word;
};
constexpr Circle kCircleObjects[] = {{&Fifth::Maru_Go, &Fifth::Maru_Te},
                                     {&Fifth::MaruMini_Go, &Fifth::Maru_TeMini}};

}  // namespace

// The word changes as the step begins, before its delay: it is read while the circle rests.
void Fifth::circleStep(int circle, int step) {
    const stage::CircleStep& s = stage::kCircles[step];
    const Circle& c = kCircleObjects[circle];
    if (platform::SceneObject* word = this->*c.word; word && word->text && s.word)
        runtime().setTextId(*word, s.word);
    const int next = stage::nextStep(stage::kCircles, step);
    tween(this->*c.body, s.kind, s.to[circle], stage::kCircleStepSeconds,
          {.delay = s.delay, .ease = Ease::Linear, .onComplete = [this, circle, next] {
               circleStep(circle, next);
           }});
}

// A zero-length tween rather than a jump keeps each placement one frame long, as every cycle expects.
void Fifth::snowPlace(int fall) {
    const stage::SnowFall& f = stage::kSnow[fall];
    tween(Yuki_Go, Kind::MoveTo, {f.x, stage::kSnowTop}, 0, {.onComplete = [this, fall] { snowFall(fall); }});
}

void Fifth::snowFall(int fall) {
    const stage::SnowFall& f = stage::kSnow[fall];
    tween(Yuki_Go, Kind::MoveTo, {f.x, f.y}, f.fallSeconds,
          {.delay = f.delay, .ease = Ease::Linear, .onComplete = [this, fall] { snowFade(fall); }});
}

void Fifth::snowFade(int fall) {
    const int next = stage::nextStep(stage::kSnow, fall);
    tween(Yuki_Go, Kind::FadeTo, {0}, stage::kSnowFadeSeconds,
          {.delay = stage::kSnowFadeDelay, .onComplete = [this, next] {
               tween(Yuki_Go, Kind::FadeTo, {1}, 0);
               snowPlace(next);
           }});
}

}  // namespace game
