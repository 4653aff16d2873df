// The clue cycles (lantern swings and colour lamps) and the swipe hint.
#include "StageFixture.h"

namespace stagetest {
namespace {

// Left, left, right, right, left, right, 2.2 s apart, then a 1.5 s pause: a 14.5 s cycle.
TEST(FifthLantern, SwingsSpellTheBellOrderAndBothHalvesMoveAsOne) {
    StageWorld w;
    w.fifth().Play();
    const struct {
        double t, degrees;
    } swings[] = {
        {0.5, -10}, {1.0, -20}, {2.0, 0},   {2.2, 0},  {3.2, -20}, {4.2, 0},    {5.4, 20},   {6.4, 0},
        {7.6, 20},  {9.8, -20}, {12.0, 20}, {13.0, 0}, {14.5, 0},  {15.5, -20}, {17.7, -20}, {19.9, 20},
    };
    for (const auto& s : swings) {
        w.at(s.t);
        EXPECT_NEAR(w.rotation("Lantern"), s.degrees, 1e-3) << "t " << s.t;
    }
    // The copy matches at every frame.
    w.mark();
    for (int k = 0; k < 900; ++k) {
        w.frame();
        ASSERT_NEAR(w.rotation("LanternCopy"), w.rotation("Lantern"), 1e-9) << "frame " << k;
    }
}

TEST(FifthColourLamps, ShowThePlaqueOrderThenPauseOnEntryZero) {
    StageWorld w;
    w.fifth().Play();
    const auto& sp = w.fifth().Iro_Sp;
    const struct {
        double t;
        int entry;
    } steps[] = {
        {0, 1},    {seconds(1.5, -1), 1},
        {1.5, 2},  {3.0, 3},
        {4.5, 2},  {6.0, 1},
        {7.5, 3},  {seconds(9.0, -1), 3},
        {9.0, 0},  {seconds(12.0, -1), 0},
        {12.0, 1}, {13.5, 2},
        {21.0, 0}, {24.0, 1},
    };
    for (const auto& s : steps) {
        w.at(s.t);
        for (const char* lamp : {"Lamp1", "Lamp2", "Lamp3"})
            EXPECT_EQ(w.sprite(lamp), sp[s.entry]) << "t " << s.t;
    }
}

TEST(FifthSwipeHint, TurnsOutAndBackForEver) {
    StageWorld w;
    w.fifth().Play();
    const struct {
        double t, degrees;
    } turns[] = {{0.5, -10}, {1.0, -20}, {1.5, -10}, {2.0, 0}, {3.0, -20}, {60.0, 0}};
    for (const auto& s : turns) {
        w.at(s.t);
        EXPECT_NEAR(w.rotation("Swipe"), s.degrees, 1e-3) << "t " << s.t;
    }
}

}  // namespace
}  // namespace stagetest
