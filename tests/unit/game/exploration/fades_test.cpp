// Black, white and item fades to the frame, and what the covered moment of a fade does.
#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"

namespace gametest {
namespace {

using game::MoveManager;
// Subtracted from a due time to look one frame earlier, which pins a change to its exact frame.
constexpr double kFrame = GameWorld::kFrame;
constexpr float kAlphaTolerance = 1e-4f;

// Each test gets a new world with the walls scene loaded and one frame run, so the t0 a test reads
// lies after that first frame.
class MoveFades : public ::testing::Test {
  protected:
    void SetUp() override { start(); }
    void start() {
        world.load(wallsScene());
        world.frame();
    }
    MoveManager& mm() { return world.behaviour<MoveManager>(); }
    // Returned by reference, so a test can write the flag as well as read it.
    std::int32_t& exFlag() { return field<std::int32_t>(mm(), "ExFlag_In"); }
    float& fadeSpeed() { return field<float>(mm(), "FadeSpeed"); }
    // Display moves the board to the view just set. Writing wallNo alone leaves the board where it
    // was, which the outcome table test uses on purpose.
    void showView(const char* view) {
        mm().wallNo = view;
        mm().Display();
    }
    // Runs to t seconds after t0 and checks the state there.
    void at(double t0, double t) { world.until(t0 + t); }

    GameWorld world;
};

// FadeSpeed is the length of one half, so 0.5 puts full black at 0.5 s and the end at 1.0 s. The
// out-quad curve gives 1 - (1 - 0.5)^2 = 0.75 half way up, and 1 - 0.75 = 0.25 half way down.
TEST_F(MoveFades, BlackFadeChangesTheViewAndLetsGoOfTheCoverAtFullBlack) {
    showView("NIWA");
    const double t0 = world.now();
    mm().PushButtonBack();  // FadeSpeed 0.5
    world.frame();
    EXPECT_TRUE(world.shown("No_Back"));
    at(t0, 0.25);
    EXPECT_NEAR(world.alpha("Fade"), 0.75f, kAlphaTolerance);
    at(t0, 0.5 - kFrame);
    EXPECT_EQ(mm().wallNo, "NIWA");
    EXPECT_EQ(mm().NoBack2_In, 1);
    at(t0, 0.5);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 1);
    EXPECT_EQ(mm().wallNo, "WALL_BACK");
    EXPECT_EQ(world.object("Board").position, boardFor("WALL_BACK"));
    // The flag is cleared at full black, while the second half of the fade still has 0.5 s to run.
    EXPECT_EQ(mm().NoBack2_In, 0);
    EXPECT_TRUE(world.shown("No_Back"));  // the frame loop hides it in the next frame
    world.frame();
    EXPECT_FALSE(world.shown("No_Back"));
    at(t0, 0.75);
    EXPECT_NEAR(world.alpha("Fade"), 0.25f, kAlphaTolerance);
    at(t0, 1.0 - kFrame);
    EXPECT_GT(world.alpha("Fade"), 0);
    at(t0, 1.0);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 0);
    EXPECT_EQ(mm().wallNo, "WALL_BACK");
}

// With 1.5 s per half, the view changes at 1.5 s and the fade ends at 3.0 s. Unlike the black
// fade, NoBack2_In stays 1 through the second half.
TEST_F(MoveFades, WhiteFadeChangesTheViewAtFullWhiteAndHoldsTheCoverUntilClear) {
    showView("MONDAI");
    const double t0 = world.now();
    mm().AAAAAModori();
    EXPECT_FLOAT_EQ(fadeSpeed(), 1.5f);
    at(t0, 1.5 - kFrame);
    EXPECT_EQ(mm().wallNo, "MONDAI");
    at(t0, 1.5);
    EXPECT_EQ(mm().wallNo, "MAE");
    EXPECT_EQ(world.object("Board").position, boardFor("MAE"));
    EXPECT_FLOAT_EQ(world.alpha("Fade2"), 1);
    EXPECT_EQ(mm().NoBack2_In, 1);
    at(t0, 3.0 - kFrame);
    EXPECT_EQ(mm().NoBack2_In, 1);
    EXPECT_TRUE(world.shown("No_Back"));
    at(t0, 3.0);
    EXPECT_EQ(mm().NoBack2_In, 0);
    EXPECT_FLOAT_EQ(world.alpha("Fade2"), 0);
    world.frame();
    EXPECT_FALSE(world.shown("No_Back"));
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 0);  // the black image is not touched
}

// Raising the speed at 0.2 s leaves the running first half at 0.5 s. The second half then takes 1
// s, from 0.5 to 1.5, so its middle is at 1.0.
TEST_F(MoveFades, EachHalfReadsTheFadeSpeedWhenItStarts) {
    showView("NIWA");
    const double t0 = world.now();
    mm().PushButtonBack();
    at(t0, 0.2);
    fadeSpeed() = 1;
    at(t0, 0.5 - kFrame);
    EXPECT_EQ(mm().wallNo, "NIWA");
    at(t0, 0.5);
    EXPECT_EQ(mm().wallNo, "WALL_BACK");
    at(t0, 1.0);
    EXPECT_NEAR(world.alpha("Fade"), 0.25f, kAlphaTolerance);  // half way back, out-quad
    at(t0, 1.5 - kFrame);
    EXPECT_GT(world.alpha("Fade"), 0);
    at(t0, 1.5);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 0);
}

// The 4.0 s are a wait of 1 s and two halves of 1.5 s.
TEST_F(MoveFades, SkyFadeHoldsTheCoverFromTheTapThroughTheWaitAndTheFade) {
    showView("MAE");
    const double t0 = world.now();
    mm().AAASoraFade0();
    EXPECT_EQ(mm().NoBack2_In, 1);
    // The small margin absorbs rounding in the summed frame times, which could otherwise let the
    // loop run one frame too many.
    while (world.now() < t0 + 4.0 - 1e-9) {
        world.frame();
        ASSERT_TRUE(world.shown("No_Back")) << "at " << world.now() - t0;
    }
    EXPECT_FLOAT_EQ(fadeSpeed(), 1.5f);
    EXPECT_EQ(mm().NoBack2_In, 0);
    world.frame();
    EXPECT_FALSE(world.shown("No_Back"));
    EXPECT_EQ(mm().wallNo, "MONDAI");
}

// FadeSpeed still holds 0.3 during the wait and is 1.5 once the white fade runs, so the view
// changes at 1.0 + 1.5 = 2.5 s.
TEST_F(MoveFades, SkyFadeWaitsASecondBeforeItsWhiteFade) {
    showView("MAE");
    const double t0 = world.now();
    mm().AAASoraFade0();
    at(t0, 1.0 - kFrame);
    EXPECT_FLOAT_EQ(world.alpha("Fade2"), 0);
    EXPECT_FLOAT_EQ(fadeSpeed(), 0.3f);
    at(t0, 2.5 - kFrame);
    EXPECT_EQ(mm().wallNo, "MAE");
    at(t0, 2.5);
    EXPECT_EQ(mm().wallNo, "MONDAI");
}

// A flag of 1 is used up, back to 0, only where it changes the outcome: on MAE, MONDAI and NIWA.
// WALL_BACK and PAZUL ignore it and leave it at 1. The lower-case "niwa" shows that names match by
// exact case.
TEST_F(MoveFades, CoveredMomentFollowsTheOutcomeTable) {
    struct Case {
        const char* view;
        std::int32_t exFlag;
        const char* newView;
        std::int32_t exFlagAfter;
    };
    const Case cases[] = {
        {"MAE", 0, "MONDAI", 0},        {"MAE", 1, "WALL_RIGHT", 0}, {"MONDAI", 0, "MAE", 0},
        {"MONDAI", 1, "WALL_RIGHT", 0}, {"WALL_BACK", 0, "NIWA", 0}, {"WALL_BACK", 1, "NIWA", 1},
        {"NIWA", 0, "WALL_BACK", 0},    {"NIWA", 1, "MAE", 0},       {"PAZUL", 0, "NIWA", 0},
        {"PAZUL", 1, "NIWA", 1},        {"TUKUE", 1, "TUKUE", 1},    {"WALL_FRONT", 0, "WALL_FRONT", 0},
        {"niwa", 0, "niwa", 0},
    };
    for (const Case& c : cases) {
        showView("KOMA");
        mm().wallNo = c.view;  // the board still shows "KOMA"
        exFlag() = c.exFlag;
        mm().Fade_Display();
        EXPECT_EQ(mm().wallNo, c.newView) << c.view << " " << c.exFlag;
        EXPECT_EQ(exFlag(), c.exFlagAfter) << c.view << " " << c.exFlag;
        // The board is refreshed even where the view stays: TUKUE moves it off KOMA. A name
        // without a position of its own is expected to leave it on KOMA.
        EXPECT_EQ(world.object("Board").position, boardFor(c.newView, boardFor("KOMA"))) << c.view;
    }
}

// With the flag at 1, NIWA leads to MAE. Both objects are switched on first, so that finding them
// hidden proves the arrival did it.
TEST_F(MoveFades, CoveredMomentOnTheGardenWithTheFlagArrivesOnTheStage) {
    world.object("FifthWaku").setActive(true);
    world.object("FifthHanko").setActive(true);
    showView("NIWA");
    exFlag() = 1;
    mm().Fade_Display();
    EXPECT_FALSE(world.shown("FifthWaku"));
    EXPECT_FALSE(world.shown("FifthHanko"));
    EXPECT_TRUE(world.shown("FifthItem"));
}

TEST_F(MoveFades, CoveredMomentOnThePuzzleViewShowsTheStageFrame) {
    showView("PAZUL");
    mm().Fade_Display();
    EXPECT_TRUE(world.shown("FifthWaku"));
    EXPECT_FALSE(world.shown("LeftRightBack"));
    EXPECT_FALSE(world.shown("FifthHanko"));
}

// The changed operation list has to be registered before the scene loads, so this test builds its
// own world instead of using the fixture, whose SetUp has already loaded one.
TEST(MoveFadesEnding, CoveredMomentOnTheStageWithTheFlagReturnsToTheHouse) {
    // The ending's step is reached by name; a stand-in records the call.
    GameWorld world;
    int calls = 0;
    platform::ClassInfo info = MoveManager::describe();
    std::erase_if(info.ops, [](const OpInfo& op) { return op.name == "LastStar_4"; });
    info.ops.push_back({"LastStar_4", false, [&calls](Behaviour&, int) { ++calls; }});
    world.registry.add(std::move(info));
    world.load(wallsScene());
    world.frame();
    MoveManager& mm = world.behaviour<MoveManager>();
    for (const char* stageView : {"MONDAI", "MAE"}) {
        world.object("EndSiroFade").image->color.a = 1;
        mm.wallNo = stageView;
        // Set again on each pass, because the covered moment resets it to 0.
        field<std::int32_t>(mm, "ExFlag_In") = 1;
        const double t0 = world.now();
        const int before = calls;
        mm.Fade_Display();
        EXPECT_EQ(calls, before + 1) << stageView;
        EXPECT_EQ(mm.wallNo, "WALL_RIGHT");
        world.until(t0 + 0.5);
        EXPECT_NEAR(world.alpha("EndSiroFade"), 0.25f, kAlphaTolerance);
        world.until(t0 + 1.0);
        EXPECT_FLOAT_EQ(world.alpha("EndSiroFade"), 0);
    }
}

// TUKUE has no outcome in the table, so both halves of 0.3 s run but the view and the board stay.
TEST_F(MoveFades, FadeOnAViewOutsideTheTableOnlyDimsTheScreen) {
    showView("TUKUE");
    const double t0 = world.now();
    mm().AAAFADEKURO_0();  // FadeSpeed 0.3 as created
    at(t0, 0.3);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 1);
    at(t0, 0.6);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 0);
    EXPECT_EQ(mm().wallNo, "TUKUE");
    EXPECT_EQ(world.object("Board").position, boardFor("TUKUE"));
}

// The full black and the raised NoBack2_In are set by hand, as the first half would leave them. At
// 0.15 s, half of 0.3, the alpha is down to 0.25.
TEST_F(MoveFades, SecondHalfOfABlackFadeRunsOnItsOwn) {
    showView("WALL_BACK");
    world.object("Fade").image->color.a = 1;
    mm().NoBack2_In = 1;
    const double t0 = world.now();
    mm().FADEKURO_1();
    EXPECT_EQ(mm().wallNo, "NIWA");
    EXPECT_EQ(mm().NoBack2_In, 0);
    at(t0, 0.15);
    EXPECT_NEAR(world.alpha("Fade"), 0.25f, kAlphaTolerance);
    at(t0, 0.3);
    EXPECT_FLOAT_EQ(world.alpha("Fade"), 0);
}

TEST_F(MoveFades, ItemFadeDimsToSevenTenthsAndBack) {
    double t0 = world.now();
    mm().ItemFade_0();
    at(t0, 0.75);
    EXPECT_NEAR(world.alpha("ItemFade"), 0.525f, kAlphaTolerance);
    at(t0, 1.5);
    EXPECT_FLOAT_EQ(world.alpha("ItemFade"), 0.7f);
    t0 = world.now();
    mm().ItemFade_1();
    at(t0, 0.75);
    EXPECT_NEAR(world.alpha("ItemFade"), 0.175f, kAlphaTolerance);
    at(t0, 1.5);
    EXPECT_FLOAT_EQ(world.alpha("ItemFade"), 0);
    EXPECT_EQ(mm().NoBack2_In, 0);
}

}  // namespace
}  // namespace gametest
