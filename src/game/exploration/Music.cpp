#include <algorithm>

#include "game/exploration/MoveManager.h"
#include "game/exploration/SceneObjects.h"
#include "game/menu/Settings.h"
#include "platform/Audio.h"
#include "platform/Runtime.h"

namespace game {

namespace {
constexpr float kFadeOutSeconds = 2;
constexpr float kFadeInSeconds = 1;
}  // namespace

void MoveManager::FadeOutBGM1() {
    fadeMusic(BGM_Zenhan, MusicFade::Out, kFadeOutSeconds);
}
void MoveManager::FadeOutBGM2() {
    fadeMusic(BGM_Kouhan, MusicFade::Out, kFadeOutSeconds);
}
void MoveManager::FadeInBGM1() {
    fadeMusic(BGM_Zenhan, MusicFade::In, kFadeInSeconds);
}

// One volume step per frame, the first one at once. The state is float, as the volumes are: a fade
// of 2 s at 60 Hz takes 121 steps because 120 float additions of 1/60 stay just below 2. The final
// volume comes one frame after the last step, and a fade-out then stops its track.
void MoveManager::fadeMusic(platform::SceneObject* track, MusicFade kind, float seconds) {
    if (!track || !track->audio) return;
    const bool fadeIn = kind == MusicFade::In;
    if (fadeIn) audio().play(*track);
    const float initial = fadeIn ? 0.0f : track->audio->volume;
    const float target = fadeIn ? 1.0f : 0.0f;
    float elapsed = 0;
    bool started = false;
    startRoutine(platform::makeRoutine([=, this](const platform::FrameClock& clock) mutable {
        if (started && elapsed >= seconds) {
            track->audio->volume = target;
            if (!fadeIn) audio().stop(*track);
            return false;
        }
        started = true;
        elapsed += static_cast<float>(clock.dt);
        track->audio->volume = initial + (target - initial) * std::clamp(elapsed / seconds, 0.0f, 1.0f);
        return true;
    }));
}

// Hiding the music object silences both tracks (the frame loop follows BGMOFF_In); fades keep
// running meanwhile and are heard once the music is back on. The switch is the player's music
// setting, kept in the store, so it holds after a restart and after a new game.
void MoveManager::AAAABGM_ONOFF() {
    BGMOFF_In = BGMOFF_In == 1 ? 0 : 1;
    settings::setMusicOn(store(), BGMOFF_In == 0);
    showMusicSwitch();
}

void MoveManager::showMusicSwitch() {
    setShown(BGMOFF_Go, BGMOFF_In == 1);
    setShown(BGM, BGMOFF_In == 0);  // at once, also while the menu holds the frame loop
}

}  // namespace game
