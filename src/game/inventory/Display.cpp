#include <algorithm>

#include "game/inventory/ItemManager.h"
#include "game/inventory/ItemTables.h"

namespace game {

using namespace items;

namespace {

using M = MoveManager;
using Values = I::IntList;

// When the current item of a bar slot counts as used up. Nothing stores that: it follows from what
// the item was spent on, so a row holds while any of its given parts does: its use flags are all 1,
// its panel piece is placed, its coin lies on the tray, or the lock it went into is open. The lock
// parts keep the coins of a solved tray covered after a restart, when the trays start empty again.
struct UsedUpRule {
    int slot;
    int tier;                        // 1 or 2; the other tiers are never used up
    std::int32_t I::*flags[2] = {};  // all given ones are 1
    Values I::*panel = nullptr;      // entry `piece` of it is 1
    std::size_t piece = 0;
    Values I::*tray = nullptr;  // some position of it holds `coin`
    std::int32_t coin = 0;
    std::int32_t M::*lock = nullptr;  // is 1
};

constexpr UsedUpRule kUsedUpRules[] = {
    {.slot = 1, .tier = 1, .flags = {&I::tama2_In, &I::tama7_In}},
    {.slot = 1, .tier = 2, .panel = &I::PanelA_In, .piece = 2},
    {.slot = 2, .tier = 1, .flags = {&I::tama1_In}},
    {.slot = 2, .tier = 2, .flags = {&I::tama6_In}},
    {.slot = 3, .tier = 1, .tray = &I::Coin_In, .coin = 1, .lock = &M::t24open},
    {.slot = 3, .tier = 2, .tray = &I::Coin_In2, .coin = 1, .lock = &M::t17open},
    {.slot = 4, .tier = 1, .tray = &I::Coin_In, .coin = 2, .lock = &M::t24open},
    {.slot = 4, .tier = 2, .tray = &I::Coin_In2, .coin = 2, .lock = &M::t17open},
    {.slot = 5, .tier = 1, .tray = &I::Coin_In, .coin = 3, .lock = &M::t24open},
    {.slot = 5, .tier = 2, .lock = &M::t16open},
    {.slot = 6, .tier = 1, .flags = {&I::tama4_In}},
    {.slot = 6, .tier = 2, .lock = &M::door},
    {.slot = 7, .tier = 1, .flags = {&I::key_In}},
    {.slot = 8, .tier = 1, .flags = {&I::tama3_In}},
    {.slot = 9, .tier = 1, .panel = &I::PanelA_In, .piece = 0},
    {.slot = 10, .tier = 1, .panel = &I::PanelA_In, .piece = 1},
};

bool holds(const I& m, const UsedUpRule& r) {
    if (r.flags[0] && std::all_of(std::begin(r.flags), std::end(r.flags),
                                  [&](std::int32_t I::*f) { return !f || m.*f == 1; }))
        return true;
    if (r.panel && r.piece < (m.*r.panel).size() && (m.*r.panel)[r.piece] == 1) return true;
    if (r.tray && std::find((m.*r.tray).begin(), (m.*r.tray).end(), r.coin) != (m.*r.tray).end()) return true;
    return r.lock && moveFlag(m, r.lock) == 1;
}

// A panel puzzle: each piece shows its two objects once placed, the open panel once all are.
struct PanelPuzzle {
    Values I::*pieces;
    Objects I::*pieceObjects;
    Objects I::*companions;
    platform::SceneObject* I::*open;
};
constexpr PanelPuzzle kPanelPuzzles[] = {
    {&I::PanelA_In, &I::PanelA_Go, &I::PanelAHiki_Go, &I::PanelAOpen_Go},
    {&I::PanelB_In, &I::PanelB_Go, &I::PanelBHiki_Go, &I::PanelBOpen_Go},
};
constexpr std::size_t kPanelPieceCount = 3;

// The row of an item, by its slot and tier; null for a keepsake (items 17 to 40), which the game
// never spends.
const UsedUpRule* ruleFor(int slot, int tier) {
    for (const UsedUpRule& r : kUsedUpRules)
        if (r.slot == slot && r.tier == tier) return &r;
    return nullptr;
}

}  // namespace

bool ItemManager::isKeepsake(int slot, int tier) {
    return ruleFor(slot, tier) == nullptr;
}

bool ItemManager::stillToUse(int slot, int tier) const {
    const UsedUpRule* rule = ruleFor(slot, tier);
    return held(*this, itemAt(slot, tier)) && rule && !holds(*this, *rule);
}

// The row of the table is picked by items slot + 10 and slot + 20 alone, whatever tier 4 says. But a
// slot that shows a keepsake is never covered, also when the keepsake was picked before the slot's
// tier 2 item: the cover would lie over it for the spent item beneath. Nor is an item that the slot
// shows in place of a keepsake, as it is still to be used.
bool ItemManager::usedUp(int slot) const {
    const int shown = currentItem(slot).tier;
    if (shown != 0 && (isKeepsake(slot, shown) || stillToUse(slot, shown))) return false;
    const int tier = !held(*this, itemAt(slot, 2)) ? 1 : !held(*this, itemAt(slot, 3)) ? 2 : 0;
    return std::any_of(std::begin(kUsedUpRules), std::end(kUsedUpRules), [&](const UsedUpRule& r) {
        return r.slot == slot && r.tier == tier && holds(*this, r);
    });
}

void ItemManager::showUsedUpCovers() {
    for (int slot = 1; slot <= kSlots; ++slot) show(at(Item_Kesi, slot - 1), usedUp(slot));
}

void ItemManager::showPickUps() {
    for (int item = 1; item <= kItems; ++item) show(this->*kPickUpObject[item - 1], !held(*this, item));
    show(Item7_Ari2, !held(*this, 7));
}

void ItemManager::showPanels() {
    for (const PanelPuzzle& p : kPanelPuzzles) {
        const Values& pieces = this->*p.pieces;
        bool complete = true;
        for (std::size_t i = 0; i < kPanelPieceCount; ++i) {
            const bool placed = i < pieces.size() && pieces[i] == 1;
            show(at(this->*p.pieceObjects, i), placed);
            show(at(this->*p.companions, i), placed);
            complete = complete && placed;
        }
        show(this->*p.open, complete);
    }
}

void ItemManager::Update_etc() {
    for (int n = 1; n <= kUseFlags; ++n)
        for (platform::SceneObject* o : this->*kUseFlagGroup[n - 1]) show(o, this->*kUseFlag[n - 1] == 1);
}

}  // namespace game
