#include "game/second_half/FifthItem.h"

#include "game/audio/Effects.h"
#include "platform/Audio.h"
#include "platform/Tween.h"

namespace game {

namespace {

constexpr float kWaitSeconds = 2, kFlightSeconds = 1;
constexpr float kSpinDegrees = 1800;  // five whole turns during the flight

}  // namespace

platform::ClassInfo FifthItem::describe() {
    return platform::ClassDef<FifthItem>("FifthItem").clip("Get", &FifthItem::Get).build();
}

// The spin is joined to the flight, so it starts after the flight's wait and both end together.
void FifthItem::onStart() {
    audioSource = &object();
    using platform::TweenDesc;
    auto landed = [this] { playEffect(*this, audioSource, Get); };
    tweens().start(platform::Sequence()
                       .append(TweenDesc::moveTo(
                           object(), {0, 0}, kFlightSeconds,
                           {.delay = kWaitSeconds, .ease = platform::Ease::Linear, .onComplete = landed}))
                       .join(TweenDesc::turnBy(object(), kSpinDegrees, kFlightSeconds,
                                               {.ease = platform::Ease::Linear})));
}

}  // namespace game
