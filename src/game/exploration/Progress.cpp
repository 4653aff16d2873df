#include <algorithm>

#include "game/exploration/MoveManager.h"
#include "game/exploration/SceneObjects.h"
#include "game/exploration/Views.h"
#include "game/inventory/ItemManager.h"
#include "game/menu/Settings.h"
#include "game/second_half/Fifth.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"

namespace game {

namespace {

struct SavedFlag {
    constexpr SavedFlag(std::string_view name, std::int32_t MoveManager::*field) : key(name), field(field) {}
    platform::StoreKey key;
    std::int32_t MoveManager::*field;
};

// One description of the saved flags serves load and save. The groups are walked in a different
// order by the two: load reads the stars before the stage flags, save writes them last.
constinit SavedFlag kOpeningFlags[] = {
    {"KEY_T1OPEN", &MoveManager::t1open},   {"KEY_T2OPEN", &MoveManager::t2open},
    {"KEY_T3OPEN", &MoveManager::t3open},   {"KEY_T4OPEN", &MoveManager::t4open},
    {"KEY_T5OPEN", &MoveManager::t5open},   {"KEY_T6OPEN", &MoveManager::t6open},
    {"KEY_T7OPEN", &MoveManager::t7open},   {"KEY_T8OPEN", &MoveManager::t8open},
    {"KEY_T9OPEN", &MoveManager::t9open},   {"KEY_T10OPEN", &MoveManager::t10open},
    {"KEY_T11OPEN", &MoveManager::t11open}, {"KEY_T12OPEN", &MoveManager::t12open},
    {"KEY_T13OPEN", &MoveManager::t13open}, {"KEY_T14OPEN", &MoveManager::t14open},
    {"KEY_T15OPEN", &MoveManager::t15open}, {"KEY_T16OPEN", &MoveManager::t16open},
    {"KEY_T17OPEN", &MoveManager::t17open}, {"KEY_T18OPEN", &MoveManager::t18open},
    {"KEY_T19OPEN", &MoveManager::t19open}, {"KEY_T20OPEN", &MoveManager::t20open},
    {"KEY_T21OPEN", &MoveManager::t21open}, {"KEY_T22OPEN", &MoveManager::t22open},
    {"KEY_T23OPEN", &MoveManager::t23open}, {"KEY_T24OPEN", &MoveManager::t24open},
    {"KEY_T25OPEN", &MoveManager::t25open},
};
constinit SavedFlag kStageFlags[] = {
    {"KEY_FIFTH", &MoveManager::fifth_In},
    {"KEY_FIFTHEND", &MoveManager::fifth_End_In},
};
// Entries 0 to 5 of star_In.
constinit platform::StoreKey kStarKeys[] = {
    platform::StoreKey("KEY_STAR1"), platform::StoreKey("KEY_STAR2"), platform::StoreKey("KEY_STAR3"),
    platform::StoreKey("KEY_STAR4"), platform::StoreKey("KEY_STAR5"), platform::StoreKey("KEY_STAR6"),
};
constinit platform::StoreKey kHiddenKey("KEY_KAKURE");
// The view the menu left for the title, as its number in the view table plus 1 (0: none). The next
// start of the game scene takes it once, so that Continue returns to where the player was.
constinit platform::StoreKey kContinueViewKey("KEY_CONTINUE_VIEW");
constexpr std::string_view kStageViews[] = {"MAE",  "USIRO",  "MONDAI",    "MARU",
                                            "TAKO", "IKEFIF", "IROTOUROU", "TOUROUFIF"};

bool isStageView(std::string_view view) {
    return std::find(std::begin(kStageViews), std::end(kStageViews), view) != std::end(kStageViews);
}

// Reveal objects shown exactly while the opening flag of the same number is 1.
struct RevealObject {
    platform::SceneObject* MoveManager::*object;
    std::int32_t MoveManager::*flag;
};
constexpr RevealObject kRevealObjects[] = {
    {&MoveManager::T11OPEN_Go, &MoveManager::t11open}, {&MoveManager::T12OPEN_Go, &MoveManager::t12open},
    {&MoveManager::T19OPEN_Go, &MoveManager::t19open}, {&MoveManager::T20OPEN_Go, &MoveManager::t20open},
    {&MoveManager::T21OPEN_Go, &MoveManager::t21open}, {&MoveManager::T23OPEN_Go, &MoveManager::t23open},
    {&MoveManager::T24OPEN_Go, &MoveManager::t24open}, {&MoveManager::DoorOpen_Go, &MoveManager::door},
};

// The navigation buttons sit on screen on the walls and aside on close-ups.
constexpr float kButtonsOnScreenX = 0, kButtonsAsideX = -500, kButtonsY = -170;
// The stage's own objects are in place on "MAE" and moved out of the way elsewhere.
constexpr platform::Vec3 kStageObjectsHere{0, 0, 0}, kStageObjectsAway{2000, 0, 0};

// Loads accept only 1: any other stored value counts as not set.
void loadFlag(platform::SaveStore& store, const platform::StoreKey& key, std::int32_t& field) {
    if (store.get(key, 0) == 1) field = 1;
}

}  // namespace

void MoveManager::onStart() {
    Load();
    // A save left by a quit in the middle of a sequence is mended before anything reads it.
    repairInterruptedProgress();
    Load_etc();
    loadFlag(store(), kHiddenKey, kakure_In);
    BGMOFF_In = settings::musicOn(store()) ? 0 : 1;
    showMusicSwitch();
    if (fifth_In == 1) {
        setShown(FifthItem_Go, true);
        if (FIFTH) FIFTH->Play();
        setShown(LeftRightBack, false);
        wallNo = "MAE";
        setVolume(BGM_Zenhan, 0);
        setVolume(BGM_Kouhan, 1);
    } else {
        setShown(FifthItem_Go, false);
        wallNo = "WALL_FRONT";
        setVolume(BGM_Zenhan, 1);
        setVolume(BGM_Kouhan, 0);
    }
    takeViewKeptForContinue();
    Display();
}

void MoveManager::keepViewForContinue() {
    // In the middle of a sequence the view is one step of it: the start view serves better.
    if (NoBack_In != 0) return;
    const std::vector<std::string_view> views = viewNames();
    const auto it = std::find(views.begin(), views.end(), wallNo);
    if (it != views.end()) store().set(kContinueViewKey, static_cast<std::int32_t>(it - views.begin()) + 1);
}

void MoveManager::takeViewKeptForContinue() {
    const std::int32_t kept = store().get(kContinueViewKey, 0);
    if (kept == 0) return;
    store().set(kContinueViewKey, 0);
    const std::vector<std::string_view> views = viewNames();
    if (kept < 1 || kept > static_cast<std::int32_t>(views.size())) return;
    const std::string_view view = views[static_cast<std::size_t>(kept - 1)];
    // Only a view of the half the game is in: the stage's views have no board in the house.
    if (isStageView(view) == (fifth_In == 1)) wallNo = std::string(view);
}

void MoveManager::onUpdate() {
    Save();
    Save_etc();
    setLocalPosition(PMove_Go, wallNo == "MAE" ? kStageObjectsHere : kStageObjectsAway);
    // The developer keys; they do nothing unless the developer setting is on.
    developerKeys();
    store().set(kHiddenKey, kakure_In);
    for (const RevealObject& r : kRevealObjects) setShown(this->*r.object, this->*r.flag == 1);
    setShown(Husuma_Go, fifth_End_In == 1);
    setShown(KeyOpen_Go, ITEM && ITEM->key_In == 1);
    for (std::size_t i = 0; i < star_In.size() && i < star_Go.size(); ++i)
        setShown(star_Go[i], star_In[i] == 1 && fifth_End_In == 0);
    for (platform::SceneObject* o : T8OPEN_Go) setShown(o, t8open == 1);
}

void MoveManager::Load() {
    platform::SaveStore& s = store();
    for (const SavedFlag& f : kOpeningFlags) loadFlag(s, f.key, this->*f.field);
    for (std::size_t i = 0; i < std::size(kStarKeys) && i < star_In.size(); ++i)
        loadFlag(s, kStarKeys[i], star_In[i]);
    for (const SavedFlag& f : kStageFlags) loadFlag(s, f.key, this->*f.field);
}

void MoveManager::Load_etc() {
    runtime().setMultiTouch(false);
    conect4 = find("AdmobReward");
    conect5 = find("ReviewManager");
    conect6 = find("AdMobBanner");
}

void MoveManager::Save() {
    platform::SaveStore& s = store();
    for (const SavedFlag& f : kOpeningFlags) s.set(f.key, this->*f.field);
    for (const SavedFlag& f : kStageFlags) s.set(f.key, this->*f.field);
    for (std::size_t i = 0; i < std::size(kStarKeys) && i < star_In.size(); ++i)
        s.set(kStarKeys[i], star_In[i]);
}

void MoveManager::Save_etc() {
    setLocalPosition(LeftRightBack, {isWall(wallNo) ? kButtonsOnScreenX : kButtonsAsideX, kButtonsY, 0});
    if (BGMOFF_In == 1) setShown(BGM, false);
    if (BGMOFF_In == 0) setShown(BGM, true);
    setShown(No_Back, NoBack_In == 1 || (ITEM && ITEM->NoBack_In == 1) || NoBack2_In == 1);
}

void MoveManager::All() {
    fifth_In = 0;
    fifth_End_In = 0;
    kakure_In = 0;
    for (const SavedFlag& f : kOpeningFlags) this->*f.field = 0;
    std::fill(star_In.begin(), star_In.end(), 0);
}

}  // namespace game
