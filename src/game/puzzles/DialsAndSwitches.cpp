// Cycling dials (Change1 to Change5) and switch rows (Tentou1 to Tentou4).
#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/puzzles/ButtonPassManager.h"
#include "game/puzzles/LockRules.h"

namespace game {

using B = ButtonPassManager;

// One row per lock, held as pointers to members of the manager and of MoveManager, so turnDial()
// serves all five locks: this->*d.values picks the vector of whichever lock it was handed.
struct ButtonPassManager::DialLock {
    std::vector<platform::SceneObject*> B::*dials;
    std::vector<std::string> B::*faces;  // one list for all dials of the lock
    std::vector<std::int32_t> B::*values;
    std::int32_t MoveManager::*openFlag;
    void (game::SOUND::*effect)();
    locks::Target target;

    static const DialLock all[5];
};

// Change5's fourth dial takes no part.
const B::DialLock B::DialLock::all[5] = {
    {&B::Change1_Go, &B::Change1_Sp, &B::Change1_In, &MoveManager::t2open, &SOUND::PUSH1, {8, 1, 4}},
    {&B::Change2_Go, &B::Change2_Sp, &B::Change2_In, &MoveManager::t11open, &SOUND::PUSH1, {2, 3, 0, 1}},
    {&B::Change3_Go, &B::Change3_Sp, &B::Change3_In, &MoveManager::t16open, &SOUND::KI, {1, 6, 8, 9}},
    {&B::Change4_Go,
     &B::Change4_Sp,
     &B::Change4_In,
     &MoveManager::t20open,
     &SOUND::PUSH1,
     {2, 1, 0, 1, 2, 1}},
    {&B::Change5_Go, &B::Change5_Sp, &B::Change5_In, &MoveManager::t22open, &SOUND::KI, {3, 2, 1}},
};

// The switch counterpart of DialLock. It needs no faces, since a state of 1 or 0 is shown by the
// lamp being visible or hidden.
struct ButtonPassManager::SwitchRow {
    std::vector<platform::SceneObject*> B::*lamps;  // shown while the switch is on
    std::vector<std::int32_t> B::*states;
    std::int32_t MoveManager::*openFlag;
    void (game::SOUND::*effect)();
    locks::Target target;

    static const SwitchRow all[4];
};

// Tentou4's target is its starting state: it completes only when a press brings it back there.
const B::SwitchRow B::SwitchRow::all[4] = {
    {&B::Tentou1_Go, &B::Tentou1_In, &MoveManager::t8open, &SOUND::KI, {0, 1, 1, 0, 1}},
    {&B::Tentou2_Go, &B::Tentou2_In, &MoveManager::t9open, &SOUND::PUSH1, {1, 1, 0, 0, 0, 1}},
    {&B::Tentou3_Go, &B::Tentou3_In, &MoveManager::t13open, &SOUND::KI, {1, 1, 1, 0, 1, 0, 0, 1}},
    {&B::Tentou4_Go, &B::Tentou4_In, &MoveManager::t1open, &SOUND::PUSH1, {0, 0, 0, 0, 0, 0}},
};

// Lock numbers start at 1, so 1 gives Change1 and 5 gives Change5; callers must stay within 1 to
// 5.
const B::DialLock& ButtonPassManager::dialLock(int number) {
    return DialLock::all[number - 1];
}
const B::SwitchRow& ButtonPassManager::switchRow(int number) {
    return SwitchRow::all[number - 1];
}

// Each row of values is made as long as its list of scene objects, so the lists must be filled
// before this runs. The index checks against the values in turnDial() and flipSwitch() then cover
// the objects too.
void ButtonPassManager::createDialAndSwitchValues() {
    for (const DialLock& lock : DialLock::all) this->*lock.values = zeros((this->*lock.dials).size());
    for (const SwitchRow& row : SwitchRow::all) this->*row.states = zeros((this->*row.lamps).size());
}

void ButtonPassManager::turnDial(const DialLock& d, int dial) {
    std::vector<std::int32_t>& values = this->*d.values;
    if (opened(d.openFlag) || dial < 0 || static_cast<std::size_t>(dial) >= values.size()) return;
    const std::vector<std::string>& faces = this->*d.faces;
    // With 10 faces, 3 becomes 4 and 9 becomes 0. With no faces the value becomes 0 and showFace()
    // leaves the picture alone.
    values[dial] = locks::turned(values[dial], faces.size());
    locks::showFace((this->*d.dials)[dial], faces, values[dial]);
    // Turning a dial away again does not take a completion back.
    if (d.target.reachedBy(values)) buttonNo = locks::kSolved;
    play(d.effect);
}

void ButtonPassManager::flipSwitch(const SwitchRow& r, int lamp) {
    std::vector<std::int32_t>& states = this->*r.states;
    if (opened(r.openFlag) || lamp < 0 || static_cast<std::size_t>(lamp) >= states.size()) return;
    states[lamp] = states[lamp] == 1 ? 0 : 1;
    locks::setShown((this->*r.lamps)[lamp], states[lamp] == 1);
    // Tentou1 standing at 0, 1, 1, 0, 0 completes when lamp 4 is pressed, giving 0, 1, 1, 0, 1.
    // Flipping a switch away afterwards leaves buttonNo at 1.
    if (r.target.reachedBy(states)) buttonNo = locks::kSolved;
    play(r.effect);
}

}  // namespace game
