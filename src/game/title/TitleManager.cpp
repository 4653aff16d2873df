#include "game/title/TitleManager.h"

#include "game/audio/Effects.h"
#include "game/menu/Settings.h"
#include "platform/Audio.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/Tween.h"
#include "platform/UrlOpener.h"

namespace game {

namespace {
constinit platform::StoreKey kSavedGameKey("KEY_DATE2");
constexpr const char* kGameScene = "GameScene";
constexpr float kStartCoverTime = 2.5f;  // the Fadeinwall cover's fade at scene start
// The story's parts come in one after another and are all read well before the game scene loads.
constexpr float kStoryFirstDelay = 0.2f;
constexpr float kStoryStep = 1.0f;
constexpr float kStoryFadeSeconds = 0.7f;

void setShown(platform::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}
}  // namespace

platform::ClassInfo TitleManager::describe() {
    return platform::ClassDef<TitleManager>("TitleManager")
        .clip("GAME", &TitleManager::GAME)
        .clip("push2", &TitleManager::push2)
        .field("Date2", &TitleManager::Date2)
        .field("Fadewall", &TitleManager::Fadewall)
        .field("NewGameCheck", &TitleManager::NewGameCheck)
        .field("Fadeinwall", &TitleManager::Fadeinwall)
        .field("Button_Go", &TitleManager::Button_Go)
        .field("continuity_Go", &TitleManager::continuity_Go)
        .field("Story_Go", &TitleManager::Story_Go)
        .op("PushNewGame", &TitleManager::PushNewGame)
        .op("NewGameCheck_Yes", &TitleManager::NewGameCheck_Yes)
        .op("NewGameCheck_No", &TitleManager::NewGameCheck_No)
        .op("PushLoadGame", &TitleManager::PushLoadGame)
        .op("AAPush_Puraibasi", &TitleManager::AAPush_Puraibasi)
        .op("GAMESCENE", &TitleManager::GAMESCENE)
        .op("FadeinDelete", &TitleManager::FadeinDelete)
        .build();
}

void TitleManager::onStart() {
    // Only the value 1 counts as a saved game, as with every loaded flag.
    if (store().get(kSavedGameKey, 0) == 1) Date2 = 1;
    audioSource = &object();
    invoke("FadeinDelete", kStartCoverTime);
    setShown(Button_Go, true);
}

void TitleManager::onUpdate() {
    if (continuity_Go && continuity_Go->button) continuity_Go->button->interactable = Date2 == 1;
}

void TitleManager::PushNewGame() {
    if (Date2 != 0) {
        setShown(NewGameCheck, true);
        play(push2);
        return;
    }
    settings::eraseProgress(store());
    startGame();
    tellStory();
}

void TitleManager::NewGameCheck_Yes() {
    settings::eraseProgress(store());
    startGame();
    tellStory();
    setShown(NewGameCheck, false);
}

void TitleManager::NewGameCheck_No() {
    setShown(NewGameCheck, false);
    play(push2);
}

void TitleManager::PushLoadGame() {
    if (Date2 != 1) return;
    startGame();
    setShown(NewGameCheck, false);
}

void TitleManager::startGame() {
    play(GAME);
    invoke("GAMESCENE", kStartCoverSeconds);
    setShown(Fadewall, true);
}

// Adds nothing to wait for: the lines fade in during the start cover's 5 s and take no tap.
void TitleManager::tellStory() {
    float delay = kStoryFirstDelay;
    for (platform::SceneObject* part : Story_Go) {
        if (!part) continue;
        float* alpha = part->image ? &part->image->color.a : part->text ? &part->text->color.a : nullptr;
        if (!alpha) continue;
        const float shown = *alpha;
        *alpha = 0;
        part->setActive(true);
        tweens().fadeTo(*part, shown, kStoryFadeSeconds, {.delay = delay, .ease = platform::Ease::Linear});
        delay += kStoryStep;
    }
}

void TitleManager::GAMESCENE() {
    // Written again after New Game's erase, so that a saved game exists from the first frame of play.
    Date2 = 1;
    store().set(kSavedGameKey, 1);
    runtime().requestScene(kGameScene);
}

void TitleManager::FadeinDelete() {
    setShown(Fadeinwall, false);
}

void TitleManager::AAPush_Puraibasi() {
    if (platform::UrlOpener* urls = runtime().services().urls) urls->open(ESCAPE_PRIVACY_URL);
}

void TitleManager::play(const std::string& clip) {
    playEffect(*this, audioSource, clip);
}

}  // namespace game
