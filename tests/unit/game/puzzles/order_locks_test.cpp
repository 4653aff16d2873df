// The order locks, whose progress is buttonNo itself: kite, plaques, bells, flash panels and
// direction pads. Every rule of each control's table, the values that fall back, and the solved
// orders.
#include "LockFixture.h"

namespace locktest {
namespace {

constexpr int kPictureFrames = 12;  // 0.2 s: a pad takes the next press only after its reset

// One press on its own: with buttonNo at from, the handler must leave it at to.
struct Step {
    const char* handler;
    std::int32_t from, to;
};

// Outside pads 2 and 3, a press that fits the order adds one. A misplaced press falls to 0, except
// on the control that starts the order, where it falls to 1 because it counts as a new first
// press. So ATakoPass_1 takes 5 to 1, but ATakoPass_3 takes 5 to 0. On pads 2 and 3 all four
// directions step from 0 and from 4, and each direction has one row here that falls to 0.
const Step kTransitions[] = {
    // Kite. Button 1 from 1 stays on 1; the design has no value that stays on 2.
    {"ATakoPass_1", 2, 3},
    {"ATakoPass_1", 0, 1},
    {"ATakoPass_1", 1, 1},
    {"ATakoPass_1", 5, 1},
    {"ATakoPass_2", 1, 0},
    {"ATakoPass_2", 4, 0},
    {"ATakoPass_3", 4, 5},
    {"ATakoPass_3", 0, 0},
    {"ATakoPass_3", 3, 0},
    {"ATakoPass_3", 5, 0},
    {"ATakoPass_4", 1, 2},
    {"ATakoPass_4", 3, 4},
    {"ATakoPass_4", 0, 0},
    {"ATakoPass_4", 2, 0},
    {"ATakoPass_4", 4, 0},
    // Plaques.
    {"AEmaPass_1", 4, 5},
    {"AEmaPass_1", 0, 1},
    {"AEmaPass_1", 6, 1},
    {"AEmaPass_2", 1, 2},
    {"AEmaPass_2", 3, 4},
    {"AEmaPass_2", 0, 0},
    {"AEmaPass_2", 2, 0},
    {"AEmaPass_2", 5, 0},
    {"AEmaPass_3", 2, 3},
    {"AEmaPass_3", 5, 6},
    {"AEmaPass_3", 0, 0},
    {"AEmaPass_3", 3, 0},
    {"AEmaPass_3", 6, 0},
    // Bells, and the fourth flash panel, which follows the same tables. 6 is left by another lock.
    {"AAKanePass_1", 0, 1},
    {"AAKanePass_1", 1, 2},
    {"AAKanePass_1", 2, 1},
    {"AAKanePass_1", 3, 1},
    {"AAKanePass_1", 4, 5},
    {"AAKanePass_1", 5, 1},
    {"AAKanePass_1", 6, 1},
    {"AAKanePass_2", 2, 3},
    {"AAKanePass_2", 3, 4},
    {"AAKanePass_2", 4, 0},
    {"AAKanePass_2", 5, 6},
    {"AAKanePass_2", 0, 0},
    {"AAKanePass_2", 1, 0},
    {"AAKanePass_2", 6, 0},
    {"AAPush_Tika4_1", 0, 1},
    {"AAPush_Tika4_1", 1, 2},
    {"AAPush_Tika4_1", 2, 1},
    {"AAPush_Tika4_1", 3, 1},
    {"AAPush_Tika4_1", 4, 5},
    {"AAPush_Tika4_1", 6, 1},
    {"AAPush_Tika4_2", 2, 3},
    {"AAPush_Tika4_2", 3, 4},
    {"AAPush_Tika4_2", 4, 0},
    {"AAPush_Tika4_2", 5, 6},
    {"AAPush_Tika4_2", 1, 0},
    // Flash panels 1 to 3.
    {"APush_Tika1_1", 2, 3},
    {"APush_Tika1_1", 0, 0},
    {"APush_Tika1_1", 3, 0},
    {"APush_Tika1_2", 3, 4},
    {"APush_Tika1_2", 0, 1},
    {"APush_Tika1_2", 4, 1},
    {"APush_Tika1_3", 4, 5},
    {"APush_Tika1_3", 0, 0},
    {"APush_Tika1_3", 5, 0},
    {"APush_Tika1_4", 1, 2},
    {"APush_Tika1_4", 0, 0},
    {"APush_Tika1_4", 2, 0},
    {"APush_Tika2_1", 2, 3},
    {"APush_Tika2_1", 0, 0},
    {"APush_Tika2_2", 3, 4},
    {"APush_Tika2_2", 0, 0},
    {"APush_Tika2_3", 1, 2},
    {"APush_Tika2_3", 2, 0},
    {"APush_Tika2_4", 0, 1},
    {"APush_Tika2_4", 3, 1},
    {"APush_Tika2_4", 5, 1},
    {"APush_Tika2_5", 4, 5},
    {"APush_Tika2_5", 0, 0},
    {"APush_Tika2_5", 5, 0},
    {"AAPush_Tika3_1", 1, 2},
    {"AAPush_Tika3_1", 2, 0},
    {"AAPush_Tika3_1", 3, 4},
    {"AAPush_Tika3_1", 4, 5},
    {"AAPush_Tika3_1", 0, 0},
    {"AAPush_Tika3_1", 5, 0},
    {"AAPush_Tika3_2", 0, 1},
    {"AAPush_Tika3_2", 1, 1},
    {"AAPush_Tika3_2", 2, 3},
    {"AAPush_Tika3_2", 3, 1},
    {"AAPush_Tika3_2", 4, 1},
    {"AAPush_Tika3_2", 5, 6},
    {"AAPush_Tika3_2", 6, 1},
    // Direction pads.
    {"AButton1_1", 2, 3},
    {"AButton1_1", 0, 0},
    {"AButton1_1", 3, 0},
    {"AButtonPass1_2", 1, 2},
    {"AButtonPass1_2", 2, 0},
    {"AButtonPass1_3", 3, 4},
    {"AButtonPass1_3", 4, 0},
    {"AButtonPass1_4", 0, 1},
    {"AButtonPass1_4", 4, 1},
    {"ButtonPass2_1", 0, 1},
    {"ButtonPass2_1", 4, 5},
    {"ButtonPass2_1", 3, 0},
    {"ButtonPass2_2", 0, 1},
    {"ButtonPass2_2", 4, 5},
    {"ButtonPass2_2", 1, 0},
    {"ButtonPass2_3", 0, 1},
    {"ButtonPass2_3", 4, 5},
    {"ButtonPass2_3", 5, 0},
    {"ButtonPass2_4", 0, 1},
    {"ButtonPass2_4", 4, 5},
    {"ButtonPass2_4", 2, 0},
    {"ButtonPass3_1", 0, 1},
    {"ButtonPass3_1", 4, 5},
    {"ButtonPass3_1", 3, 0},
    {"ButtonPass3_2", 0, 1},
    {"ButtonPass3_2", 4, 5},
    {"ButtonPass3_2", 1, 0},
    {"ButtonPass3_3", 0, 1},
    {"ButtonPass3_3", 4, 5},
    {"ButtonPass3_3", 5, 0},
    {"ButtonPass3_4", 0, 1},
    {"ButtonPass3_4", 4, 5},
    {"ButtonPass3_4", 2, 0},
};

// Writes the starting value straight into buttonNo, so each rule is tested without playing the
// order that leads to it. This also reaches values that the lock's own order does not leave, such
// as 6 for a bell.
TEST(OrderLocks, EveryControlFollowsItsTable) {
    for (const Step& step : kTransitions) {
        SCOPED_TRACE(std::string(step.handler) + " from " + std::to_string(step.from));
        // A new world per row matters for the pads: one still showing its pressed picture would
        // ignore the next row's press.
        LockWorld w;
        w.buttonNo() = step.from;
        w.press(step.handler);
        EXPECT_EQ(w.buttonNo(), step.to);
    }
}

// A series of presses played from the start, where Step checks a single rule.
struct Order {
    const char* what;
    std::vector<const char*> presses;  // from buttonNo 0
    std::int32_t end;
};

// The kite order 1, 4, 1, 4, 3 counts 1, 2, 3, 4, 5. With the slip, the second 4 in a row finds
// buttonNo at 4 and drops it to 0, so all five presses are needed again. Bells 1, 1, 2, 2, 1, 2
// count from 1 to 6: the same bell is right twice running because its table steps from both 0 and
// 1. Pad 1 with direction 2 twice goes 1, 2, 0.
const Order kOrders[] = {
    {"kite", {"ATakoPass_1", "ATakoPass_4", "ATakoPass_1", "ATakoPass_4", "ATakoPass_3"}, 5},
    {"kite, a slip on the fifth press",
     {"ATakoPass_1", "ATakoPass_4", "ATakoPass_1", "ATakoPass_4", "ATakoPass_4", "ATakoPass_1", "ATakoPass_4",
      "ATakoPass_1", "ATakoPass_4", "ATakoPass_3"},
     5},
    {"plaques", {"AEmaPass_1", "AEmaPass_2", "AEmaPass_3", "AEmaPass_2", "AEmaPass_1", "AEmaPass_3"}, 6},
    {"bells",
     {"AAKanePass_1", "AAKanePass_1", "AAKanePass_2", "AAKanePass_2", "AAKanePass_1", "AAKanePass_2"},
     6},
    {"flash panel 1",
     {"APush_Tika1_2", "APush_Tika1_4", "APush_Tika1_1", "APush_Tika1_2", "APush_Tika1_3"},
     5},
    {"flash panel 2",
     {"APush_Tika2_4", "APush_Tika2_3", "APush_Tika2_1", "APush_Tika2_2", "APush_Tika2_5"},
     5},
    {"flash panel 3",
     {"AAPush_Tika3_2", "AAPush_Tika3_1", "AAPush_Tika3_2", "AAPush_Tika3_1", "AAPush_Tika3_1",
      "AAPush_Tika3_2"},
     6},
    {"flash panel 4",
     {"AAPush_Tika4_1", "AAPush_Tika4_1", "AAPush_Tika4_2", "AAPush_Tika4_2", "AAPush_Tika4_1",
      "AAPush_Tika4_2"},
     6},
    {"pad 1", {"AButtonPass1_4", "AButtonPass1_2", "AButton1_1", "AButtonPass1_3"}, 4},
    // The second press of 2 comes from 2, not from 1.
    {"pad 1, direction 2 twice", {"AButtonPass1_4", "AButtonPass1_2", "AButtonPass1_2"}, 0},
    // The pad's value then stays until a further press.
    {"pad 2", {"ButtonPass2_3"}, 1},
};

TEST(OrderLocks, SolvedOrders) {
    for (const Order& order : kOrders) {
        SCOPED_TRACE(order.what);
        LockWorld w;
        for (const char* handler : order.presses) {
            w.press(handler);
            // Lets the pressed picture run out. Without the wait, pad 1 would ignore everything
            // after its first press and its order would end at 1, not 4. The other locks do not
            // need it, but waiting does not change their count.
            w.frames(kPictureFrames);
        }
        EXPECT_EQ(w.buttonNo(), order.end);
    }
}

// The kite beeps on every press; plaques and bells sound through their swing animations instead.
TEST(OrderLocks, OnlyTheKiteSoundsHere) {
    // From 0 these presses give 1, 0, 0, 0, so the kite sounds for wrong presses as well as right
    // ones.
    LockWorld w;
    w.press("ATakoPass_1");
    w.press("ATakoPass_2");
    w.press("ATakoPass_3");
    w.press("ATakoPass_4");
    EXPECT_EQ(w.sounds(), std::vector<std::string>(4, "PUSH2"));
    for (const char* silent : {"AEmaPass_1", "AEmaPass_2", "AEmaPass_3", "AAKanePass_1", "AAKanePass_2"})
        w.press(silent);
    // The earlier sounds() call already took the kite's four effects, so anything found here would
    // come from the plaques or bells.
    EXPECT_TRUE(w.sounds().empty());
}

// No guard: they keep stepping once their locks are open (the openers refuse instead).
TEST(OrderLocks, StageLocksIgnoreOpenFlags) {
    // All three flags are set together, so each press below is made with its lock already open.
    LockWorld w;
    w.move.t12open = w.move.t21open = w.move.t23open = 1;
    w.press("ATakoPass_1");
    EXPECT_EQ(w.buttonNo(), 1);
    // Goes on from the 1 that the kite left: the register is shared, and the plaque's own rule
    // takes 1 to 2.
    w.press("AEmaPass_2");
    EXPECT_EQ(w.buttonNo(), 2);
    // From 2 the first bell restarts at 1. An ignored press would leave 2, so this step is visible
    // as well.
    w.press("AAKanePass_1");
    EXPECT_EQ(w.buttonNo(), 1);
}

}  // namespace
}  // namespace locktest
