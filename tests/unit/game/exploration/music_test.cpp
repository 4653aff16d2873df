// The music fades, stepped once per frame from the frame they start in, and the music switch.
#include "SecondHalfFixture.h"

namespace gametest {
namespace {

class Music : public SecondHalfTest {
  protected:
    void SetUp() override { start(); }
};

TEST_F(Music, FadeOutHalvesInOneSecondAndStopsTheTrackAFrameAfterReachingZero) {
    world.object("BGM_Zenhan").audio->volume = 0.5f;
    mm().FadeOutBGM1();
    EXPECT_NEAR(volume("BGM_Zenhan"), 0.49583f, 1e-5);  // the first step runs at once
    std::vector<float> after;                           // volume after frame F + j
    std::vector<bool> stillPlaying;
    for (int j = 1; j <= 121; ++j) {
        world.frame();
        after.push_back(volume("BGM_Zenhan"));
        stillPlaying.push_back(playing("BGM_Zenhan"));
    }
    EXPECT_NEAR(after[58], 0.25f, 1e-4);  // F + 59, one second of steps
    EXPECT_GT(after[118], 0);             // F + 119
    EXPECT_FLOAT_EQ(after[119], 0);       // F + 120: the 121st step reaches the clamp
    EXPECT_TRUE(stillPlaying[119]);
    EXPECT_FALSE(stillPlaying[120]);  // F + 121: final volume, stopped
    EXPECT_FLOAT_EQ(after[120], 0);
    for (std::size_t j = 1; j < after.size(); ++j) EXPECT_LE(after[j], after[j - 1]) << j;
    EXPECT_EQ(world.runtime->runningRoutines(), 0u);
    EXPECT_FLOAT_EQ(volume("BGM_Kouhan"), 0);  // the other track is left alone
}

TEST_F(Music, FadeInRestartsTheTrackFromSilenceAndReachesFullInOneSecond) {
    world.object("BGM_Zenhan").audio->volume = 0.3f;
    const std::size_t before = trackEvents("BGM_Zenhan").size();
    mm().FadeInBGM1();
    const auto events = trackEvents("BGM_Zenhan");
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back(), "play");
    EXPECT_NEAR(volume("BGM_Zenhan"), 1.0f / 60, 1e-5);
    world.frames(59);
    EXPECT_NEAR(volume("BGM_Zenhan"), 1, 1e-4);
    world.frame();  // F + 60
    EXPECT_FLOAT_EQ(volume("BGM_Zenhan"), 1);
    EXPECT_EQ(world.runtime->runningRoutines(), 1u);
    world.frame();
    EXPECT_EQ(world.runtime->runningRoutines(), 0u);
    EXPECT_TRUE(playing("BGM_Zenhan"));
    EXPECT_EQ(trackEvents("BGM_Zenhan").size(), before + 1);
}

TEST_F(Music, EachFadeWorksOnItsOwnTrack) {
    struct Case {
        void (MoveManager::*fade)();
        const char* track;
        const char* other;
        float target;
    };
    const Case cases[] = {
        {&MoveManager::FadeOutBGM1, "BGM_Zenhan", "BGM_Kouhan", 0},
        {&MoveManager::FadeOutBGM2, "BGM_Kouhan", "BGM_Zenhan", 0},
        {&MoveManager::FadeInBGM1, "BGM_Zenhan", "BGM_Kouhan", 1},
    };
    for (const Case& c : cases) {
        world.object(c.track).audio->volume = 0.8f;
        world.object(c.other).audio->volume = 0.6f;
        (mm().*c.fade)();
        world.frames(130);
        EXPECT_FLOAT_EQ(volume(c.track), c.target) << c.track;
        EXPECT_EQ(playing(c.track), c.target == 1) << c.track;
        EXPECT_FLOAT_EQ(volume(c.other), 0.6f) << c.track;
    }
}

TEST_F(Music, TimeStepLongerThanTheFadeFinishesInTwoFrames) {
    world.runtime->setFixedStep(3.0);
    world.frame();  // from here on every frame steps 3 s
    world.object("BGM_Kouhan").audio->volume = 0.9f;
    mm().FadeOutBGM2();
    EXPECT_FLOAT_EQ(volume("BGM_Kouhan"), 0);  // clamped at the target at once
    EXPECT_TRUE(playing("BGM_Kouhan"));
    EXPECT_EQ(world.runtime->runningRoutines(), 1u);
    const std::size_t stops = trackEvents("BGM_Kouhan").size();
    world.frame();
    EXPECT_FALSE(playing("BGM_Kouhan"));
    EXPECT_EQ(world.runtime->runningRoutines(), 0u);
    EXPECT_EQ(trackEvents("BGM_Kouhan").size(), stops + 1);
    world.frame();
    EXPECT_EQ(trackEvents("BGM_Kouhan").size(), stops + 1);  // nothing left to step
}

TEST_F(Music, AtACoarseStepTheLastStepReachesTheTargetAndTheNextFrameEndsTheFade) {
    // Steps that add up to the duration exactly: the step that reaches it sets the target, and the
    // fade ends (a fade-out stopping its track) in the frame after, not one step later.
    struct Case {
        void (MoveManager::*fade)();
        const char* track;
        double step;
        float from;
        std::vector<float> volumes;  // after the start frame F, then after F + 1, F + 2, ...
        bool playsOn;
    };
    const Case cases[] = {
        {&MoveManager::FadeOutBGM1, "BGM_Zenhan", 0.5, 0.8f, {0.6f, 0.4f, 0.2f, 0}, false},
        {&MoveManager::FadeInBGM1, "BGM_Zenhan", 0.25, 0.3f, {0.25f, 0.5f, 0.75f, 1}, true},
        {&MoveManager::FadeOutBGM2, "BGM_Kouhan", 1.0, 0.5f, {0.25f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        start();
        world.runtime->setFixedStep(c.step);
        world.frame();
        world.object(c.track).audio->volume = c.from;
        (mm().*c.fade)();
        for (std::size_t j = 0; j < c.volumes.size(); ++j) {
            if (j > 0) world.frame();
            EXPECT_FLOAT_EQ(volume(c.track), c.volumes[j]) << "after F + " << j;
            EXPECT_TRUE(playing(c.track)) << "after F + " << j;
            EXPECT_EQ(world.runtime->runningRoutines(), 1u) << "after F + " << j;
        }
        world.frame();
        EXPECT_FLOAT_EQ(volume(c.track), c.volumes.back());
        EXPECT_EQ(playing(c.track), c.playsOn);
        EXPECT_EQ(world.runtime->runningRoutines(), 0u) << "the fade ends the frame after its last step";
    }
}

TEST_F(Music, SwitchSilencesTheMusicUntilPressedAgain) {
    EXPECT_TRUE(world.shown("BGM"));
    EXPECT_FALSE(world.shown("BGMOFF"));
    mm().AAAABGM_ONOFF();
    EXPECT_TRUE(world.shown("BGMOFF"));
    world.frame();
    EXPECT_FALSE(world.shown("BGM"));
    EXPECT_FALSE(world.object("BGM_Zenhan").activeInHierarchy());
    // A fade keeps stepping on the silenced track.
    mm().FadeOutBGM1();
    world.frames(60);
    EXPECT_NEAR(volume("BGM_Zenhan"), 0.5f, 1e-2);
    mm().AAAABGM_ONOFF();
    EXPECT_FALSE(world.shown("BGMOFF"));
    world.frame();
    EXPECT_TRUE(world.shown("BGM"));
}

// The switch is the player's music setting: a reload of the scene (a restart, Continue) keeps it.
TEST_F(Music, SceneStartsWithThePlayersMusicSetting) {
    EXPECT_TRUE(world.shown("BGM"));  // a first start has the music on
    EXPECT_FALSE(world.shown("BGMOFF"));
    mm().AAAABGM_ONOFF();
    EXPECT_FALSE(world.shown("BGM"));  // at once, not only from the next frame
    EXPECT_EQ(world.store.get("KEY_SETTING_BGM_OFF", 0), 1);
    start();
    EXPECT_FALSE(world.shown("BGM"));
    EXPECT_TRUE(world.shown("BGMOFF"));
    mm().AAAABGM_ONOFF();  // one press turns it on again, so the switch started from off
    world.frame();
    EXPECT_TRUE(world.shown("BGM"));
    EXPECT_EQ(world.store.get("KEY_SETTING_BGM_OFF", 0), 0);
    start();
    EXPECT_TRUE(world.shown("BGM"));
}

}  // namespace
}  // namespace gametest
