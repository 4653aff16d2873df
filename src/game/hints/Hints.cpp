#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "game/Texts.h"
#include "game/ads/AdmobReward.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/SceneObjects.h"
#include "game/hints/HintPage.h"
#include "game/inventory/ItemManager.h"
#include "platform/Runtime.h"
#include "platform/UrlOpener.h"

namespace game {

namespace {

using M = MoveManager;
using I = ItemManager;

// Hint_or_Anser_In: which page the player asked for.
constexpr std::int32_t kHintChosen = 0, kAnswerChosen = 1;
// Kouryaku_Check_In: what the current step has paid for. A paid answer covers the hint as well.
constexpr std::int32_t kNothingPaid = 0, kHintPaid = 1, kAnswerPaid = 2;

// Hint_text_In picks the caption: 0 for a step solved at a lock, 1 for a step solved with an item.
constexpr std::int32_t kLockCaption = 0, kItemCaption = 1;
constexpr const char* kCaptions[] = {texts::kHintCaptionLock, texts::kHintCaptionItem};

// One step of the walkthrough, waiting for one flag (0 while not done) or for the three pieces of
// panel puzzle A.
struct HintStep {
    std::int32_t M::*openFlag = nullptr;
    std::int32_t I::*itemFlag = nullptr;
    bool panelPieces = false;
    std::int32_t caption = kLockCaption;
};

// The game's steps in the order they are played; the first unfinished one gives the pages, and
// row p is hint page p and answer page p. Lock 7 has no page of its own.
constexpr HintStep kSteps[] = {
    {.openFlag = &M::t1open},
    {.openFlag = &M::t2open},
    {.itemFlag = &I::tama2_In, .caption = kItemCaption},
    {.openFlag = &M::t3open},
    {.openFlag = &M::t4open},
    {.openFlag = &M::t5open},
    {.itemFlag = &I::tama7_In, .caption = kItemCaption},
    {.openFlag = &M::t6open},
    {.openFlag = &M::t24open},
    {.openFlag = &M::t8open},
    {.openFlag = &M::t9open},
    {.openFlag = &M::t22open},
    {.itemFlag = &I::tama3_In, .caption = kItemCaption},
    {.itemFlag = &I::key_In, .caption = kItemCaption},
    {.openFlag = &M::t10open},
    {.openFlag = &M::t13open},
    {.openFlag = &M::t14open},
    {.panelPieces = true, .caption = kItemCaption},
    {.openFlag = &M::t11open},
    {.openFlag = &M::t12open},
    {.openFlag = &M::t19open},
    {.openFlag = &M::t20open},
    {.openFlag = &M::t21open},
    {.openFlag = &M::t23open},
    {.openFlag = &M::t15open},
    {.openFlag = &M::t18open},
    {.openFlag = &M::t16open},
    {.itemFlag = &I::tama6_In},  // the pages of this step carry the lock caption
    {.openFlag = &M::t17open},
};
static_assert(std::size(kSteps) == 29, "hint and answer pages 0 to 28");
constexpr int conditionsOf(const HintStep& s) {
    return (s.openFlag != nullptr) + (s.itemFlag != nullptr) + s.panelPieces;
}
static_assert(std::all_of(std::begin(kSteps), std::end(kSteps),
                          [](const HintStep& s) { return conditionsOf(s) == 1; }),
              "every step waits for exactly one thing");

bool unfinished(const HintStep& s, const M& m) {
    if (s.openFlag) return m.*s.openFlag == 0;
    if (!m.ITEM) return false;  // a scene without the item controller: its steps cannot be told
    if (s.panelPieces) {
        const auto& pieces = m.ITEM->PanelA_In;
        return std::find(pieces.begin(), pieces.end(), 0) != pieces.end();
    }
    return m.ITEM->*s.itemFlag == 0;
}

// The pages are free once the advertisement has failed, and in a scene that has none to offer:
// nothing could ever pay for them there.
bool advertisingFailed(platform::SceneObject* adObject) {
    if (!adObject) return true;
    for (platform::Behaviour* b : adObject->behaviours())
        if (const auto* ad = dynamic_cast<const AdmobReward*>(b)) return ad->LoadMiss == 1;
    return true;
}

bool alreadyPaid(std::int32_t paid, std::int32_t choice) {
    return choice == kHintChosen ? paid >= kHintPaid : paid == kAnswerPaid;
}

// A free page opens at once; otherwise its confirm dialog offers the advertisement.
void choosePage(M& m, std::int32_t choice, platform::SceneObject* dialog) {
    m.Hint_or_Anser_In = choice;
    if (advertisingFailed(m.conect4) || alreadyPaid(m.Kouryaku_Check_In, choice))
        m.Kouryaku_Miru();
    else
        setShown(dialog, true);
}

void showPicture(platform::SceneObject* o, const std::vector<std::string>& pictures, std::int32_t page) {
    if (o && o->image && page >= 0 && static_cast<std::size_t>(page) < pictures.size())
        o->image->sprite = pictures[static_cast<std::size_t>(page)];
}

// The page panel sets the page's texts and drawing on its card (a panel without a HintPage shows the
// drawing alone).
void layOutPage(platform::SceneObject* panel, std::int32_t page) {
    if (!panel) return;
    for (platform::Behaviour* b : panel->behaviours())
        if (auto* p = dynamic_cast<HintPage*>(b)) p->show(page);
}

using Panel = platform::SceneObject* M::*;
constexpr Panel kDialogs[] = {&M::HintCheck_Go, &M::AnserCheck_Go};
constexpr Panel kEverything[] = {&M::Hint_or_Anser_Go, &M::HintCheck_Go, &M::AnserCheck_Go, &M::Hint_Wall_Go,
                                 &M::Anser_Wall_Go};

}  // namespace

void MoveManager::describeHints(Def& def) {
    def.op("Hint_or_Anser_Check", &M::Hint_or_Anser_Check)
        .op("Hint_Check", &M::Hint_Check)
        .op("Anser_Check", &M::Anser_Check)
        .op("Minai", &M::Minai)
        .op("Hint_or_Anser_Check_Close", &M::Hint_or_Anser_Check_Close)
        .op("Kouryaku_Miru", &M::Kouryaku_Miru)
        .op("Kouryaku_Display", &M::Kouryaku_Display)
        .op("AAPush_Review", &M::AAPush_Review);
}

void MoveManager::Hint_or_Anser_Check() {
    setShown(Hint_or_Anser_Go, true);
}

void MoveManager::Hint_Check() {
    choosePage(*this, kHintChosen, HintCheck_Go);
}

void MoveManager::Anser_Check() {
    choosePage(*this, kAnswerChosen, AnserCheck_Go);
}

void MoveManager::Minai() {
    for (Panel p : kDialogs) setShown(this->*p, false);
}

void MoveManager::Hint_or_Anser_Check_Close() {
    for (Panel p : kEverything) setShown(this->*p, false);
}

// Reached from the choice when the page is free, and from the advertisement when its reward is earned.
void MoveManager::Kouryaku_Miru() {
    if (Hint_or_Anser_In != kHintChosen) {
        setShown(Anser_Wall_Go, true);
        Kouryaku_Check_In = kAnswerPaid;
    } else {
        setShown(Hint_Wall_Go, true);
        if (Kouryaku_Check_In == kNothingPaid) Kouryaku_Check_In = kHintPaid;
    }
    Kouryaku_Display();
}

// With everything done the last computed page stays, so the final pages remain readable.
void MoveManager::Kouryaku_Display() {
    const auto* step = std::find_if(std::begin(kSteps), std::end(kSteps),
                                    [this](const HintStep& s) { return unfinished(s, *this); });
    if (step != std::end(kSteps)) {
        Kouryaku_Page_In = static_cast<std::int32_t>(step - std::begin(kSteps));
        Hint_text_In = step->caption;
    }
    showPicture(Hint_Go, Hint_Sp, Kouryaku_Page_In);
    showPicture(Anser_Go, Anser_Sp, Kouryaku_Page_In);
    layOutPage(Hint_Wall_Go, Kouryaku_Page_In);
    layOutPage(Anser_Wall_Go, Kouryaku_Page_In);
    if (Hint_text && Hint_text->text && (Hint_text_In == kLockCaption || Hint_text_In == kItemCaption))
        runtime().setTextId(*Hint_text, kCaptions[Hint_text_In]);
}

void MoveManager::AAPush_Review() {
    // The backend opens only the addresses the build configured, and only over https.
    if (platform::UrlOpener* urls = runtime().services().urls) urls->open(ESCAPE_STORE_URL);
}

}  // namespace game
