// The item frame, the puzzle boards and the sky scroll; and a stage whose references were left empty.
#include "StageFixture.h"

namespace stagetest {
namespace {

constexpr double kOutBounceHalf = 0.765625;

TEST(FifthBoards, BoardsComeInOneByOneAndGoBackTogetherWithOneKnock) {
    StageWorld w;
    w.fifth().Mondai2_Move();
    w.fifth().Mondai5_Move();
    EXPECT_TRUE(w.shown("BoardCover"));
    EXPECT_EQ(w.playTimes("se/ki"), (std::vector<double>{0, 0}));

    w.at(0.6);  // out-bounce, half way in time
    for (const char* board : {"Board2", "Board5"})
        EXPECT_NEAR(w.position(board).y, 512 * (1 - kOutBounceHalf), 1e-3);
    w.at(1.2);
    for (const char* board : {"Board2", "Board5"}) {
        EXPECT_NEAR(w.position(board).x, 0, 1e-3);
        EXPECT_NEAR(w.position(board).y, 0, 1e-3) << board;
    }
    EXPECT_NEAR(w.position("Board1").y, 512, 1e-3);  // bringing one in sends no other anywhere

    w.at(2);
    w.mark();
    w.fifth().Mondai_Modori();
    EXPECT_FALSE(w.shown("BoardCover"));
    EXPECT_EQ(w.playTimes("se/ki").size(), 3u);
    w.at(0.25);  // linear
    EXPECT_NEAR(w.position("Board2").y, 256, 1e-3);
    EXPECT_NEAR(w.position("Board5").y, 256, 1e-3);
    EXPECT_NEAR(w.position("Board3").y, 512, 1e-3);
    w.at(0.5);
    for (int i = 1; i <= 6; ++i) {
        const Vec3 p = w.position("Board" + std::to_string(i));
        EXPECT_NEAR(p.x, 0, 1e-3);
        EXPECT_NEAR(p.y, 512, 1e-3) << "board " << i;
    }
}

TEST(FifthBoards, SendingBackWithNoBoardOutStillKnocksAndUncovers) {
    StageWorld w;
    w.object("BoardCover").setActive(true);
    w.fifth().Mondai_Modori();
    EXPECT_FALSE(w.shown("BoardCover"));
    EXPECT_EQ(w.playTimes("se/ki"), (std::vector<double>{0}));
    w.at(0.3);
    EXPECT_NEAR(w.position("Board4").y, 512, 1e-3);
}

TEST(FifthItemFrame, DropsIntoPlaceWithABounceOncePerPlay) {
    StageWorld w;
    w.fifth().Play();
    w.at(0.75);
    EXPECT_NEAR(w.position("ItemFrame").y, kItemFrameY + (-333 - kItemFrameY) * kOutBounceHalf, 1e-3);
    w.at(1.5);
    EXPECT_NEAR(w.position("ItemFrame").x, 0, 1e-3);
    EXPECT_NEAR(w.position("ItemFrame").y, -333, 1e-3);
    w.at(10);
    EXPECT_NEAR(w.position("ItemFrame").y, -333, 1e-3);
}

TEST(FifthSky, ScrollsOnceThenBothLayersJumpToTheirRestartPlaces) {
    StageWorld w;
    w.fifth().Sora_Move();
    w.at(1.25);
    EXPECT_NEAR(w.position("SkyFar").y, -600, 1e-3);
    w.at(1.3);
    EXPECT_NEAR(w.position("SkyNear").y, (kSkyNearY - 12000) / 2, 1e-2);
    w.at(2.5);
    EXPECT_NEAR(w.position("SkyFar").y, 4200, 1e-3);
    w.at(seconds(2.6, -1));
    EXPECT_NEAR(w.position("SkyNear").x, 0, 1e-3);  // not yet reset
    w.at(2.6);
    EXPECT_EQ(w.position("SkyNear"), (Vec3{700, 56, 0}));
    EXPECT_EQ(w.position("SkyFar"), (Vec3{0, -5400, 0}));
    w.at(6);  // no loop
    EXPECT_EQ(w.position("SkyNear"), (Vec3{700, 56, 0}));

    // A second scroll moves only y, so the near layer keeps the x of its restart place.
    w.mark();
    w.fifth().Sora_Move();
    w.at(1.3);
    EXPECT_NEAR(w.position("SkyNear").x, 700, 1e-3);
    EXPECT_NEAR(w.position("SkyNear").y, (56 - 12000) / 2.0, 1e-2);
    w.at(2.6);
    EXPECT_EQ(w.position("SkyNear"), (Vec3{700, 56, 0}));
}

// A reference left empty is the scene's fault: the stage must play on without that piece.
TEST(FifthStage, EveryOperationRunsOnAStageWithNoReferences) {
    GameWorld w;
    w.load(json::parse(
        R"({"scene": "Bare", "objects": [{"name": "Stage", "behaviours": [{"class": "Fifth"}]}]})"));
    w.frame();
    game::Fifth& fifth = w.behaviour<game::Fifth>();
    EXPECT_EQ(fifth.Dice_In, (std::vector<std::int32_t>(6, 0)));
    for (const OpInfo& op : fifth.classInfo().ops) {
        ASSERT_FALSE(op.takesInt) << op.name;
        op.call(fifth, 0);
    }
    w.until(40);
    EXPECT_EQ(fifth.Dice_In, (std::vector<std::int32_t>(6, 1)));
}

}  // namespace
}  // namespace stagetest
