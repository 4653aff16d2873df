#include "game/second_half/Hanamaru.h"

#include "game/audio/SOUND.h"
#include "platform/Tween.h"

namespace game {

namespace {
constexpr float kGrowSeconds = 0.5f;
}  // namespace

platform::ClassInfo Hanamaru::describe() {
    return platform::ClassDef<Hanamaru>("Hanamaru").field("SOUND", &Hanamaru::SOUND).build();
}

// The quiet flag is read when the grow ends, not when the mark appears.
void Hanamaru::onStart() {
    tweens().scaleTo(object(), {1, 1, 1}, kGrowSeconds,
                     {.ease = platform::Ease::Linear, .onComplete = [this] {
                          if (SOUND && SOUND->ExFlag_In == 0) SOUND->PON();
                      }});
}

}  // namespace game
