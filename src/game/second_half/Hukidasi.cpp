/*
 * Two linear scale tweens start each other on completion, so one call to Play_1 keeps the pulse
 * going with no loop count or stored phase.
 */
#include "game/second_half/Hukidasi.h"

#include "platform/Tween.h"

namespace game {

namespace {
constexpr platform::Vec3 kSwollen{1.3f, 1.3f, 1.3f}, kRest{1, 1, 1};
constexpr float kHalfPulseSeconds = 0.6f;
}  // namespace

platform::ClassInfo Hukidasi::describe() {
    return platform::ClassDef<Hukidasi>("Hukidasi")
        .op("Play_1", &Hukidasi::Play_1)
        .op("Play_2", &Hukidasi::Play_2)
        .build();
}

void Hukidasi::Play_1() {
    tweens().scaleTo(object(), kSwollen, kHalfPulseSeconds,
                     {.ease = platform::Ease::Linear, .onComplete = [this] { Play_2(); }});
}

// Shrinks back and hands over to Play_1, closing a cycle of 0.6 + 0.6 = 1.2 s.
void Hukidasi::Play_2() {
    tweens().scaleTo(object(), kRest, kHalfPulseSeconds,
                     {.ease = platform::Ease::Linear, .onComplete = [this] { Play_1(); }});
}

}  // namespace game
