// Back, left and right, pressed through the scene's own buttons where the walls show them.
#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"
#include "game/puzzles/ButtonPassManager.h"

namespace gametest {
namespace {

using game::MoveManager;

// Drives the MoveManager of a freshly loaded walls scene in two ways: by calling its button
// methods directly, or through world.press, which also depends on whether the scene offers that
// button at the moment. Views are set up by showView, and results are read from wallNo, the Board
// object's position and the audio log. The cover and the button group are brought up to date by
// the frame loop, so a test that changes the state must run a frame before it presses.
class MoveNavigation : public ::testing::Test {
  protected:
    void SetUp() override {
        world.load(wallsScene());
        world.frame();
    }
    MoveManager& mm() { return world.behaviour<MoveManager>(); }
    // Sets the view by name and redraws at once, without a turn, a fade or a frame in between, so
    // any view can be a starting point.
    void showView(const char* view) {
        mm().wallNo = view;
        mm().Display();
    }
    Vec3 board() { return world.object("Board").position; }
    // Counts over the whole audio log since the world was made, so a test compares totals and not
    // what was added since its last check.
    int husumaPlays() {
        int n = 0;
        for (const AudioEvent& e : world.audio.events())
            n += e.kind == AudioEvent::Kind::OneShot && e.clip == "se/husuma";
        return n;
    }

    GameWorld world;
};

TEST_F(MoveNavigation, BackStepsOutOfEveryGroupOfViews) {
    // One view of each group of the back table, then views without a target, which stay.
    const std::pair<const char*, const char*> cases[] = {
        {"MAE", "USIRO"},
        {"USIRO", "MAE"},
        {"DEBUG", "WALL_FRONT"},
        {"HUSUMAOPEN", "WALL_FRONT"},
        {"KARUTA", "WALL_RIGHT"},
        {"HYAKUPASS", "WALL_BACK"},
        {"EOPEN", "WALL_LEFT"},
        {"OTOSIPASSOPEN", "TIGAI"},
        {"KOMA", "MARUTANA"},
        {"SUZI1", "DARUMA"},
        {"DARUMAPASSUP", "DARUMAPASS"},
        {"SUGOROKUPASS", "TUKUE"},
        {"KAGAMIPASSUP", "KAGAMIPASS"},
        {"ENEZI", "E"},
        {"OTOSI", "EOPEN"},
        {"KOMAPASSUP", "KOMAPASS"},
        {"KAKE2", "KAKE"},
        {"BOUPASSUP", "BOUPASS"},
        {"MON", "NIWA"},
        {"HANA", "NIWA2"},
        {"TOUROU2", "NIWA3"},
        {"PAZUL", "WAISU"},
        {"SUZI2", "HANE"},
        {"ISI", "MON"},
        {"ISIUP", "ISI"},
        {"TAMAPASSOPEN", "TOUROU2"},
        {"NIDANSITAOPEN", "NIDAN"},
        {"TUBO", "HUSUMAOPEN"},
        {"NIDAN2SITAOPEN", "NIDAN2"},
        {"TUBO2", "TUBO"},
        {"LASTPASSOPEN", "OKU"},
        {"NEKO2", "NEKO1"},
        {"NEKO4", "NEKO3"},
        {"BYOBU", "OKUTUKUE"},
        {"HANAPASSUP", "HANAPASS"},
        {"KAMIPASSOPEN", "BYOBU"},
        {"KAMIPASSUP", "KAMIPASS"},
        {"WALL_BACK", "WALL_BACK"},
        {"WALL_LEFT", "WALL_LEFT"},
        {"MONDAI", "MONDAI"},
        {"TOUROUFIF", "TOUROUFIF"},
        {"tukue", "tukue"},
    };
    for (const auto& [from, to] : cases) {
        // KOMA is shown before each case so that a view which moves the board is seen to do so
        // from the same place, whatever the case before left behind.
        showView("KOMA");
        showView(from);
        // Read after the starting view is drawn, because a view that Back does not leave must keep
        // exactly this position.
        const Vec3 before = board();
        mm().PushButtonBack();
        EXPECT_EQ(mm().wallNo, to) << from;
        EXPECT_EQ(board(), boardFor(to, before)) << from;
    }
    // None of the steps in the table slides a door. NIWA is left out of it because Back plays the
    // sound there and changes the view later.
    EXPECT_EQ(husumaPlays(), 0);
    EXPECT_EQ(mm().NoBack2_In, 0);
}

TEST_F(MoveNavigation, BackClearsTheSolvedLockSignalWhereverItIsPressed) {
    auto& locks = *mm().BOTAN;
    // A wall, a lock's close-up, the garden, a view that fades and a name no view has: the signal
    // must go even where Back leads nowhere.
    for (const char* view : {"WALL_BACK", "KOMAPASS", "NIWA", "MAE", "NOWHERE"}) {
        showView(view);
        // Set again on each pass, since the Back before it has cleared it. Any value but 0 would
        // do.
        field<std::int32_t>(locks, "buttonNo") = 7;
        mm().PushButtonBack();
        EXPECT_EQ(field<std::int32_t>(locks, "buttonNo"), 0) << view;
    }
    // Turning leaves it alone.
    showView("WALL_FRONT");
    // Back left a 0 here, so a new 7 is needed to show that turning keeps it. Right and then left
    // also ends on the wall it began with.
    field<std::int32_t>(locks, "buttonNo") = 7;
    mm().PushButtonRight();
    mm().PushButtonLeft();
    EXPECT_EQ(field<std::int32_t>(locks, "buttonNo"), 7);
}

TEST_F(MoveNavigation, BackFromTheGardenFadesToBlackIntoTheHouse) {
    showView("NIWA");
    // Taken before the press, because the half second until the view changes counts from the
    // press.
    const double t0 = world.now();
    mm().PushButtonBack();
    EXPECT_EQ(husumaPlays(), 1);
    EXPECT_FLOAT_EQ(field<float>(mm(), "FadeSpeed"), 0.5f);
    // The press itself plays the sound and sets the fade's speed, but the garden has to stay in
    // place until the screen is dark.
    EXPECT_EQ(mm().wallNo, "NIWA");
    EXPECT_EQ(board(), (Vec3{-7700, 716, 0}));
    // Stops one frame short of 0.5 s. The single frame after it must bring the change, which pins
    // the delay to the frame.
    world.until(t0 + 0.5 - GameWorld::kFrame);
    EXPECT_EQ(mm().wallNo, "NIWA");
    world.frame();
    EXPECT_EQ(mm().wallNo, "WALL_BACK");
    EXPECT_EQ(board(), (Vec3{0, 1316, 0}));
    // Still one: arriving in the house does not play the door a second time.
    EXPECT_EQ(husumaPlays(), 1);
}

TEST_F(MoveNavigation, WallButtonsTurnRoundTheRoom) {
    // Starts from WALL_FRONT, where the scene opens. Four right turns come back to it, and the
    // left turns below rely on that.
    const char* rightTurns[] = {"WALL_RIGHT", "WALL_BACK", "WALL_LEFT", "WALL_FRONT"};
    for (const char* wall : rightTurns) {
        ASSERT_TRUE(world.press("RightButton"));
        EXPECT_EQ(mm().wallNo, wall);
        EXPECT_EQ(board(), boardFor(wall)) << wall;
    }
    const char* leftTurns[] = {"WALL_LEFT", "WALL_BACK", "WALL_RIGHT", "WALL_FRONT"};
    for (const char* wall : leftTurns) {
        ASSERT_TRUE(world.press("LeftButton"));
        EXPECT_EQ(mm().wallNo, wall);
    }
    // The whole log is searched, so a sound from any of the eight turns would fail here.
    for (const AudioEvent& e : world.audio.events()) EXPECT_NE(e.kind, AudioEvent::Kind::OneShot) << e.clip;
}

TEST_F(MoveNavigation, TurnsOffTheWallsOnlyShowTheViewAgain) {
    for (const char* view : {"TUKUE", "MAE", "NOWHERE"}) {
        showView("KOMA");
        // Only the name is changed and Display is not called, so the board still stands at KOMA.
        // If it is at the view's own place afterwards, the turn must have drawn the view again.
        mm().wallNo = view;
        mm().PushButtonLeft();
        EXPECT_EQ(mm().wallNo, view);
        mm().PushButtonRight();
        EXPECT_EQ(mm().wallNo, view);
        EXPECT_EQ(board(), boardFor(view, boardFor("KOMA"))) << view;
    }
}

TEST_F(MoveNavigation, ButtonGroupOffersBackOnCloseUpsAndTurnsOnWalls) {
    // The scene opens on a wall, where Back is not on offer.
    EXPECT_FALSE(world.press("BackButton"));
    showView("TUKUE");
    world.frame();  // the frame loop moves the group aside
    EXPECT_FALSE(world.press("RightButton"));
    EXPECT_FALSE(world.press("LeftButton"));
    ASSERT_TRUE(world.press("BackButton"));
    EXPECT_EQ(mm().wallNo, "WALL_LEFT");
    // The step back to WALL_LEFT changes the view at once, but the button group follows in the
    // next frame, so without this frame Back could still be pressed.
    world.frame();
    EXPECT_FALSE(world.press("BackButton"));
}

TEST_F(MoveNavigation, CoverKeepsThePlayerFromNavigating) {
    mm().NoBack_In = 1;
    // The cover follows NoBack_In in the frame loop, so both setting and clearing the flag need a
    // frame before the press is tried.
    world.frame();
    EXPECT_FALSE(world.press("RightButton"));
    EXPECT_EQ(mm().wallNo, "WALL_FRONT");
    mm().NoBack_In = 0;
    world.frame();
    EXPECT_TRUE(world.press("RightButton"));
    EXPECT_EQ(mm().wallNo, "WALL_RIGHT");
}

}  // namespace
}  // namespace gametest
