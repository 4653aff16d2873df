#include <cstdio>
#include <functional>

#include "game/exploration/MoveManager.h"
#include "game/exploration/SceneObjects.h"
#include "game/second_half/Fifth.h"
#include "platform/Runtime.h"

namespace game {

namespace {

constexpr float kStageWhiteFadeSeconds = 1.5f;
constexpr float kStageFadeWaitSeconds = 1.0f;
constexpr float kItemFadeSeconds = 1.5f;
constexpr float kItemFadeAlpha = 0.7f;
constexpr float kEndWhiteFadeSeconds = 1.0f;

void fade(platform::Runtime& rt, platform::SceneObject* image, float alpha, float seconds,
          std::function<void()> done = {}) {
    if (image) rt.tweens().fadeTo(*image, alpha, seconds, {.onComplete = std::move(done)});
}

}  // namespace

// Black fade: the view changes at full black, and No_Back is let go at that moment already.
void MoveManager::AAAFADEKURO_0() {
    NoBack2_In = 1;
    fade(runtime(), Fade_Go, 1, FadeSpeed, [this] { FADEKURO_1(); });
}

void MoveManager::FADEKURO_1() {
    fade(runtime(), Fade_Go, 0, FadeSpeed);
    Fade_Display();
    NoBack2_In = 0;
}

// White fade: the view changes at full white; No_Back stays until the screen is clear.
void MoveManager::AAAFADESIRO_0() {
    NoBack2_In = 1;
    fade(runtime(), Fade2_Go, 1, FadeSpeed, [this] { FADESIRO_1(); });
}

void MoveManager::FADESIRO_1() {
    fade(runtime(), Fade2_Go, 0, FadeSpeed, [this] { NoBack2_In = 0; });
    Fade_Display();
}

void MoveManager::Fade_Display() {
    constexpr std::int32_t anyFlag = -1;
    struct Outcome {
        std::string_view view;
        std::int32_t exFlag;       // ExFlag_In the row applies to, or anyFlag
        std::string_view newView;  // "" keeps the view
        void (MoveManager::*also)();
    };
    // First matching row wins; a view not listed keeps its place. "MONDAI" with the flag set returns
    // to the house like "MAE" does, so the star sequence ends right whichever stage view it starts on.
    static constexpr Outcome kOutcomes[] = {
        {"MAE", 0, "MONDAI", nullptr},
        {"MAE", 1, "WALL_RIGHT", &MoveManager::returnToHouse},
        {"MONDAI", 1, "WALL_RIGHT", &MoveManager::returnToHouse},
        {"MONDAI", anyFlag, "MAE", nullptr},
        {"WALL_BACK", anyFlag, "NIWA", nullptr},
        {"NIWA", 0, "WALL_BACK", nullptr},
        {"NIWA", 1, "MAE", &MoveManager::arriveOnStage},
        {"PAZUL", anyFlag, "NIWA", &MoveManager::showStageFrame},
    };
    for (const Outcome& o : kOutcomes) {
        if (o.view != wallNo || (o.exFlag != anyFlag && o.exFlag != ExFlag_In)) continue;
        if (!o.newView.empty()) wallNo = std::string(o.newView);
        if (o.also) (this->*o.also)();
        break;
    }
    Display();
}

void MoveManager::returnToHouse() {
    ExFlag_In = 0;
    callNow("LastStar_4");
    fade(runtime(), EndSiroFade_Go, 0, kEndWhiteFadeSeconds);
}

void MoveManager::arriveOnStage() {
    setShown(FifthWaku_Go, false);
    setShown(FifthHanko_Go, false);
    setShown(FifthItem_Go, true);
    if (FIFTH) FIFTH->Play();
    ExFlag_In = 0;
}

void MoveManager::showStageFrame() {
    setShown(FifthWaku_Go, true);
    setShown(LeftRightBack, false);
}

void MoveManager::AAASoraFade0() {
    NoBack2_In = 1;  // from the tap on, through the wait and the whole fade
    invoke("SoraFade1", kStageFadeWaitSeconds);
}

void MoveManager::SoraFade1() {
    FadeSpeed = kStageWhiteFadeSeconds;
    AAAFADESIRO_0();
}

void MoveManager::AAAAAModori() {
    FadeSpeed = kStageWhiteFadeSeconds;
    AAAFADESIRO_0();
}

void MoveManager::ItemFade_0() {
    fade(runtime(), ItemFade_Go, kItemFadeAlpha, kItemFadeSeconds);
}

void MoveManager::ItemFade_1() {
    fade(runtime(), ItemFade_Go, 0, kItemFadeSeconds);
}

void MoveManager::callNow(std::string_view op) {
    if (!runtime().call(*this, op))
        std::fprintf(stderr, "MoveManager has no operation %.*s\n", static_cast<int>(op.size()), op.data());
}

}  // namespace game
