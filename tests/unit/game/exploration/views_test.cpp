// The view table, Display, and the navigation tables' agreement with it.
#include "game/exploration/Views.h"

#include <set>

#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"

namespace gametest {
namespace {

using game::MoveManager;

// Each case sets the view name by hand and calls Display directly, so the name-to-position step is
// checked without any taps or navigation. One world serves every case, so each move starts from
// wherever the previous view left the board.
TEST(ViewTable, DisplayMovesTheBoardToTheViewsCell) {
    struct Case {
        const char* view;
        Vec3 board;
    };
    // Columns step x by -700 and rows below the first step y by 600 after the initial 716:
    // KAMIPASSOPEN in column 19, row 3 gives x = -19 * 700 = -13300 and y = 716 + 2 * 600 = 1916.
    const Case cases[] = {
        {"WALL_FRONT", {0, 0, 0}},           {"WALL_BACK", {0, 1316, 0}},
        {"EOPEN", {-14000, 0, 0}},  // row 0, last column
        {"KOMA", {-2800, 716, 0}},  // row 1 lies 716 above row 0, not 600
        {"NIDAN2SITAPASS", {-700, 1916, 0}}, {"KAGAMI", {-2100, 2516, 0}},  // row 4
        {"KAMIPASSOPEN", {-13300, 1916, 0}}, {"DEBUG", {-14000, 4316, 0}},  // the one view of row 7
    };
    GameWorld world;
    world.load(wallsScene());
    world.frame();
    MoveManager& mm = world.behaviour<MoveManager>();
    for (const Case& c : cases) {
        mm.wallNo = c.view;
        mm.Display();
        EXPECT_EQ(world.object("Board").position, c.board) << c.view;
    }
}

// Names match exactly: a change of case, a trailing space or an empty string finds no view.
TEST(ViewTable, NamesOutsideTheTableLeaveTheBoardWhereItIs) {
    GameWorld world;
    world.load(wallsScene());
    world.frame();
    MoveManager& mm = world.behaviour<MoveManager>();
    for (const char* name : {"wall_back", "Koma", "KOMA ", "", "NOWHERE"}) {
        // Starting each round from KOMA gives a known position away from the origin, so a fallback
        // to (0, 0) would show up as a failure.
        mm.wallNo = "KOMA";
        mm.Display();
        mm.wallNo = name;
        mm.Display();
        EXPECT_EQ(world.object("Board").position, (Vec3{-2800, 716, 0})) << '"' << name << '"';
        // Display keeps the unknown name rather than restoring the last valid one.
        EXPECT_EQ(mm.wallNo, name);
    }
    // The next name from the table moves it again.
    mm.wallNo = "WALL_LEFT";
    mm.Display();
    EXPECT_EQ(world.object("Board").position, (Vec3{0, 1916, 0}));
}

TEST(ViewTable, TableHoldsAHundredViewsOnDistinctCells) {
    const auto names = game::viewNames();
    EXPECT_EQ(names.size(), 100u);
    // Two views sharing a cell would collapse into one entry and make the set smaller than the
    // name list.
    std::set<std::pair<float, float>> cells;
    std::set<std::string_view> unique;
    for (std::string_view v : names) {
        const auto p = game::viewPosition(v);
        // ASSERT stops the test here, because the lines below dereference p.
        ASSERT_TRUE(p) << v;
        cells.insert({p->x, p->y});
        unique.insert(v);
    }
    EXPECT_EQ(cells.size(), names.size());
    EXPECT_EQ(unique.size(), names.size());
}

TEST(ViewTable, BackAndTurnsLeadOnlyToViewsOfTheTable) {
    const auto names = game::viewNames();
    const std::set<std::string_view> views(names.begin(), names.end());
    std::set<std::string_view> withoutBack;
    for (std::string_view v : names) {
        if (const auto to = game::backTarget(v)) {
            EXPECT_TRUE(views.count(*to)) << v << " backs out to " << *to;
        } else {
            withoutBack.insert(v);
        }
        // A view without a turn is accepted; only a turn that exists must lead to a wall.
        if (const auto r = game::wallToRight(v)) {
            EXPECT_TRUE(game::isWall(*r)) << v;
        }
        if (const auto l = game::wallToLeft(v)) {
            EXPECT_TRUE(game::isWall(*l)) << v;
        }
    }
    // The comparison is exact in both directions, so giving one of these views a back target, or
    // removing one from another view, requires a change here.
    const std::set<std::string_view> expected = {"WALL_FRONT", "WALL_RIGHT", "WALL_BACK", "WALL_LEFT",
                                                 "MARU",       "MONDAI",     "TAKO",      "IKEFIF",
                                                 "IROTOUROU",  "TOUROUFIF",  "NIWA"};
    EXPECT_EQ(withoutBack, expected);
}

}  // namespace
}  // namespace gametest
