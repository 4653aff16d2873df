#include "game/inventory/ItemManager.h"
#include "game/inventory/ItemTables.h"

namespace game {

using namespace items;

namespace {

// A one-time use of the selected bar slot on a spot of a view. Every condition is checked before
// anything changes; a tap that fails one does nothing, and the selection stays.
struct UseTarget {
    std::int32_t I::*done;   // recorded here; the target refuses once it is 1
    int slot;                // the bar slot that must be selected
    std::int32_t I::*needs;  // must be 1 as well; null for nothing more
    void (SOUND::*sound)();
    bool progress;  // a step of progress: the hint payment starts over
};

constexpr UseTarget kDrawWater{&I::tama5_In, 2, &I::haveItem12, &SOUND::WATER, false};
constexpr UseTarget kPourWater{&I::tama6_In, 2, &I::tama5_In, &SOUND::WATER, true};
constexpr UseTarget kFirstScrew{&I::tama2_In, 1, &I::tama1_In, &SOUND::PUSH1, true};
constexpr UseTarget kSecondScrew{&I::tama7_In, 1, &I::tama1_In, &SOUND::PUSH1, true};
constexpr UseTarget kStone{&I::tama3_In, 8, nullptr, &SOUND::PUSH1, true};
constexpr UseTarget kKey{&I::key_In, 7, &I::tama4_In, &SOUND::UNLOCK, true};

bool useOn(I& m, const UseTarget& t) {
    if (m.*t.done != 0 || m.item_Flame_Set != t.slot || (t.needs && m.*t.needs != 1)) return false;
    m.*t.done = 1;
    m.item_Flame_Set = 0;
    play(m, t.sound);
    if (t.progress) resetHint(m);
    return true;
}

// A tap on a target with no item selected, or one that does not fit: a soft "nothing happens".
// The selection stays and nothing is recorded.
void refuseUse(I& m) {
    play(m, &SOUND::SUKA);
}

// The three pieces of panel puzzle A, taken in any order, one per tap.
struct PanelPiece {
    std::size_t entry;
    int slot;
    std::int32_t I::*needs;  // must be 1 as well; null for nothing more
};
constexpr PanelPiece kPanelPieces[] = {
    {0, 9, nullptr}, {1, 10, nullptr}, {2, 1, &I::haveItem11},  // slot 1 holds item 1 before item 11
};

// The picture of item 12 filled with water.
constexpr std::size_t kWaterPicture = 57;

}  // namespace

// Whether the object can be reached at all is up to the views and its visibility.
void ItemManager::pickUp(int item) {
    std::int32_t& have = this->*kHaveItem[item - 1];
    if (have != 0) return;
    have = 1;
    play(*this, &SOUND::ITEMGET);
}

// Also reached from the exploration controller's flower view, which stays where it is then.
void ItemManager::AKumi() {
    if (useOn(*this, kDrawWater)) openPanel(kWaterPicture);
}
void ItemManager::AMizu_ari() {
    if (!useOn(*this, kPourWater)) refuseUse(*this);
}
void ItemManager::AENezi_ari() {
    if (!useOn(*this, kFirstScrew)) refuseUse(*this);
}
void ItemManager::AKakeNezi_ari() {
    if (!useOn(*this, kSecondScrew)) refuseUse(*this);
}
void ItemManager::AIsi_ari() {
    if (!useOn(*this, kStone)) refuseUse(*this);
}
void ItemManager::AKey_ari() {
    if (!useOn(*this, kKey)) refuseUse(*this);
}

void ItemManager::APazul() {
    for (const PanelPiece& p : kPanelPieces) {
        if (p.entry >= PanelA_In.size() || PanelA_In[p.entry] != 0 || item_Flame_Set != p.slot) continue;
        if (p.needs && this->*p.needs != 1) continue;
        PanelA_In[p.entry] = 1;
        item_Flame_Set = 0;
        play(*this, &SOUND::PUSH1);
        return;
    }
    refuseUse(*this);
}

}  // namespace game
