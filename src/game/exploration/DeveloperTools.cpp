#include <algorithm>
#include <iterator>

#include "game/ads/AdmobReward.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/SceneObjects.h"
#include "game/inventory/ItemManager.h"
#include "platform/DeviceLog.h"

// Off unless the build asks for it: the keys below change or wipe progress on a single press.
#ifndef ESCAPE_DEVELOPER
#define ESCAPE_DEVELOPER 0
#endif

namespace game {

namespace {

// The hidden debug view opens on the tap after this many.
constexpr std::int32_t kDebugViewTaps = 20;
// Entries of ShortPass_Sp that dials 0, 1 and 2 must show.
constexpr int kJumpAheadCombination[3] = {3, 1, 4};
constexpr int kFreeHintsCombination[3] = {2, 7, 1};

// Kentiku: Z, X and C pick which flag key 1 switches, and say so in the log.
struct LevelKey {
    char key;
    std::int32_t level;
    const char* logLine;
};
constexpr LevelKey kLevelKeys[] = {{'Z', 0, "0"}, {'X', 1, "1"}, {'C', 2, "2"}};
constexpr std::int32_t MoveManager::*kLevelFlags[] = {&MoveManager::t1open, &MoveManager::t11open,
                                                      &MoveManager::t21open};

AdmobReward* rewardOn(platform::SceneObject* object) {
    if (!object) return nullptr;
    for (platform::Behaviour* b : object->behaviours())
        if (auto* reward = dynamic_cast<AdmobReward*>(b)) return reward;
    return nullptr;
}

}  // namespace

std::int32_t MoveManager::developerBuild() {
    return ESCAPE_DEVELOPER ? 1 : 0;
}

void MoveManager::developerKeys() {
    if (developerTools != 1) return;
    struct Key {
        char key;
        void (MoveManager::*action)();
    };
    static constexpr Key kKeys[] = {
        {'A', &MoveManager::leaveSecondHalf},
        {'S', &MoveManager::showStage},
        {'Z', &MoveManager::resetHouse},
        {'D', &MoveManager::clearStageStars},
        {'R', &MoveManager::SaveRecording},
    };
    for (const Key& k : kKeys)
        if (keyDown(k.key)) (this->*k.action)();
}

void MoveManager::leaveSecondHalf() {
    fifth_In = 0;
    fifth_End_In = 0;
}

void MoveManager::showStage() {
    wallNo = "MAE";
    Display();
}

// Back to just after opening 24, with the items the garden needs; the view stays where it is.
void MoveManager::resetHouse() {
    All();
    if (ITEM) ITEM->All();
    grantGardenStart();
}

void MoveManager::clearStageStars() {
    std::fill(star_In.begin(), star_In.end(), 0);
    t11open = t12open = t19open = t20open = t21open = 0;
}

void MoveManager::grantGardenStart() {
    t24open = 1;
    if (!ITEM) return;
    ITEM->haveItem9 = 1;
    ITEM->haveItem10 = 1;
    ITEM->haveItem11 = 1;
}

// Short_In is not saved, so every scene start counts from 0 again.
void MoveManager::Short1() {
    ++Short_In;
    if (Short_In <= kDebugViewTaps) return;
    wallNo = "DEBUG";
    Display();
    setShown(Hint_or_Anser_Go, false);
}

// The combinations are tested on the sprites the dials show, not on the counters.
void MoveManager::ShortPass(int dial) {
    if (dial < 0 || dial >= static_cast<int>(ShortPassSpNo.size())) return;
    std::int32_t& entry = ShortPassSpNo[dial];
    entry = entry < static_cast<std::int32_t>(ShortPass_Sp.size()) - 1 ? entry + 1 : 0;
    platform::SceneObject* dialObject =
        dial < static_cast<int>(ShortPass_Go.size()) ? ShortPass_Go[dial] : nullptr;
    if (dialObject && dialObject->image && entry < static_cast<std::int32_t>(ShortPass_Sp.size()))
        dialObject->image->sprite = ShortPass_Sp[entry];
    if (dialsShow(kJumpAheadCombination)) ShortCut();
    if (dialsShow(kFreeHintsCombination)) {
        if (AdmobReward* reward = rewardOn(conect4)) reward->LoadMiss = 1;
        grantGardenStart();
    }
}

bool MoveManager::dialsShow(const int (&entries)[3]) const {
    for (std::size_t d = 0; d < std::size(entries); ++d) {
        const platform::SceneObject* o = d < ShortPass_Go.size() ? ShortPass_Go[d] : nullptr;
        const auto e = static_cast<std::size_t>(entries[d]);
        if (!o || !o->image || e >= ShortPass_Sp.size() || o->image->sprite != ShortPass_Sp[e]) return false;
    }
    return true;
}

// Item 16 opens the last door.
void MoveManager::ShortCut() {
    wallNo = "MON";
    Display();
    if (ITEM) ITEM->haveItem16 = 1;
}

void MoveManager::Kentiku() {
    if (developerTools != 1) return;
    if (keyDown('A')) PulsMinus = !PulsMinus;
    for (const LevelKey& k : kLevelKeys) {
        if (!keyDown(k.key)) continue;
        Kurai_In = k.level;
        log().write(k.logLine);
        break;
    }
    if (keyDown('1') && Kurai_In >= 0 && Kurai_In < static_cast<std::int32_t>(std::size(kLevelFlags)))
        this->*kLevelFlags[Kurai_In] = PulsMinus ? 1 : 0;
}

}  // namespace game
