// The second-half pick-up, the correct marks and the speech bubble.
#include "StageFixture.h"

namespace stagetest {
namespace {

TEST(FifthItem, WaitsTwoSecondsThenFliesSpinningAndSoundsOnLanding) {
    StageWorld w;
    w.at(5);  // hidden since the scene started: nothing runs
    EXPECT_TRUE(w.playTimes("se/get").empty());
    EXPECT_EQ(w.position("PickUp"), (Vec3{kPickUpX, kPickUpY, 0}));

    w.showInNextFrame("PickUp");
    w.mark();
    const struct {
        double t;
        float x, y;
        double turned;
    } flight[] = {
        {1.0, kPickUpX, kPickUpY, 0},
        {2.0, kPickUpX, kPickUpY, 0},
        {2.5, kPickUpX / 2, kPickUpY / 2, 900},
        {seconds(3, -1), kPickUpX / 60, kPickUpY / 60, 1800 - 30},
        {3.0, 0, 0, 1800},
    };
    for (const auto& f : flight) {
        w.at(f.t);
        EXPECT_NEAR(w.position("PickUp").x, f.x, 1e-3) << "t " << f.t;
        EXPECT_NEAR(w.position("PickUp").y, f.y, 1e-3) << "t " << f.t;
        EXPECT_NEAR(w.rotation("PickUp"), 30 + f.turned, 1e-3) << "t " << f.t;
    }
    EXPECT_EQ(w.playTimes("se/get"), (std::vector<double>{3.0}));

    // Shown again later, it starts nothing.
    w.object("PickUp").setActive(false);
    w.at(4);
    w.showInNextFrame("PickUp");
    w.at(10);
    EXPECT_EQ(w.playTimes("se/get").size(), 1u);
    EXPECT_EQ(w.position("PickUp"), (Vec3{0, 0, 0}));
}

// The scene's first five seconds are quiet: a mark whose grow ends then makes no sound.
TEST(Hanamaru, SoundsOnlyWhenItsGrowEndsAfterTheQuietWindow) {
    StageWorld w;  // measured from the scene's first frame
    w.at(0.25);
    EXPECT_NEAR(w.scale("MarkAtStart").x, 0.6f, 1e-4);
    w.at(0.5);
    EXPECT_EQ(w.scale("MarkAtStart"), (Vec3{1, 1, 1}));

    w.at(seconds(4.4, -1));
    w.showInNextFrame("MarkA");  // shown at 4.4, grown at 4.9
    w.at(seconds(4.6, -1));
    w.showInNextFrame("MarkB");  // shown at 4.6, grown at 5.1
    w.at(4.85);
    EXPECT_NEAR(w.scale("MarkB").y, 0.6f, 1e-4);
    EXPECT_NEAR(w.scale("MarkB").z, 1, 1e-6);
    w.at(6);
    EXPECT_EQ(w.scale("MarkA"), (Vec3{1, 1, 1}));
    EXPECT_EQ(w.playTimes("se/pon"), (std::vector<double>{5.1}));
}

TEST(Hanamaru, MarksThatEndTogetherEachSound) {
    StageWorld w;
    w.at(seconds(4.6, -1));
    SceneObject& b = w.object("MarkB");
    SceneObject& c = w.object("MarkC");
    w.runtime->tweens().start(TweenDesc::moveBy(b, {0, 0}, 0, {.onComplete = [&] {
                                                    b.setActive(true);
                                                    c.setActive(true);
                                                }}));
    w.at(6);
    EXPECT_EQ(w.playTimes("se/pon"), (std::vector<double>{5.1, 5.1}));
}

TEST(Hukidasi, PulsesBetweenOnePointThreeAndFullSizeFromItsSceneScale) {
    StageWorld w;  // started with the scene, at its scene scale
    const struct {
        double t;
        float scale;
    } pulse[] = {
        {0.3, (kBubbleScale + 1.3f) / 2},
        {0.6, 1.3f},
        {0.9, 1.15f},
        {1.2, 1},
        {1.8, 1.3f},
        {2.4, 1},
        {60.0, 1},
        {60.6, 1.3f},
    };
    for (const auto& p : pulse) {
        w.at(p.t);
        const Vec3 s = w.scale("Bubble");
        EXPECT_NEAR(s.x, p.scale, 1e-4) << "t " << p.t;
        EXPECT_NEAR(s.y, p.scale, 1e-4) << "t " << p.t;
        EXPECT_NEAR(s.z, p.scale, 1e-4) << "t " << p.t;
    }
}

}  // namespace
}  // namespace stagetest
