// Push-in rows (Osikomi1, Osikomi2): six buttons that stay pushed in until the whole row is in, then
// spring back together. buttonNo counts the pushes made in order 1 to 6.
#include <algorithm>

#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/puzzles/ButtonPassManager.h"
#include "game/puzzles/LockRules.h"

namespace game {

using B = ButtonPassManager;

struct ButtonPassManager::PushRow {
    std::vector<platform::SceneObject*> B::*buttons;  // shown while pushed in
    std::vector<std::int32_t> B::*pushed;
    std::int32_t MoveManager::*openFlag;
    const char* springBack;

    static const PushRow all[2];
};

const B::PushRow B::PushRow::all[2] = {
    {&B::Osikomi1_Go, &B::Osikomi1_In, &MoveManager::t1open, "Osikomi1_Miss"},
    {&B::Osikomi2_Go, &B::Osikomi2_In, &MoveManager::t1open, "Osikomi2_Miss"},
};

const B::PushRow& ButtonPassManager::pushRow(int number) {
    return PushRow::all[number - 1];
}

void ButtonPassManager::createPushInRecords() {
    for (const PushRow& row : PushRow::all) this->*row.pushed = zeros((this->*row.buttons).size());
}

void ButtonPassManager::pushIn(const PushRow& r, int button) {
    std::vector<std::int32_t>& pushed = this->*r.pushed;
    if (button < 0 || static_cast<std::size_t>(button) >= pushed.size() || pushed[button] == 1) return;
    // A push out of order neither counts nor starts the count again.
    if (buttonNo == button) buttonNo = button + 1;
    // An opened lock still counts the push but keeps the button out.
    if (opened(r.openFlag)) return;
    locks::setShown((this->*r.buttons)[button], true);
    pushed[button] = 1;
    play(&SOUND::KI);
    if (std::all_of(pushed.begin(), pushed.end(), [](std::int32_t p) { return p == 1; }))
        invoke(r.springBack, 0.2f);
}

void ButtonPassManager::springBack(const PushRow& r) {
    std::vector<std::int32_t>& pushed = this->*r.pushed;
    const std::vector<platform::SceneObject*>& buttons = this->*r.buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (i < pushed.size()) pushed[i] = 0;
        locks::setShown(buttons[i], false);
    }
    buttonNo = 0;
}

}  // namespace game
