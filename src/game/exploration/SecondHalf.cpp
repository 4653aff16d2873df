#include <algorithm>
#include <iterator>

#include "game/exploration/MoveManager.h"
#include "game/exploration/SceneObjects.h"
#include "game/inventory/ItemManager.h"
#include "platform/Audio.h"

namespace game {

namespace {

// The second-half start: the first white fade lands on the garden, the stage's seal follows, then its
// music, then a short white fade onto the stage.
constexpr float kFirstFadeSeconds = 2;
constexpr float kSealAfterSeconds = 5;
constexpr float kStageFadeAfterSeconds = 1.5f;
constexpr float kStageMusicAfterSeconds = 0.5f;
constexpr float kStageFadeSeconds = 0.5f;
constexpr std::size_t kPanelPieces = 3;

// Each board reveal sets its lock's flag one second before it grants its star.
struct RevealStar {
    std::int32_t MoveManager::*flag;
    std::size_t star;
};
constexpr RevealStar kRevealStars[] = {
    {&MoveManager::t11open, 0}, {&MoveManager::t12open, 1}, {&MoveManager::t19open, 2},
    {&MoveManager::t20open, 3}, {&MoveManager::t21open, 4}, {&MoveManager::t23open, 5},
};

}  // namespace

void MoveManager::describeSecondHalf(Def& def) {
    using M = MoveManager;
    def.op("AAAAFifth", &M::AAAAFifth)
        .op("FIFTH_START1", &M::FIFTH_START1)
        .op("FIFTH_START2", &M::FIFTH_START2)
        .op("FIFTH_START3", &M::FIFTH_START3)
        .op("AAAALastStar_1", &M::AAAALastStar_1)
        .op("LastStar_2", &M::LastStar_2)
        .op("LastStar_3", &M::LastStar_3)
        .op("LastStar_4", &M::LastStar_4)
        .op("LastStar_5", &M::LastStar_5)
        .op("CLEAR_Display", &M::CLEAR_Display)
        .op("congratulation", &M::congratulation)
        .op("OPENURL", &M::OPENURL)
        .op("AAPush_Another", &M::AAPush_Another)
        .op("SaveRecording", &M::SaveRecording)
        .op("HideRecordingNote", &M::HideRecordingNote)
        .op("FadeOutBGM1", &M::FadeOutBGM1)
        .op("FadeOutBGM2", &M::FadeOutBGM2)
        .op("FadeInBGM1", &M::FadeInBGM1)
        .op("AAAABGM_ONOFF", &M::AAAABGM_ONOFF)
        .op("Short1", &M::Short1)
        .op("Push_ShortPass_1", &M::Push_ShortPass_1)
        .op("Push_ShortPass_2", &M::Push_ShortPass_2)
        .op("Push_ShortPass_3", &M::Push_ShortPass_3)
        .op("ShortPass", &M::ShortPass)
        .op("ShortCut", &M::ShortCut)
        .op("Kentiku", &M::Kentiku)
        .field("developerTools", &M::developerTools);
}

void MoveManager::AAAAFifth() {
    if (!ITEM || ITEM->PanelA_In.size() < kPanelPieces) return;
    if (!std::all_of(ITEM->PanelA_In.begin(), ITEM->PanelA_In.begin() + kPanelPieces,
                     [](std::int32_t piece) { return piece == 1; }))
        return;
    Kouryaku_Check_In = 0;
    NoBack_In = 1;
    FadeSpeed = kFirstFadeSeconds;
    fifth_In = 1;
    ExFlag_In = 1;
    FadeOutBGM1();
    AAAFADESIRO_0();
    invoke("FIFTH_START1", kSealAfterSeconds);
}

void MoveManager::FIFTH_START1() {
    setShown(FifthHanko_Go, true);
    invoke("FIFTH_START2", kStageFadeAfterSeconds);
    invoke("FIFTH_START3", kStageMusicAfterSeconds);
}

void MoveManager::FIFTH_START2() {
    FadeSpeed = kStageFadeSeconds;
    AAAFADESIRO_0();
    NoBack_In = 0;
}

void MoveManager::FIFTH_START3() {
    setVolume(BGM_Kouhan, 1);
    if (BGM_Kouhan) audio().play(*BGM_Kouhan);
}

// Only states that a restart inside a sequence leaves behind are touched, and only towards the values
// the sequence would have written next; every key keeps its meaning.
void MoveManager::repairInterruptedProgress() {
    // Quit between a reveal's flag and its star: the lock is open for good, so its star is due.
    for (const RevealStar& r : kRevealStars)
        if (this->*r.flag == 1 && r.star < star_In.size()) star_In[r.star] = 1;
    const bool allStars = star_In.size() == std::size(kRevealStars) &&
                          std::all_of(star_In.begin(), star_In.end(), [](std::int32_t s) { return s == 1; });
    if (!allStars || fifth_End_In == 1) return;
    if (fifth_In == 1) {
        // Six stars but still on the stage: nothing there starts the ending any more, so start it
        // again once the stage runs (its fades lead back to the house from either stage view).
        invoke("AAAALastStar_1", 0);
    } else {
        // Six stars and back in the house: only the ending's last step was missed.
        fifth_End_In = 1;
    }
}

}  // namespace game
