// Colour dials (Iroiro1 to Iroiro6): four dials per lock, each with its own faces; every dial of a
// lock wraps at the length of the lock's first face list.
#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/puzzles/ButtonPassManager.h"
#include "game/puzzles/LockRules.h"

namespace game {

using B = ButtonPassManager;

// A row refers to members through pointers to members, so the table is constant and holds no
// state; the operations apply it to an object with this->*.
struct ButtonPassManager::ColourLock {
    std::vector<platform::SceneObject*> B::*dials;
    std::vector<std::string> B::*faces[4];
    std::vector<std::int32_t> B::*values;
    std::int32_t MoveManager::*openFlag;
    void (game::SOUND::*effect)();
    // Only the dials of the target are shown and tested: Iroiro1 turns dials 3 and 4 unseen.
    locks::Target target;

    // Just declared here, because the struct is still incomplete; the rows follow below.
    static const ColourLock all[6];
};

const B::ColourLock B::ColourLock::all[6] = {
    {&B::Iroiro1_Go,
     {&B::Iroiro1_1_Sp, &B::Iroiro1_2_Sp, &B::Iroiro1_3_Sp, &B::Iroiro1_4_Sp},
     &B::Iroiro1_In,
     &MoveManager::t1open,
     &SOUND::PUSH1,
     {2, 3}},
    {&B::Iroiro2_Go,
     {&B::Iroiro2_1_Sp, &B::Iroiro2_2_Sp, &B::Iroiro2_3_Sp, &B::Iroiro2_4_Sp},
     &B::Iroiro2_In,
     &MoveManager::t5open,
     &SOUND::PUSH1,
     {1, 2, 4}},
    {&B::Iroiro3_Go,
     {&B::Iroiro3_1_Sp, &B::Iroiro3_2_Sp, &B::Iroiro3_3_Sp, &B::Iroiro3_4_Sp},
     &B::Iroiro3_In,
     &MoveManager::t14open,
     &SOUND::KI,
     {3, 1, 2}},
    {&B::Iroiro4_Go,
     {&B::Iroiro4_1_Sp, &B::Iroiro4_2_Sp, &B::Iroiro4_3_Sp, &B::Iroiro4_4_Sp},
     &B::Iroiro4_In,
     &MoveManager::t15open,
     &SOUND::PUSH1,
     {3, 2, 1}},
    {&B::Iroiro5_Go,
     {&B::Iroiro5_1_Sp, &B::Iroiro5_2_Sp, &B::Iroiro5_3_Sp, &B::Iroiro5_4_Sp},
     &B::Iroiro5_In,
     &MoveManager::t1open,
     &SOUND::PUSH1,
     {0, 0, 0, 0}},
    {&B::Iroiro6_Go,
     {&B::Iroiro6_1_Sp, &B::Iroiro6_2_Sp, &B::Iroiro6_3_Sp, &B::Iroiro6_4_Sp},
     &B::Iroiro6_In,
     &MoveManager::t1open,
     &SOUND::PUSH1,
     {0, 0, 0, 0}},
};

// Locks count from 1 and rows from 0: number 2 gives all[1], the Iroiro2 row.
const B::ColourLock& ButtonPassManager::colourLock(int number) {
    return ColourLock::all[number - 1];
}

void ButtonPassManager::turnColourDial(const ColourLock& c, int dial) {
    std::vector<std::int32_t>& values = this->*c.values;
    // The sign is tested before the cast, which would turn -1 into a huge index. A refused press
    // changes no value and makes no sound.
    if (opened(c.openFlag) || dial < 0 || static_cast<std::size_t>(dial) >= values.size()) return;
    // All dials use the length of the first face list, whichever dial was turned.
    values[dial] = locks::turned(values[dial], (this->*c.faces[0]).size());
    // Tested after the turn: Iroiro2 reports when its first three values are 1, 2, 4. A miss
    // leaves buttonNo alone, keeping what another lock put there.
    if (c.target.reachedBy(values)) buttonNo = locks::kSolved;
    play(c.effect);
    // Has to come after the turn to show the new face.
    drawColourDials(c);
}

void ButtonPassManager::drawColourDials(const ColourLock& c) {
    const std::vector<platform::SceneObject*>& dials = this->*c.dials;
    const std::vector<std::int32_t>& values = this->*c.values;
    // The shortest length wins: a target of two draws dials 0 and 1. As no target is longer than
    // four, faces[j] stays within its array.
    for (std::size_t j = 0; j < c.target.size() && j < dials.size() && j < values.size(); ++j)
        locks::showFace(dials[j], this->*c.faces[j], values[j]);
}

}  // namespace game
