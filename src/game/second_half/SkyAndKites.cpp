// The two kites (sway and path) and the cloud.
#include "game/second_half/Fifth.h"
#include "game/second_half/StageSteps.h"

namespace game {

namespace {

using Kind = platform::TweenDesc::Kind;
using platform::Ease;
using platform::LoopType;

constexpr platform::SceneObject* Fifth::*kKites[] = {&Fifth::Tako_Go, &Fifth::Tako_Go2};

constexpr float kSwayDegrees = -10, kSwaySeconds = 1;
constexpr float kCloudEnd = -278, kCloudSeconds = 8;

}  // namespace

void Fifth::Tako_Ro() {
    tween(Tako_Go, Kind::TurnBy, {kSwayDegrees}, kSwaySeconds,
          {.loops = -1, .loopType = LoopType::BackAndForth});
}

// The second kite sways on a softer curve, so the two never move in step.
void Fifth::Tako2_Ro() {
    tween(Tako_Go2, Kind::TurnBy, {kSwayDegrees}, kSwaySeconds,
          {.ease = Ease::InOutQuad, .loops = -1, .loopType = LoopType::BackAndForth});
}

void Fifth::kiteStep(int kite, int step) {
    const stage::KiteStep& s = stage::kKitePath[step];
    const int next = stage::nextStep(stage::kKitePath, step);
    tween(
        this->*kKites[kite], s.kind, s.value[kite], s.seconds,
        {.delay = s.delay, .ease = Ease::Linear, .onComplete = [this, kite, next] { kiteStep(kite, next); }});
}

// Each cycle jumps back to the x the cloud had when this ran.
void Fifth::Kumo() {
    tween(Kumo_Go, Kind::MoveXTo, {kCloudEnd}, kCloudSeconds, {.ease = Ease::Linear, .loops = -1});
}

}  // namespace game
