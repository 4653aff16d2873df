#include <algorithm>

#include "game/inventory/ItemManager.h"
#include "game/inventory/ItemTables.h"

namespace game {

using namespace items;

namespace {

using M = MoveManager;
using Values = I::IntList;

// What a selected bar slot lays on a tray.
struct CoinLay {
    int slot;
    std::int32_t value;
    std::int32_t I::*needs = nullptr;  // must be 1 as well
};

// A coin tray: its positions and their images, one picture list per position (entry v: the coin of
// value v lying there, entry 0 the empty position), the opening that freezes it, and what each bar
// slot lays. The trays keep no count of coins: a slot lays its value wherever it is selected again.
struct CoinTray {
    Values I::*values;
    Objects I::*images;
    Pictures I::*pictures[6];
    std::int32_t M::*blockedBy;  // taps are ignored while this is not 0
    CoinLay lays[3];
};

constexpr CoinTray kCoinTrays[] = {
    {&I::Coin_In,
     &I::Coin_Go,
     {&I::Coin_Sp1, &I::Coin_Sp2, &I::Coin_Sp3},
     &M::t7open,
     {{3, 1}, {4, 2}, {5, 3}}},
    {&I::Coin_In2,
     &I::Coin_Go2,
     {&I::Coin2_Sp1, &I::Coin2_Sp2, &I::Coin2_Sp3, &I::Coin2_Sp4, &I::Coin2_Sp5, &I::Coin2_Sp6},
     &M::t17open,
     {{3, 1, &I::haveItem13}, {4, 2, &I::haveItem14}}},
    {&I::Coin_In3,
     &I::Coin_Go3,
     {&I::Coin3_Sp1, &I::Coin3_Sp2, &I::Coin3_Sp3},
     &M::t5open,
     {{1, 1}, {2, 2}, {4, 3}}},
    {&I::Coin_In4,
     &I::Coin_Go4,
     {&I::Coin4_Sp1, &I::Coin4_Sp2, &I::Coin4_Sp3},
     &M::t5open,
     {{1, 1}, {2, 2}, {4, 3}}},
};

// The value the selected slot lays on the tray; 0 for none.
std::int32_t layValue(const I& m, const CoinTray& t) {
    for (const CoinLay& l : t.lays)
        if (l.value != 0 && l.slot == m.item_Flame_Set && (!l.needs || m.*l.needs == 1)) return l.value;
    return 0;
}

// A piece set: six positions, each 0 or the bar slot (1 to 3) whose piece lies there.
struct PieceSet {
    Values I::*values;
    Objects I::*objects;
};
constexpr PieceSet kPieceSets[] = {
    {&I::Set_In, &I::Set_Go},
    {&I::Set_In2, &I::Set_Go2},
    {&I::Set_In3, &I::Set_Go3},
    {&I::Set_In4, &I::Set_Go4},
};
constexpr int kPieceSlots = 3;

// The control's position, or null for one the list does not have.
std::int32_t* position(Values& values, int n) {
    return n >= 0 && static_cast<std::size_t>(n) < values.size() ? &values[static_cast<std::size_t>(n)]
                                                                 : nullptr;
}

}  // namespace

// A tap on an occupied position always takes the coin back and keeps the selection, so the next
// tap can lay the selected coin there.
void ItemManager::changeCoin(int tray, int coinNo) {
    const CoinTray& t = kCoinTrays[tray];
    std::int32_t* p = position(this->*t.values, coinNo);
    if (!p || moveFlag(*this, t.blockedBy) != 0) return;
    if (const std::int32_t value = layValue(*this, t); value != 0 && *p == 0) {
        *p = value;
        play(*this, &game::SOUND::PUSH1);
        item_Flame_Set = 0;
    } else if (*p != 0) {
        *p = 0;
        play(*this, &game::SOUND::PUSH1);
    }
}

// Unlike a tray, taking a piece back clears the selection too.
void ItemManager::changeSet(int set, int setNo) {
    std::int32_t* p = position(this->*kPieceSets[set].values, setNo);
    if (!p) return;
    if (item_Flame_Set >= 1 && item_Flame_Set <= kPieceSlots && *p == 0) {
        *p = item_Flame_Set;
        play(*this, &game::SOUND::PUSH1);
        item_Flame_Set = 0;
    } else if (*p != 0) {
        *p = 0;
        play(*this, &game::SOUND::PUSH1);
        item_Flame_Set = 0;
    }
}

void ItemManager::clearSet(int set) {
    Values& values = this->*kPieceSets[set].values;
    std::fill(values.begin(), values.end(), 0);
}

void ItemManager::showPieceSets() {
    for (const PieceSet& s : kPieceSets) {
        const Values& values = this->*s.values;
        for (std::size_t i = 0; i < values.size(); ++i) show(at(this->*s.objects, i), values[i] != 0);
    }
}

// A value without a picture in the position's list leaves the position as it was drawn.
void ItemManager::showCoinTrays() {
    for (const CoinTray& t : kCoinTrays) {
        const Values& values = this->*t.values;
        for (std::size_t i = 0; i < values.size() && i < std::size(t.pictures) && t.pictures[i]; ++i)
            if (values[i] >= 0)
                setPicture(at(this->*t.images, i), this->*t.pictures[i], static_cast<std::size_t>(values[i]));
    }
}

}  // namespace game
