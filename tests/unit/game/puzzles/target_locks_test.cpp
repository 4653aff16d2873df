// The locks that complete on a target state (cycling dials, switch rows, colour dials): each one
// reaches buttonNo 1 by its solution, on the last press and not before; a wrong setting leaves 0; an
// opened lock takes no press at all.
#include "LockFixture.h"

namespace locktest {
namespace {

using Presses = std::vector<std::pair<std::string, int>>;  // handler, how many times

// One lock that completes on a state rather than on an order. Its handlers may be pressed in a
// different sequence in play; the lists here fix one sequence so that the completing press is
// known.
struct TargetLock {
    const char* controls;  // the lock's object list
    // Four entries name t1open: Tentou4, Iroiro1, Iroiro5 and Iroiro6.
    std::int32_t game::MoveManager::*openFlag;
    const char* sound;
    Presses solution;  // completes on its very last press
    // Must not pass through the solution on the way, because a completion is not undone by turning
    // further and buttonNo would stay 1.
    Presses wrong;
};

// Dials start at 0, so the number of presses is the face reached: Change1 opens at faces 8, 1, 4.
// A control missing from a solution stays at its start, as dial 3 of Change2 and dial 3 of Change4
// do. Most wrong settings use the right faces on the wrong dials, which catches a test that mixes
// up its dials. For Iroiro5, five presses take dial 4 through 1, 2, 3, 4 and back to 0, although
// its own list has seven faces.
const TargetLock kTargetLocks[] = {
    {"Change1_Go",
     &game::MoveManager::t2open,
     "PUSH1",
     {{"APush_Change1_1", 8}, {"APush_Change1_2", 1}, {"APush_Change1_3", 4}},
     {{"APush_Change1_1", 4}, {"APush_Change1_2", 1}, {"APush_Change1_3", 8}}},
    {"Change2_Go",
     &game::MoveManager::t11open,
     "PUSH1",
     {{"APush_Change2_1", 2}, {"APush_Change2_2", 3}, {"APush_Change2_4", 1}},
     {{"APush_Change2_1", 3}, {"APush_Change2_2", 2}, {"APush_Change2_4", 1}}},
    {"Change3_Go",
     &game::MoveManager::t16open,
     "KI",
     {{"AAPush_Change3_1", 1}, {"AAPush_Change3_2", 6}, {"AAPush_Change3_3", 8}, {"AAPush_Change3_4", 9}},
     {{"AAPush_Change3_1", 9}, {"AAPush_Change3_2", 8}, {"AAPush_Change3_3", 6}, {"AAPush_Change3_4", 1}}},
    {"Change4_Go",
     &game::MoveManager::t20open,
     "PUSH1",
     {{"AAPush_Change4_1", 2},
      {"AAPush_Change4_2", 1},
      {"AAPush_Change4_4", 1},
      {"AAPush_Change4_5", 2},
      {"AAPush_Change4_6", 1}},
     {{"AAPush_Change4_1", 2},
      {"AAPush_Change4_2", 1},
      {"AAPush_Change4_3", 1},
      {"AAPush_Change4_4", 1},
      {"AAPush_Change4_5", 2},
      {"AAPush_Change4_6", 1}}},
    {"Change5_Go",
     &game::MoveManager::t22open,
     "KI",
     {{"AAPush_Change5_1", 3}, {"AAPush_Change5_2", 2}, {"AAPush_Change5_3", 1}},
     {{"AAPush_Change5_1", 1}, {"AAPush_Change5_2", 2}, {"AAPush_Change5_3", 3}}},
    {"Tentou1_Go",
     &game::MoveManager::t8open,
     "KI",
     {{"APush_Tentou1_2", 1}, {"APush_Tentou1_3", 1}, {"APush_Tentou1_5", 1}},
     {{"APush_Tentou1_1", 1}, {"APush_Tentou1_3", 1}, {"APush_Tentou1_5", 1}}},
    {"Tentou2_Go",
     &game::MoveManager::t9open,
     "PUSH1",
     {{"APush_Tentou2_1", 1}, {"APush_Tentou2_2", 1}, {"APush_Tentou2_6", 1}},
     {{"APush_Tentou2_1", 1}, {"APush_Tentou2_2", 1}, {"APush_Tentou2_5", 1}}},
    {"Tentou3_Go",
     &game::MoveManager::t13open,
     "KI",
     {{"APush_Tentou3_1", 1},
      {"APush_Tentou3_2", 1},
      {"APush_Tentou3_3", 1},
      {"APush_Tentou3_5", 1},
      {"APush_Tentou3_8", 1}},
     {{"APush_Tentou3_1", 1},
      {"APush_Tentou3_2", 1},
      {"APush_Tentou3_3", 1},
      {"APush_Tentou3_5", 1},
      {"APush_Tentou3_7", 1}}},
    // Its target is the starting state: it takes a press there and back.
    {"Tentou4_Go",
     &game::MoveManager::t1open,
     "PUSH1",
     {{"Push_Tentou4_1", 2}},
     {{"Push_Tentou4_1", 1}, {"Push_Tentou4_2", 1}}},
    // Iroiro1 tests only dials 1 and 2.
    {"Iroiro1_Go",
     &game::MoveManager::t1open,
     "PUSH1",
     {{"Push_Iroiro1_1", 2}, {"Push_Iroiro1_2", 3}},
     {{"Push_Iroiro1_1", 3}, {"Push_Iroiro1_2", 2}}},
    {"Iroiro2_Go",
     &game::MoveManager::t5open,
     "PUSH1",
     {{"APush_Iroiro2_1", 1}, {"APush_Iroiro2_2", 2}, {"APush_Iroiro2_3", 4}},
     {{"APush_Iroiro2_1", 4}, {"APush_Iroiro2_2", 2}, {"APush_Iroiro2_3", 1}}},
    {"Iroiro3_Go",
     &game::MoveManager::t14open,
     "KI",
     {{"AAPush_Iroiro3_1", 3}, {"AAPush_Iroiro3_2", 1}, {"AAPush_Iroiro3_3", 2}},
     {{"AAPush_Iroiro3_1", 2}, {"AAPush_Iroiro3_2", 1}, {"AAPush_Iroiro3_3", 3}}},
    {"Iroiro4_Go",
     &game::MoveManager::t15open,
     "PUSH1",
     {{"AAPush_Iroiro4_1", 3}, {"AAPush_Iroiro4_2", 2}, {"AAPush_Iroiro4_3", 1}},
     {{"AAPush_Iroiro4_1", 1}, {"AAPush_Iroiro4_2", 2}, {"AAPush_Iroiro4_3", 3}}},
    // All four at 0: a dial turned once round (by the first list's length) brings it back.
    {"Iroiro5_Go",
     &game::MoveManager::t1open,
     "PUSH1",
     {{"Push_Iroiro5_4", kColourFirstFaces}},
     {{"Push_Iroiro5_4", kColourFirstFaces - 1}, {"Push_Iroiro5_1", 1}}},
    {"Iroiro6_Go",
     &game::MoveManager::t1open,
     "PUSH1",
     {{"Push_Iroiro6_3", kColourFirstFaces}},
     {{"Push_Iroiro6_3", kColourFirstFaces - 1}, {"Push_Iroiro6_2", 1}}},
};

int pressCount(const Presses& presses) {
    int n = 0;
    for (const auto& [handler, times] : presses) n += times;
    return n;
}

// What the lock's controls show: sprite and visibility of each.
std::vector<std::pair<std::string, bool>> looks(LockWorld& w, const std::string& list) {
    // Dials change their sprite and switches their visibility, so both are recorded and one
    // comparison serves either kind of lock.
    std::vector<std::pair<std::string, bool>> out;
    for (int j = 1; j <= kControls.at(list); ++j)
        out.emplace_back(w.sprite(control(list, j)), w.shown(control(list, j)));
    return out;
}

// Presses one at a time instead of using the repeat count, so that buttonNo can be checked between
// any two presses.
TEST(TargetLocks, SolutionCompletesOnItsLastPressOnly) {
    for (const TargetLock& lock : kTargetLocks) {
        SCOPED_TRACE(lock.controls);
        LockWorld w;
        const int total = pressCount(lock.solution);
        int done = 0;
        for (const auto& [handler, times] : lock.solution)
            for (int i = 0; i < times; ++i) {
                // Also runs before the first press. That matters for Tentou4, Iroiro5 and Iroiro6,
                // which start in their target state: the state is tested on a press, not at the
                // start.
                EXPECT_EQ(w.buttonNo(), 0) << "completed early, before press " << done + 1 << " of " << total;
                w.press(handler);
                ++done;
            }
        EXPECT_EQ(w.buttonNo(), 1);
        // One effect per press, the completing one included: Change1 gives 8 + 1 + 4 = 13 times
        // PUSH1 and no extra sound for the success.
        EXPECT_EQ(w.sounds(), std::vector<std::string>(total, lock.sound));
    }
}

TEST(TargetLocks, WrongSettingDoesNotComplete) {
    for (const TargetLock& lock : kTargetLocks) {
        SCOPED_TRACE(lock.controls);
        LockWorld w;
        // buttonNo is read only after the last press. Because completion lasts, this also covers
        // the settings passed on the way.
        for (const auto& [handler, times] : lock.wrong) w.press(handler, times);
        EXPECT_EQ(w.buttonNo(), 0);
    }
}

// Plays the full solution, so a lock without its guard would reach 1.
TEST(TargetLocks, OpenedLockIgnoresEveryPress) {
    for (const TargetLock& lock : kTargetLocks) {
        SCOPED_TRACE(lock.controls);
        LockWorld w;
        w.move.*lock.openFlag = 1;
        // Taken after the flag is set but before any press, so only the presses could make a
        // difference.
        const auto before = looks(w, lock.controls);
        for (const auto& [handler, times] : lock.solution) w.press(handler, times);
        EXPECT_EQ(w.buttonNo(), 0);
        // Not enough alone for Tentou4, whose two presses bring back the same look; there the
        // checks on buttonNo and on the sounds decide.
        EXPECT_EQ(looks(w, lock.controls), before);
        EXPECT_TRUE(w.sounds().empty());
    }
}

// The guard tests for "not 0", not for 1.
TEST(TargetLocks, AnyNonZeroOpenFlagGuards) {
    // With 2 in the flag, a guard written as "equals 1" would let the press through and show face
    // 1.
    LockWorld w;
    w.move.t2open = 2;
    w.press("APush_Change1_1");
    EXPECT_EQ(w.sprite("Change1_Go_1"), face("Change1_Sp", 0));
}

TEST(CompletionRegister, ResetHandlersClearIt) {
    // Two handler names with the same effect on the register, so both go through the same steps.
    for (const char* reset : {"AABottunreset", "ButtonNo_Reset"}) {
        SCOPED_TRACE(reset);
        LockWorld w;
        // Solves Change1, so that there is a 1 to clear and dial 1 stands away from its starting
        // face.
        w.press("APush_Change1_1", 8);
        w.press("APush_Change1_2");
        w.press("APush_Change1_3", 4);
        ASSERT_EQ(w.buttonNo(), 1);
        w.press(reset);
        EXPECT_EQ(w.buttonNo(), 0);
        // Only the register: the dials keep their faces.
        EXPECT_EQ(w.sprite("Change1_Go_1"), face("Change1_Sp", 8));
    }
}

// Shows the two sides of sharing buttonNo: an unsolved target lock leaves a foreign value alone,
// and a solved one sets 1 whatever was there.
TEST(CompletionRegister, LeftByAnotherLockWaitsAndIsOverwritten) {
    LockWorld w;
    w.buttonNo() = 5;  // a kite lock left this
    w.press("APush_Change1_1");
    EXPECT_EQ(w.buttonNo(), 5);
    // With the press above this makes 8 on dial 1, completing 8, 1, 4. The result is 1 and not 6,
    // so completion assigns the value rather than adding to the 5.
    w.press("APush_Change1_1", 7);
    w.press("APush_Change1_2");
    w.press("APush_Change1_3", 4);
    EXPECT_EQ(w.buttonNo(), 1);
}

}  // namespace
}  // namespace locktest
