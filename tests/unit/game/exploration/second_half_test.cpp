// The move from the house onto the second-half stage, to the frame, and the star a restart owes.
#include "SecondHalfFixture.h"

namespace gametest {
namespace {

class SecondHalfStart : public SecondHalfTest {
  protected:
    void SetUp() override {
        start();
        showView("PAZUL");
        mm().Kouryaku_Check_In = 2;
    }
    // Starts of a track after a time (the scene's own start plays both tracks at 0).
    int playsOf(const std::string& track, double after) {
        int n = 0;
        for (const AudioEvent& e : world.audio.events())
            n += e.kind == AudioEvent::Kind::Play && e.source.ends_with(track) && e.time > after + 1e-9;
        return n;
    }
};

TEST_F(SecondHalfStart, RunsFromThePuzzleViewOntoTheStageInSevenAndAHalfSeconds) {
    items().PanelA_In = {1, 1, 1};
    const float y0 = world.object("ItemFrame").position.y;
    mark();
    mm().AAAAFifth();
    EXPECT_EQ(mm().fifth_In, 1);
    EXPECT_EQ(mm().NoBack_In, 1);
    EXPECT_EQ(mm().Kouryaku_Check_In, 0);
    EXPECT_EQ(intField("ExFlag_In"), 1);
    EXPECT_FLOAT_EQ(fadeSpeed(), 2);
    EXPECT_NEAR(volume("BGM_Zenhan"), 1 - 0.5 / 60, 1e-4);  // the music fade steps in the tap frame
    world.frame();
    EXPECT_EQ(world.store.get("KEY_FIFTH", 0), 1);  // a restart from here on starts on the stage
    EXPECT_TRUE(world.shown("No_Back"));

    at(59 * kF);
    EXPECT_NEAR(volume("BGM_Zenhan"), 0.5f, 1e-4);
    at(2.0 - kF);
    EXPECT_EQ(mm().wallNo, "PAZUL");
    at(2.0);
    EXPECT_EQ(mm().wallNo, "NIWA");
    EXPECT_EQ(world.object("Board").position, boardFor("NIWA"));
    EXPECT_TRUE(world.shown("FifthWaku"));
    EXPECT_FALSE(world.shown("LeftRightBack"));
    EXPECT_FLOAT_EQ(volume("BGM_Zenhan"), 0);
    at(2.0 + kF);
    EXPECT_FALSE(playing("BGM_Zenhan"));
    at(4.0 - kF);
    EXPECT_EQ(mm().NoBack2_In, 1);
    at(4.0);
    EXPECT_EQ(mm().NoBack2_In, 0);
    EXPECT_EQ(mm().NoBack_In, 1);
    at(5.0 - kF);
    EXPECT_FALSE(world.shown("FifthHanko"));
    at(5.0);
    EXPECT_TRUE(world.shown("FifthHanko"));
    at(5.5 - kF);
    EXPECT_FLOAT_EQ(volume("BGM_Kouhan"), 0);
    EXPECT_EQ(playsOf("BGM_Kouhan", t0), 0);
    at(5.5);
    EXPECT_FLOAT_EQ(volume("BGM_Kouhan"), 1);
    EXPECT_EQ(playsOf("BGM_Kouhan", t0), 1);  // started again from its beginning
    EXPECT_TRUE(playing("BGM_Kouhan"));
    at(6.5 - kF);
    EXPECT_EQ(mm().NoBack_In, 1);
    at(6.5);
    EXPECT_EQ(mm().NoBack_In, 0);
    EXPECT_FLOAT_EQ(fadeSpeed(), 0.5f);
    EXPECT_EQ(mm().NoBack2_In, 1);
    at(7.0 - kF);
    EXPECT_EQ(mm().wallNo, "NIWA");
    EXPECT_FLOAT_EQ(world.object("ItemFrame").position.y, y0);
    at(7.0);
    EXPECT_EQ(mm().wallNo, "MAE");
    EXPECT_EQ(world.object("Board").position, boardFor("MAE"));
    EXPECT_FALSE(world.shown("FifthWaku"));
    EXPECT_FALSE(world.shown("FifthHanko"));
    EXPECT_TRUE(world.shown("FifthItem"));
    EXPECT_EQ(intField("ExFlag_In"), 0);
    at(7.5 - kF);
    EXPECT_EQ(mm().NoBack2_In, 1);
    at(7.5);
    EXPECT_EQ(mm().NoBack2_In, 0);
    world.frame();
    EXPECT_FALSE(world.shown("No_Back"));
    EXPECT_FALSE(world.shown("LeftRightBack"));
    // The stage was started at 7.0: its item frame drops in with a bounce.
    at(7.75);
    EXPECT_NEAR(world.object("ItemFrame").position.y, y0 + (-333 - y0) * 0.765625f, 1e-3);
    at(8.5);
    EXPECT_NEAR(world.object("ItemFrame").position.y, -333, 1e-3);
}

TEST_F(SecondHalfStart, WaitsForEveryPanelPiece) {
    const std::vector<std::int32_t> panels[] = {{1, 1, 0}, {0, 1, 1}, {1, 2, 1}};
    for (const auto& pieces : panels) {
        items().PanelA_In = pieces;
        const std::size_t calls = world.runtime->pendingCalls();
        mm().AAAAFifth();
        EXPECT_EQ(mm().fifth_In, 0);
        EXPECT_EQ(mm().NoBack_In, 0);
        EXPECT_EQ(mm().Kouryaku_Check_In, 2);
        EXPECT_EQ(world.runtime->pendingCalls(), calls);
        EXPECT_EQ(world.runtime->runningRoutines(), 0u);
        world.frames(30);
        EXPECT_FLOAT_EQ(world.alpha("Fade2"), 0);
        EXPECT_FLOAT_EQ(volume("BGM_Zenhan"), 1);
        EXPECT_EQ(mm().wallNo, "PAZUL");
    }
}

// A quit between a board reveal's flag and its star: the lock stays open, so the star is granted
// at the next start, and saved.
TEST_F(SecondHalfTest, RestartGrantsTheStarOfAnOpenedBoard) {
    const std::pair<const char*, int> reveals[] = {{"KEY_T11OPEN", 0}, {"KEY_T12OPEN", 1},
                                                   {"KEY_T19OPEN", 2}, {"KEY_T20OPEN", 3},
                                                   {"KEY_T21OPEN", 4}, {"KEY_T23OPEN", 5}};
    for (const auto& [key, star] : reveals) {
        GameWorld w;
        w.store.set("KEY_FIFTH", 1);
        w.store.set(key, 1);
        w.load(secondHalfScene());
        w.frame();
        const auto& stars = w.behaviour<MoveManager>().star_In;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(stars[i], i == star ? 1 : 0) << key << " star " << i;
            EXPECT_EQ(w.store.get("KEY_STAR" + std::to_string(i + 1), -1), i == star ? 1 : 0) << key;
        }
        EXPECT_EQ(w.store.get(key, 0), 1);
        EXPECT_EQ(w.behaviour<MoveManager>().wallNo, "MAE");
    }
}

TEST_F(SecondHalfTest, RestartLeavesStarsAndFlagsOfOtherLocksAlone) {
    world.store.set("KEY_FIFTH", 1);
    world.store.set("KEY_STAR2", 1);   // a star whose lock flag is missing stays as it is
    world.store.set("KEY_T1OPEN", 1);  // house locks carry no star
    world.store.set("KEY_T22OPEN", 1);
    start();
    EXPECT_EQ(mm().star_In, (std::vector<std::int32_t>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(mm().t12open, 0);
    EXPECT_EQ(mm().t1open, 1);
    EXPECT_EQ(mm().t22open, 1);
    EXPECT_EQ(mm().fifth_End_In, 0);
}

}  // namespace
}  // namespace gametest
