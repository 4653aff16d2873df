// The lantern and colour-lamp cycles, which show the press orders of the bell and plaque locks over
// and over, and the swipe hint.
#include <cstddef>
#include <utility>

#include "game/second_half/Fifth.h"
#include "game/second_half/StageSteps.h"

namespace game {

namespace {

using Kind = platform::TweenDesc::Kind;
using platform::Ease;
using platform::LoopType;

constexpr float kLanternDegrees = 20, kLanternSeconds = 1;  // out, then back: each swing ends at rest
constexpr float kSwipeDegrees = -20, kSwipeSeconds = 1;

}  // namespace

// Each step swings and schedules the next at once, so the waits run from the start of a swing.
void Fifth::lanternStep(int step) {
    const stage::LanternStep& s = stage::kLantern[step];
    if (s.swing == stage::Swing::Left)
        Tourou_L();
    else
        Tourou_R();
    invoke(stage::kLantern[stage::nextStep(stage::kLantern, step)].op, s.next);
}

void Fifth::Tourou_L() {
    turnLantern(-kLanternDegrees, [this] { Tourou_M1(); });
}
void Fifth::Tourou_R() {
    turnLantern(kLanternDegrees, [this] { Tourou_M2(); });
}
void Fifth::Tourou_M1() {
    turnLantern(kLanternDegrees, {});
}
void Fifth::Tourou_M2() {
    turnLantern(-kLanternDegrees, {});
}

// The lantern is two objects that always swing together.
void Fifth::turnLantern(float degrees, std::function<void()> then) {
    tween(TourouHiki_Go, Kind::TurnBy, {degrees}, kLanternSeconds, {.ease = Ease::InOutQuad});
    tween(Tourou_Go, Kind::TurnBy, {degrees}, kLanternSeconds,
          {.ease = Ease::InOutQuad, .onComplete = std::move(then)});
}

void Fifth::colourStep(int step) {
    const stage::ColourStep& s = stage::kColours[step];
    if (static_cast<std::size_t>(s.entry) < Iro_Sp.size())
        for (platform::SceneObject* lamp : Iro_Go)
            if (lamp && lamp->image) lamp->image->sprite = Iro_Sp[s.entry];
    invoke(stage::kColours[stage::nextStep(stage::kColours, step)].op, s.next);
}

void Fifth::Swipe() {
    tween(Swipe_Go, Kind::TurnBy, {kSwipeDegrees}, kSwipeSeconds,
          {.ease = Ease::InOutQuad, .loops = -1, .loopType = LoopType::BackAndForth});
}

}  // namespace game
