#include "game/Texts.h"
#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/SceneObjects.h"
#include "game/second_half/Fifth.h"
#include "platform/PlayRecording.h"
#include "platform/Runtime.h"

namespace game {

namespace {

// The star sequence: a white fade off the stage view, then the stars rise, spin and grow while the
// screen turns white once more, and the covered moment of that white returns to the house.
constexpr float kStarFadeSeconds = 1;
constexpr float kRiseAfterSeconds = 3;
constexpr platform::Vec2 kStarsRiseTo{0, 400};
constexpr float kRiseSeconds = 0.5f;
constexpr float kSpinDegrees = 3000;
constexpr float kSpinSeconds = 10;
constexpr float kGrowAfterSeconds = 2.5f;
constexpr platform::Vec3 kStarsGrowTo{20, 20, 20};
constexpr float kGrowSeconds = 2;
constexpr float kEndWhiteSeconds = 1;
constexpr float kHouseSettleSeconds = 2;

// The clear screens follow one another.
constexpr platform::Vec3 kTitleClearShown{500, 0, 0};
constexpr float kCongratulationAfterSeconds = 4;
constexpr float kLinksAfterSeconds = 2;

constexpr float kRecordingNoteSeconds = 8;

}  // namespace

void MoveManager::AAAALastStar_1() {
    NoBack_In = 1;
    FadeSpeed = kStarFadeSeconds;
    AAAFADESIRO_0();
    invoke("LastStar_2", kRiseAfterSeconds);
}

void MoveManager::LastStar_2() {
    const platform::TweenOptions linear{.ease = platform::Ease::Linear};
    for (platform::SceneObject* star : LastStar)
        if (star) tweens().moveTo(*star, kStarsRiseTo, kRiseSeconds, linear);
    for (platform::SceneObject* star : LastStar)
        if (star) tweens().turnBy(*star, kSpinDegrees, kSpinSeconds, linear);
    invoke("LastStar_3", kGrowAfterSeconds);
}

void MoveManager::LastStar_3() {
    for (platform::SceneObject* star : LastStar)
        if (star) tweens().scaleTo(*star, kStarsGrowTo, kGrowSeconds);
    FadeOutBGM2();
    if (SOUND) SOUND->KAZE();
    ExFlag_In = 1;
    if (EndSiroFade_Go)
        tweens().fadeTo(*EndSiroFade_Go, 1, kEndWhiteSeconds, {.onComplete = [this] { Fade_Display(); }});
}

// Reached from the covered moment of the last white, when the view is already the house's.
void MoveManager::LastStar_4() {
    for (platform::SceneObject* star : LastStar) setShown(star, false);
    setShown(LeftRightBack, true);
    fifth_In = 0;
    if (FIFTH) setShown(FIFTH->ItemFlame_Go, false);
    invoke("LastStar_5", kHouseSettleSeconds);
}

void MoveManager::LastStar_5() {
    NoBack_In = 0;
    fifth_End_In = 1;
    if (SOUND) SOUND->HUSUMA();
    FadeInBGM1();
}

void MoveManager::CLEAR_Display() {
    setLocalPosition(Title_Clear, kTitleClearShown);
    setShown(Clear_fadein, true);
    invoke("congratulation", kCongratulationAfterSeconds);
}

void MoveManager::congratulation() {
    setShown(Congratulation, true);
    invoke("OPENURL", kLinksAfterSeconds);
}

// The final screen only shows its links; the store link is a button of its own.
void MoveManager::OPENURL() {
    setShown(OPENURL_Gamen, true);
}

// The recording of this play, kept for the player to send with a report (the final screen's button,
// the developer key R).
void MoveManager::SaveRecording() {
    platform::PlayRecording* recording = runtime().services().recording;
    const std::string where = recording ? recording->save() : std::string();
    if (!RecordingNote || !RecordingNote->text) return;
    RecordingNote->text->text = texts::recordingNote(runtime().services().strings, where);
    setShown(RecordingNote, true);
    invoke("HideRecordingNote", kRecordingNoteSeconds);
}

void MoveManager::HideRecordingNote() {
    setShown(RecordingNote, false);
}

// The progress stays saved, so the title screen offers Continue.
void MoveManager::AAPush_Another() {
    runtime().requestScene("TitleScene");
}

}  // namespace game
