// The tap animations: dice, votive plaques and the bell.
#include "StageFixture.h"

namespace stagetest {
namespace {

// Faces lie 35.6 apart, from 135 for face 0 to -43 for face 5. The slide is linear over 0.2 s, so
// from 135 it passes 117.2 half way and ends at 99.4. Face 5 goes back across the whole strip in
// the same time, through 46.
TEST(FifthDice, ATapSlidesTheStripOneFaceOnOrBackToTheFirst) {
    const struct {
        const char* what;
        int die;
        std::int32_t value;
        float stripX;
        float halfWay, end;
        std::int32_t after;
    } cases[] = {
        {"from face 0", 0, 0, 135, 117.2f, 99.4f, 1},
        {"from face 3", 2, 3, 28.2f, 10.4f, -7.4f, 4},
        {"from face 5 back to 0", 3, 5, -43, 46, 135, 0},
    };
    for (const auto& c : cases) {
        StageWorld w;
        game::Fifth& f = w.fifth();
        // The value and the strip's x are set by hand and must agree: face 3 belongs at 135 - 3 *
        // 35.6 = 28.2. The index counts from 0 and the object names from 1, so die 2 is Die3.
        f.Dice_In[c.die] = c.value;
        w.object("Die" + std::to_string(c.die + 1)).position.x = c.stripX;
        const std::string strip = "Die" + std::to_string(c.die + 1);
        w.runtime->call(f, "Dice" + std::to_string(c.die + 1));
        // The value changes in the call itself, before the strip has moved.
        EXPECT_EQ(f.Dice_In[c.die], c.after) << c.what;
        EXPECT_TRUE(w.shown("DiceCover")) << c.what;
        EXPECT_EQ(w.playTimes("se/ki"), (std::vector<double>{0})) << c.what;
        w.at(0.1);
        EXPECT_NEAR(w.position(strip).x, c.halfWay, 1e-3) << c.what;
        w.at(seconds(0.2, -1));
        EXPECT_TRUE(w.shown("DiceCover")) << c.what;
        w.at(0.2);
        EXPECT_NEAR(w.position(strip).x, c.end, 1e-3) << c.what;
        EXPECT_FALSE(w.shown("DiceCover")) << c.what;
        // Comparing the whole list also shows that a tap leaves the other five dice at 0.
        std::vector<std::int32_t> others(6, 0);
        others[c.die] = c.after;
        EXPECT_EQ(f.Dice_In, others) << c.what;
    }
}

// Taps go through the button, so each needs the cover gone. A slide is checked 0.2 s and one frame
// after its tap, which is still ahead of the next tap at 0.25 s.
TEST(FifthDice, SixTapsGoRoundAllFacesAndBack) {
    StageWorld w;
    const float faces[] = {99.4f, 63.8f, 28.2f, -7.4f, -43, 135};
    for (int tap = 0; tap < 6; ++tap) {
        w.at(0.25 * tap);
        ASSERT_TRUE(w.press("DieButton2")) << "tap " << tap;
        w.at(seconds(0.25 * tap + 0.2, 1));  // the press ran the frame that took the tap
        EXPECT_NEAR(w.position("Die2").x, faces[tap], 1e-3) << "tap " << tap;
        EXPECT_EQ(w.fifth().Dice_In[1], (tap + 1) % 6) << "tap " << tap;
    }
    EXPECT_EQ(w.playTimes("se/ki").size(), 6u);
}

// The cover is what keeps a strip's place in step with its value.
TEST(FifthDice, TapsWhileAStripSlidesDoNotReachAnyDie) {
    // The mark comes after the press because the press itself runs a frame, and the slide is timed
    // from there. One cover lies over all six buttons, so a slide of die 3 blocks die 5 too.
    StageWorld w;
    ASSERT_TRUE(w.press("DieButton3"));
    w.mark();
    EXPECT_FALSE(w.press("DieButton3"));
    EXPECT_FALSE(w.press("DieButton5"));
    w.at(seconds(0.2, -1));
    EXPECT_FALSE(w.press("DieButton3"));
    w.at(0.2);
    EXPECT_TRUE(w.press("DieButton3"));
    // Only the first and last presses count, so die 3 has moved on two faces and die 5 none.
    EXPECT_EQ(w.fifth().Dice_In, (std::vector<std::int32_t>{0, 0, 2, 0, 0, 0}));
}

// Both legs are linear, 0.2 s each. The cover must still be there one frame before 0.4 and gone at
// 0.4; a callback after each leg would lift it at 0.2.
TEST(FifthPlaques, KnockThenTurnOutAndBackWithOneCallbackAtTheEnd) {
    StageWorld w;
    w.fifth().Ema2();
    EXPECT_EQ(w.playTimes("se/ki"), (std::vector<double>{0}));
    EXPECT_TRUE(w.shown("PlaqueCover"));
    const struct { double t, degrees; } turns[] = {{0.1, -10}, {0.2, -20}, {0.3, -10}, {0.4, 0}};
    for (const auto& s : turns) {
        w.at(seconds(s.t, -1));
        EXPECT_TRUE(w.shown("PlaqueCover")) << "before " << s.t;  // one callback, after both legs
        w.at(s.t);
        EXPECT_NEAR(w.rotation("Plaque2"), s.degrees, 1e-3) << "t " << s.t;
        EXPECT_EQ(w.shown("PlaqueCover"), s.t < 0.4) << "t " << s.t;
    }
    EXPECT_EQ(w.rotation("Plaque1"), 0);
    EXPECT_EQ(w.rotation("Plaque3"), 0);
}

TEST(FifthBell, StrikeFromEitherSideSoundsAt0Point4AndLeavesStrikerAndBellAtRest) {
    const struct {
        const char* op;
        const char* striker;
        const char* idle;
        double sign;
    } sides[] = {{"Kane_L", "StrikerLeft", "StrikerRight", 1}, {"Kane_R", "StrikerRight", "StrikerLeft", -1}};
    const struct {
        double t, striker, bell;
        bool covered;
    } timeline[] = {
        {0.4, 6.44, 0, true},
        {0.45, 6.72, 0.2, true},
        {0.5, 6.44, 0.8, true},
        {0.9, 0, 10, true},
        {seconds(1.4, -1), 0, 80 * kF * kF, true},
        {1.4, 0, 0, false},
    };
    for (const auto& side : sides) {
        StageWorld w;
        w.runtime->call(w.fifth(), side.op);
        EXPECT_TRUE(w.shown("BellCover"));
        w.at(seconds(0.4, -1));
        EXPECT_TRUE(w.playTimes("se/kane").empty()) << side.op;
        for (const auto& s : timeline) {
            w.at(s.t);
            // The striker's rest at 0.9 is held to a tighter tolerance, since a small remainder
            // would add up over repeated strikes.
            EXPECT_NEAR(w.rotation(side.striker), side.sign * s.striker, s.t == 0.9 ? 1e-6 : 1e-3)
                << side.op << " t " << s.t;
            EXPECT_NEAR(w.rotation("Bell"), side.sign * s.bell, 1e-3) << side.op << " t " << s.t;
            EXPECT_EQ(w.shown("BellCover"), s.covered) << side.op << " t " << s.t;
        }
        EXPECT_EQ(w.playTimes("se/kane"), (std::vector<double>{0.4})) << side.op;
        EXPECT_EQ(w.rotation(side.idle), 0) << side.op;
    }
}

// Direct calls are not held back by the cover, so the 1.5 s spacing is what lets each 1.4 s strike
// finish before the next. The last starts at 13.5 and ends at 14.9, ahead of the check at 16.
TEST(FifthBell, TenStrikesInARowLeaveEverythingAtRest) {
    StageWorld w;
    for (int i = 0; i < 10; ++i) {
        w.at(1.5 * i);
        if (i % 2 == 0)
            w.fifth().Kane_L();
        else
            w.fifth().Kane_R();
    }
    w.at(16);
    EXPECT_NEAR(w.rotation("StrikerLeft"), 0, 1e-6);
    EXPECT_NEAR(w.rotation("StrikerRight"), 0, 1e-6);
    EXPECT_NEAR(w.rotation("Bell"), 0, 1e-6);
    EXPECT_EQ(w.playTimes("se/kane").size(), 10u);
}

}  // namespace
}  // namespace stagetest
