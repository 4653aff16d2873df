// The scenery loops that Play starts: kites, cloud, circles with their season words, and snow.
#include "StageFixture.h"

namespace stagetest {
namespace {

// Expected place and scale of a kite at t seconds after Play. Only x and y are listed, and z is
// not checked.
struct Pose {
    double t;
    float x, y;
    float scaleX, scaleY;
};

// One cycle is a 0.8 s wait, five straight steps of 1 s each, a hold until 6.6, then 0.5 s each to
// squash, carry back and unfold: 8.1 s in all. The steps are linear, so one frame after the wait
// the kite has risen 20/60.
TEST(FifthKites, PathRunsUpRightUpRightDownAndCyclesEvery8Point1Seconds) {
    StageWorld w;
    w.fifth().Play();
    const float x0 = kKiteX, y0 = kKiteY, s0 = kKiteScale;
    // The squash starts from the scene's scale of 0.8 and heads for x 0, y 1, so half way, at
    // 6.85, x is 0.4 and y is 0.9. Unfolding ends at 1 and not at 0.8, which is why the rows from
    // 8.1 on expect full size: the scene's scale is seen in the first cycle only. Later rows
    // repeat earlier ones plus 8.1, such as 15.7 = 7.6 + 8.1.
    const Pose kite1[] = {
        {0.8, x0, y0, s0, s0},  // the first step waits 0.8 s
        {seconds(0.8, 1), x0, static_cast<float>(y0 + 20 * kF), s0, s0},
        {1.8, x0, y0 + 20, s0, s0},
        {2.8, x0 + 20, y0 + 20, s0, s0},
        {3.8, x0 + 20, y0 + 40, s0, s0},
        {4.8, x0 + 40, y0 + 40, s0, s0},
        {5.8, x0 + 40, y0 + 20, s0, s0},
        {6.6, x0 + 40, y0 + 20, s0, s0},  // the scene's scale holds until the squash begins
        {6.85, x0 + 40, y0 + 20, s0 / 2, (s0 + 1) / 2},
        {7.1, x0 + 40, y0 + 20, 0, 1},
        {7.35, x0 + 20, y0 + 10, 0, 1},  // carried back while squashed
        {7.6, x0, y0, 0, 1},
        {7.85, x0, y0, 0.5f, 1},
        {8.1, x0, y0, 1, 1},
        {8.9, x0, y0, 1, 1},
        {9.9, x0, y0 + 20, 1, 1},
        {15.7, x0, y0, 0, 1},
        {16.2, x0, y0, 1, 1},
        {23.8, x0, y0, 0, 1},
    };
    // A single stage runs through the whole table, so rows must stay in order of time.
    for (const Pose& p : kite1) {
        w.at(p.t);
        const Vec3 pos = w.position("Kite1"), sc = w.scale("Kite1");
        EXPECT_NEAR(pos.x, p.x, 1e-3) << "t " << p.t;
        EXPECT_NEAR(pos.y, p.y, 1e-3) << "t " << p.t;
        EXPECT_NEAR(sc.x, p.scaleX, 1e-4) << "t " << p.t;
        EXPECT_NEAR(sc.y, p.scaleY, 1e-4) << "t " << p.t;
    }
}

// Steps are 50 up and 60 across instead of 20 and 20. After five steps the kite is 120 right and
// 50 up, so half way through the carry back, at 7.35, it is at 60 and 25. The row at 15.7 is one
// cycle after 7.6 and shows that no offset builds up.
TEST(FifthKites, SecondKiteTravelsFartherOnTheSameTiming) {
    StageWorld w;
    w.fifth().Play();
    const struct {
        double t;
        float x, y;
    } kite2[] = {
        {1.8, kKite2X, kKite2Y + 50},
        {4.8, kKite2X + 120, kKite2Y + 100},
        {5.8, kKite2X + 120, kKite2Y + 50},
        {7.35, kKite2X + 60, kKite2Y + 25},
        {7.6, kKite2X, kKite2Y},
        {15.7, kKite2X, kKite2Y},
    };
    for (const auto& p : kite2) {
        w.at(p.t);
        EXPECT_NEAR(w.position("Kite2").x, p.x, 1e-3) << "t " << p.t;
        EXPECT_NEAR(w.position("Kite2").y, p.y, 1e-3) << "t " << p.t;
    }
}

// Each leg lasts 1 s. Out-quad has covered 0.75 of the way at half time, so kite 1 is at -7.5 at
// 0.5. It is at -7.5 again at 1.5 because the way back runs the same curve in reverse; a fresh
// out-quad would give -2.5. In-out quad is at its middle at half time, which puts kite 2 at 0
// between 5 and -5. The row at 100.5 is fifty 2 s cycles after the first.
TEST(FifthKites, SwayAboutTheirRestingAngleOnDifferentCurves) {
    StageWorld w;
    w.fifth().Play();
    // Kite 1: out-quad, kite 2: in-out quad from its scene angle of 5 degrees; both back and forth.
    const struct {
        double t, kite1, kite2;
    } sway[] = {
        {0.5, -7.5, 0}, {1.0, -10, -5}, {1.5, -7.5, 0}, {2.0, 0, 5}, {3.0, -10, -5}, {100.5, -7.5, 0},
    };
    for (const auto& s : sway) {
        w.at(s.t);
        EXPECT_NEAR(w.rotation("Kite1"), s.kite1, 1e-3) << "t " << s.t;
        EXPECT_NEAR(w.rotation("Kite2"), s.kite2, 1e-3) << "t " << s.t;
    }
}

// The cloud moves linearly from 100 to -278, a way of 378, so at 4 s it is at -89. One frame
// before the end it still lacks 1/480 of the way, and the frame at 8 s already shows it back at
// the start.
TEST(FifthCloud, DriftsLeftAndRestartsFromWhereItWasEveryEightSeconds) {
    StageWorld w;
    w.fifth().Play();
    const struct {
        double t;
        float x;
    } cloud[] = {{4, (kCloudX - 278) / 2},
                 {seconds(8, -1), -278 + 378 * float(kF / 8)},
                 {8, kCloudX},
                 {12, (kCloudX - 278) / 2}};
    for (const auto& c : cloud) {
        w.at(c.t);
        EXPECT_NEAR(w.position("Cloud").x, c.x, 1e-3) << "t " << c.t;
        EXPECT_NEAR(w.position("Cloud").y, 200, 1e-3);
    }
}

TEST(FifthCircles, SeasonWordsChangeAsEachOutwardStepBegins) {
    StageWorld w;
    w.fifth().Play();
    const struct {
        double t;
        const char* word;
    } words[] = {
        {0, "春"},
        {seconds(3.1, -1), "春"},
        {3.1, "夏"},
        {seconds(6.2, -1), "夏"},
        {6.2, "秋"},
        {9.3, "冬"},
        {seconds(12.4, -1), "冬"},
        {12.4, "春"},
        {15.5, "夏"},
    };
    for (const auto& c : words) {
        w.at(c.t);
        EXPECT_EQ(w.text("Word"), c.word) << "t " << c.t;
        EXPECT_EQ(w.text("WordMini"), c.word) << "t " << c.t;
    }
}

// Each 3.1 s step waits 0.6 s, goes out in 0.5 s, holds 1.5 s and returns in 0.5 s. The small
// circle is no scaled copy of the large one: in the third step, at 7.3, the large one is 280 down
// while the small one has gone up from 17 to 58.
TEST(FifthCircles, LargeAndSmallCircleFollowTheirOwnPathsOnOneTiming) {
    StageWorld w;
    w.fifth().Play();
    const struct {
        double t;
        float x, y, miniX, miniY;
    } path[] = {
        {0.6, 0, 0, 57, 17},    {0.85, 0, 140, 57, 42}, {1.1, 0, 280, 57, 67},   {2.6, 0, 280, 57, 67},
        {3.1, 0, 0, 57, 17},    {4.2, -280, 0, 10, 17}, {6.2, 0, 0, 57, 17},     {6.8, 0, 0, 57, 17},
        {7.3, 0, -280, 57, 58}, {9.3, 0, 0, 57, 17},    {10.4, 280, 0, 108, 17}, {12.4, 0, 0, 57, 17},
        {13.5, 0, 280, 57, 67},
    };
    for (const auto& p : path) {
        w.at(p.t);
        EXPECT_NEAR(w.position("Circle").x, p.x, 1e-3) << "t " << p.t;
        EXPECT_NEAR(w.position("Circle").y, p.y, 1e-3) << "t " << p.t;
        EXPECT_NEAR(w.position("CircleMini").x, p.miniX, 1e-3) << "t " << p.t;
        EXPECT_NEAR(w.position("CircleMini").y, p.miniY, 1e-3) << "t " << p.t;
    }
}

// Each zero-length step (placing the piece, restoring its alpha) takes one frame, so the cycle is
// 10.8 s plus six frames.
TEST(FifthSnow, FallsSixTimesACycleWithOneFramePerPlacement) {
    StageWorld w;
    w.fifth().Play();
    // The frame counts grow by one with each placement, from one frame at the first to six at the
    // sixth. The next cycle begins at 10.8 s plus 6/60, which is 10.9, so its first placement
    // shows at 10.9 plus one frame and its fall ends at 10.9 + 1.8 plus one frame, the 12.7 row.
    const struct {
        double t;
        float x, y, alpha;
    } snow[] = {
        {seconds(0, 1), -110, 300, 1},    {seconds(1.5, 1), -110, 300, 1},
        {seconds(1.65, 1), -110, 195, 1}, {seconds(1.8, 1), -110, 90, 1},
        {seconds(2.0, 1), -110, 90, 1},   {seconds(2.5, 1), -110, 90, 0.25f},
        {seconds(3.0, 1), -110, 90, 0},   {seconds(3.0, 2), 100, 300, 1},
        {seconds(3.4, 2), 100, 20, 1},    {seconds(4.6, 3), 87, 300, 1},
        {seconds(6.1, 4), -130, 300, 1},  {seconds(7.7, 5), -4, 300, 1},
        {seconds(9.2, 6), -9, 300, 1},    {seconds(9.6, 6), -9, 24, 1},
        {seconds(10.9), -9, 24, 0},       {seconds(10.9, 1), -110, 300, 1},
        {seconds(12.4, 1), -110, 300, 1}, {seconds(12.7, 1), -110, 90, 1},
    };
    for (const auto& s : snow) {
        w.at(s.t);
        const Vec3 p = w.position("Snow");
        EXPECT_NEAR(p.x, s.x, 1e-3) << "t " << s.t;
        EXPECT_NEAR(p.y, s.y, 1e-3) << "t " << s.t;
        EXPECT_NEAR(w.alpha("Snow"), s.alpha, 1e-4) << "t " << s.t;
    }
}

}  // namespace
}  // namespace stagetest
