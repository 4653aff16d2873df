// The star sequence back into the house, the clear screens, the way out to the title, and the
// restarts that would otherwise leave the game without an ending.
#include "SecondHalfFixture.h"

namespace gametest {
namespace {

class Ending : public SecondHalfTest {
  protected:
    // Times (from mark()) at which a one-shot clip was played.
    std::vector<double> playedAt(const std::string& clip) {
        std::vector<double> out;
        for (const AudioEvent& e : world.audio.events())
            if (e.kind == AudioEvent::Kind::OneShot && e.clip == clip) out.push_back(e.time - t0);
        return out;
    }
    // Starts of a track after mark() (the scene's own start plays both tracks at 0).
    std::vector<double> startsOf(const std::string& track) {
        std::vector<double> out;
        for (const AudioEvent& e : world.audio.events())
            if (e.kind == AudioEvent::Kind::Play && e.source.ends_with(track) && e.time > t0 + 1e-9)
                out.push_back(e.time - t0);
        return out;
    }
    SceneObject& star(int i) { return world.object("LastStar" + std::to_string(i + 1)); }
    static void storeStars(RecordingStore& store, int count) {
        for (int i = 1; i <= count; ++i) store.set("KEY_STAR" + std::to_string(i), 1);
    }
};

TEST_F(Ending, StarSequenceReturnsFromTheStageToTheHouse) {
    world.store.set("KEY_FIFTH", 1);
    storeStars(world.store, 5);
    start();
    mm().star_In[5] = 1;  // the sixth reveal has just granted its star
    showView("MONDAI");
    std::vector<Vec3> start;
    for (int i = 0; i < 6; ++i) start.push_back(star(i).position);
    const double r0 = star(0).rotation;
    mark();
    mm().AAAALastStar_1();
    EXPECT_EQ(mm().NoBack_In, 1);
    EXPECT_FLOAT_EQ(fadeSpeed(), 1);

    at(1.0 - kF);
    EXPECT_EQ(mm().wallNo, "MONDAI");
    at(1.0);
    EXPECT_EQ(mm().wallNo, "MAE");
    at(2.0);
    EXPECT_EQ(mm().NoBack2_In, 0);
    at(3.0);
    EXPECT_EQ(star(2).position, start[2]);
    at(3.25);
    for (int i = 0; i < 6; ++i) {  // linear rise, half way
        EXPECT_NEAR(star(i).position.x, start[i].x / 2, 1e-3) << i;
        EXPECT_NEAR(star(i).position.y, (start[i].y + 400) / 2, 1e-3) << i;
    }
    at(3.5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(star(i).position, (Vec3{0, 400, 0})) << i;
    EXPECT_NEAR(star(0).rotation, r0 + 150, 1e-3);  // 3000 degrees in 10 s, linear
    at(5.5 - kF);
    EXPECT_TRUE(playedAt("se/kaze").empty());
    EXPECT_EQ(intField("ExFlag_In"), 0);
    EXPECT_FLOAT_EQ(volume("BGM_Kouhan"), 1);
    at(5.5);
    EXPECT_EQ(playedAt("se/kaze").size(), 1u);
    EXPECT_EQ(intField("ExFlag_In"), 1);
    EXPECT_NEAR(volume("BGM_Kouhan"), 1 - 1.0 / 120, 1e-4);
    at(6.0);
    EXPECT_NEAR(world.alpha("EndSiroFade"), 0.75f, 1e-4);  // default ease
    EXPECT_NEAR(star(0).scale.x, 1 + 19 * 0.4375f, 1e-3);
    at(6.5 - kF);
    EXPECT_EQ(mm().wallNo, "MAE");
    EXPECT_EQ(mm().fifth_In, 1);
    at(6.5);
    EXPECT_FLOAT_EQ(world.alpha("EndSiroFade"), 1);
    EXPECT_EQ(mm().wallNo, "WALL_RIGHT");
    EXPECT_EQ(world.object("Board").position, boardFor("WALL_RIGHT"));
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(star(i).activeInHierarchy()) << i;
    EXPECT_TRUE(world.shown("LeftRightBack"));
    EXPECT_FALSE(world.shown("ItemFrame"));
    EXPECT_EQ(mm().fifth_In, 0);
    EXPECT_EQ(intField("ExFlag_In"), 0);
    at(7.5);
    EXPECT_FLOAT_EQ(world.alpha("EndSiroFade"), 0);
    EXPECT_EQ(star(3).scale, (Vec3{20, 20, 20}));
    EXPECT_FLOAT_EQ(volume("BGM_Kouhan"), 0);
    at(7.5 + kF);
    EXPECT_FALSE(playing("BGM_Kouhan"));
    at(8.0);
    EXPECT_NEAR(star(0).rotation, r0 + 1500, 1e-3);
    at(8.5 - kF);
    EXPECT_EQ(mm().NoBack_In, 1);
    EXPECT_EQ(mm().fifth_End_In, 0);
    EXPECT_TRUE(startsOf("BGM_Zenhan").empty());
    at(8.5);
    EXPECT_EQ(mm().NoBack_In, 0);
    EXPECT_EQ(mm().fifth_End_In, 1);
    EXPECT_EQ(playedAt("se/husuma"), (std::vector<double>{8.5}));
    ASSERT_EQ(startsOf("BGM_Zenhan").size(), 1u);
    EXPECT_NEAR(startsOf("BGM_Zenhan")[0], 8.5, 1e-6);
    EXPECT_NEAR(volume("BGM_Zenhan"), 1.0 / 60, 1e-4);
    world.frame();
    EXPECT_TRUE(world.shown("HusumaClosed"));
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(world.shown("Star" + std::to_string(i))) << i;
    EXPECT_FALSE(world.shown("No_Back"));
    EXPECT_EQ(world.store.get("KEY_FIFTH", -1), 0);
    EXPECT_EQ(world.store.get("KEY_FIFTHEND", -1), 1);
    at(9.5);
    EXPECT_NEAR(volume("BGM_Zenhan"), 1, 1e-4);
    at(9.5 + kF);
    EXPECT_FLOAT_EQ(volume("BGM_Zenhan"), 1);
    EXPECT_EQ(world.runtime->runningRoutines(), 0u);
}

TEST_F(Ending, ClearScreensFollowOneAnother) {
    start();
    mark();
    mm().CLEAR_Display();
    EXPECT_EQ(world.object("TitleClear").position, (Vec3{500, 0, 0}));
    EXPECT_TRUE(world.shown("ClearFadein"));
    EXPECT_FALSE(world.shown("Congratulation"));
    at(4.0 - kF);
    EXPECT_FALSE(world.shown("Congratulation"));
    at(4.0);
    EXPECT_TRUE(world.shown("Congratulation"));
    EXPECT_FALSE(world.shown("OpenUrl"));
    at(6.0 - kF);
    EXPECT_FALSE(world.shown("OpenUrl"));
    at(6.0);
    EXPECT_TRUE(world.shown("OpenUrl"));
}

TEST_F(Ending, AnotherGameLeavesForTheTitleWithTheProgressSaved) {
    std::vector<std::string> requested;
    world.runtime = std::make_unique<Runtime>(
        [&](std::string_view name, Runtime&, std::vector<std::string>& errors) {
            requested.emplace_back(name);
            return world.loader.loadText(world.sceneText, "scene.json", errors);
        },
        world.services);
    world.runtime->setFixedStep(kF);
    world.audio.attachClock(world.runtime->clock());
    world.store.set("KEY_FIFTHEND", 1);
    start();
    world.frames(3);
    mm().AAPush_Another();
    EXPECT_EQ(requested.size(), 1u);  // the load happens at the end of the frame
    world.frame();
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[1], "TitleScene");
    EXPECT_EQ(world.store.get("KEY_FIFTHEND", 0), 1);
}

// What a scene start makes of the flags a quit left behind. A quit inside the star sequence leaves
// six stars on the stage (before the return to the house) or six stars in the house without the
// second half marked finished (between the return and the last step).
TEST_F(Ending, RestartMendsAnInterruptedEnding) {
    struct Case {
        const char* what;
        std::int32_t fifth, fifthEnd;
        int stars;
        const char* extraKey;
        bool endingStarts;
        std::int32_t fifthEndAfter;
        const char* view;
    };
    const Case cases[] = {
        {"six stars on the stage", 1, 0, 6, nullptr, true, 0, "MAE"},
        {"sixth board opened, star missing", 1, 0, 5, "KEY_T23OPEN", true, 0, "MAE"},
        {"six stars in the house", 0, 0, 6, nullptr, false, 1, "WALL_FRONT"},
        {"game finished", 0, 1, 6, nullptr, false, 1, "WALL_FRONT"},
        {"five stars on the stage", 1, 0, 5, nullptr, false, 0, "MAE"},
        {"first half", 0, 0, 0, "KEY_T24OPEN", false, 0, "WALL_FRONT"},
    };
    for (const Case& c : cases) {
        GameWorld w;
        w.store.set("KEY_FIFTH", c.fifth);
        w.store.set("KEY_FIFTHEND", c.fifthEnd);
        storeStars(w.store, c.stars);
        if (c.extraKey) w.store.set(c.extraKey, 1);
        w.load(secondHalfScene());
        w.frame();
        MoveManager& m = w.behaviour<MoveManager>();
        EXPECT_EQ(m.fifth_End_In, c.fifthEndAfter) << c.what;
        EXPECT_EQ(w.store.get("KEY_FIFTHEND", -1), c.fifthEndAfter) << c.what;
        EXPECT_EQ(m.wallNo, c.view) << c.what;
        w.frames(30);
        EXPECT_EQ(m.NoBack_In, c.endingStarts ? 1 : 0) << c.what;
        EXPECT_EQ(w.alpha("Fade2") > 0, c.endingStarts) << c.what;
        // Lock 18 needs the second half finished; from the house it must be reachable.
        if (c.fifth == 0 && c.stars == 6) {
            EXPECT_TRUE(w.shown("HusumaClosed")) << c.what;
        }
    }
}

TEST_F(Ending, RestartOnTheStageWithSixStarsStillEndsInTheHouse) {
    world.store.set("KEY_FIFTH", 1);
    storeStars(world.store, 6);
    start();  // frame 0: the stage starts; the ending follows in the next frame
    EXPECT_EQ(mm().wallNo, "MAE");
    EXPECT_EQ(mm().NoBack_In, 0);
    world.frame();
    mark();
    EXPECT_EQ(mm().NoBack_In, 1);
    at(1.0);
    EXPECT_EQ(mm().wallNo, "MONDAI");  // the first white leaves the front view for the boards
    at(6.5);
    EXPECT_EQ(mm().wallNo, "WALL_RIGHT");
    EXPECT_EQ(mm().fifth_In, 0);
    at(8.5);
    EXPECT_EQ(mm().fifth_End_In, 1);
    EXPECT_EQ(mm().NoBack_In, 0);
    at(12.0);
    EXPECT_EQ(playedAt("se/kaze").size(), 1u);  // started once only
    EXPECT_EQ(world.store.get("KEY_FIFTH", -1), 0);
    EXPECT_EQ(world.store.get("KEY_FIFTHEND", -1), 1);
    EXPECT_FALSE(world.shown("No_Back"));
}

}  // namespace
}  // namespace gametest
