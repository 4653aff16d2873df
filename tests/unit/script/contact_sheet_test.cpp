// The contact sheet: one cell per view, each holding that view's window and its name, on a grid of the
// size the layout promises; on the walls fixture (four plain colours) and on the real game scene.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/script/ContactSheet.h"
#include "game/exploration/MoveManager.h"

namespace scripttest {
namespace {

using app::script::ContactSheetOptions;
using app::script::SheetGrid;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The written sheet as 32-bit ARGB, or null.
Surface loadSheet(const std::string& file) {
    const Surface raw(IMG_Load(file.c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

std::uint32_t pixel(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;  // colour only
}

// The pixels of a rectangle of the sheet, row by row.
std::vector<std::uint32_t> region(const SDL_Surface& s, int x, int y, int w, int h) {
    std::vector<std::uint32_t> out;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) out.push_back(pixel(s, col, row));
    return out;
}

std::vector<std::uint32_t> picture(const SDL_Surface& s, const SheetGrid& g, int cell) {
    return region(s, g.cellX(cell), g.cellY(cell), SheetGrid::kCellWidth,
                  SheetGrid::kCellHeight - SheetGrid::kLabelHeight);
}

std::vector<std::uint32_t> label(const SDL_Surface& s, const SheetGrid& g, int cell) {
    return region(s, g.cellX(cell), g.cellY(cell) + SheetGrid::kCellHeight - SheetGrid::kLabelHeight,
                  SheetGrid::kCellWidth, SheetGrid::kLabelHeight);
}

// The lowest row of a strip of the sheet that holds a bright pixel, or -1.
int lowestBrightRow(const std::vector<std::uint32_t>& strip) {
    int lowest = -1;
    for (std::size_t i = 0; i < strip.size(); ++i)
        if (((strip[i] >> 8) & 0xff) > 0xc0) lowest = static_cast<int>(i) / SheetGrid::kCellWidth;
    return lowest;
}

int brightPixels(const std::vector<std::uint32_t>& pixels) {
    int n = 0;
    for (std::uint32_t p : pixels)
        n += ((p >> 16) & 0xff) > 0xc0 && ((p >> 8) & 0xff) > 0xc0 && (p & 0xff) > 0xc0;
    return n;
}

class ContactSheet : public ::testing::Test {
  protected:
    std::string sheetFile() const { return folder.path + "/out/sheet.png"; }
    TempFolder folder;
    app::script::Player player;
};

TEST(ContactSheetGrid, CellsOfOneViewWindowAndANameStripInRowsOfTheColumns) {
    const SheetGrid five = SheetGrid::forViews(5, 3);
    EXPECT_EQ(five.columns, 3);
    EXPECT_EQ(five.rows, 2);
    EXPECT_EQ(five.width, 4 + 3 * (400 + 4));
    EXPECT_EQ(five.height, 4 + 2 * (500 + 26 + 4));
    EXPECT_EQ(five.cellX(4), 4 + 404);
    EXPECT_EQ(five.cellY(4), 4 + 530);

    const SheetGrid two = SheetGrid::forViews(2, 10);  // no empty columns
    EXPECT_EQ(two.columns, 2);
    EXPECT_EQ(two.rows, 1);
    const SheetGrid full = SheetGrid::forViews(101, 10);
    EXPECT_EQ(full.rows, 11);
    EXPECT_EQ(full.width, 4044);
}

TEST_F(ContactSheet, EachViewGetsItsOwnWindowAndNameInTableOrder) {
    ContactSheetOptions options;
    options.scene = "WallsScene";
    options.views = {"WALL_FRONT", "WALL_RIGHT", "WALL_BACK", "WALL_LEFT", "NIWA"};
    options.columns = 3;
    const auto why = app::script::writeContactSheet(player, sheetFile(), options);
    ASSERT_FALSE(why) << *why;

    const Surface sheet = loadSheet(sheetFile());
    ASSERT_TRUE(sheet) << IMG_GetError();
    const SheetGrid grid = SheetGrid::forViews(5, 3);
    EXPECT_EQ(sheet->w, grid.width);
    EXPECT_EQ(sheet->h, grid.height);

    // Near the top of the window, clear of the wall's caption: each wall's own plain colour.
    const std::uint32_t walls[] = {0xd9c7a3, 0xb7c9a8, 0xa8b7c9, 0xc9a8b7};
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_EQ(pixel(*sheet, grid.cellX(cell) + 200, grid.cellY(cell) + 30), walls[cell])
            << "cell " << cell;
    // The fixture's window ends 8 units above the bottom of the game's: the crop is the game's window.
    const int x = grid.cellX(0), y = grid.cellY(0);
    EXPECT_EQ(pixel(*sheet, x, y + 30), walls[0]);
    EXPECT_EQ(pixel(*sheet, x + 399, y + 30), walls[0]);
    EXPECT_EQ(pixel(*sheet, x + 200, y + 490), walls[0]);
    EXPECT_EQ(pixel(*sheet, x + 200, y + 493), 0u);
    // The fixture has no garden: its cell is there, showing what the scene draws there, nothing.
    EXPECT_EQ(pixel(*sheet, grid.cellX(4) + 200, grid.cellY(4) + 30), 0u);
    // Drawn after the view's frame: MoveManager has laid out the buttons for the view by then, left
    // and right on a wall, only back (in the middle) anywhere else.
    constexpr std::uint32_t button = 0x3b3b3b;
    EXPECT_EQ(pixel(*sheet, grid.cellX(3) + 50, grid.cellY(3) + 442), button);
    EXPECT_EQ(pixel(*sheet, grid.cellX(3) + 200, grid.cellY(3) + 442), walls[3]);
    EXPECT_EQ(pixel(*sheet, grid.cellX(4) + 50, grid.cellY(4) + 442), 0u);
    EXPECT_EQ(pixel(*sheet, grid.cellX(4) + 200, grid.cellY(4) + 442), button);

    for (int a = 0; a < 5; ++a) {
        EXPECT_GT(brightPixels(label(*sheet, grid, a)), 20) << "no name under cell " << a;
        for (int b = a + 1; b < 5; ++b) {
            EXPECT_NE(picture(*sheet, grid, a), picture(*sheet, grid, b)) << "cells " << a << " and " << b;
            EXPECT_NE(label(*sheet, grid, a), label(*sheet, grid, b)) << "names " << a << " and " << b;
        }
    }
    // The underscores are there: below every letter of NIWA.
    EXPECT_GT(lowestBrightRow(label(*sheet, grid, 0)), lowestBrightRow(label(*sheet, grid, 4)));
    // The unused sixth cell keeps the gutter's grey.
    EXPECT_EQ(pixel(*sheet, grid.cellX(5) + 200, grid.cellY(5) + 30), pixel(*sheet, 1, 1));
    EXPECT_NE(pixel(*sheet, 1, 1), 0u);

    ASSERT_TRUE(player.running());
    EXPECT_EQ(player.runtime().findBehaviour<game::MoveManager>()->wallNo, "NIWA");
}

TEST_F(ContactSheet, ANameThatIsNoViewWritesNothing) {
    ContactSheetOptions options;
    options.scene = "WallsScene";
    options.views = {"WALL_FRONT", "WALL_UP"};
    const auto why = app::script::writeContactSheet(player, sheetFile(), options);
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "WALL_UP is not a view of the game");
    EXPECT_FALSE(std::filesystem::exists(sheetFile()));

    options.views = {"WALL_FRONT"};
    options.scene = "DemoScene";
    const auto noMove = app::script::writeContactSheet(player, sheetFile(), options);
    ASSERT_TRUE(noMove);
    EXPECT_EQ(*noMove, "the scene DemoScene has no MoveManager");
    EXPECT_FALSE(std::filesystem::exists(sheetFile()));
}

TEST_F(ContactSheet, TheGameSceneShowsADifferentPictureOnEachWall) {
    ContactSheetOptions options;
    options.views = {"WALL_FRONT", "WALL_RIGHT"};
    std::vector<std::string> notes;
    const auto why = app::script::writeContactSheet(player, sheetFile(), options, &notes);
    ASSERT_FALSE(why) << *why;

    const Surface sheet = loadSheet(sheetFile());
    ASSERT_TRUE(sheet) << IMG_GetError();
    const SheetGrid grid = SheetGrid::forViews(2, options.columns);
    EXPECT_EQ(sheet->w, 812);
    EXPECT_EQ(sheet->h, grid.height);
    const std::vector<std::uint32_t> front = picture(*sheet, grid, 0), right = picture(*sheet, grid, 1);
    EXPECT_NE(front, right);
    // Drawn walls, not the black of an empty window.
    for (const auto* cell : {&front, &right}) {
        int black = 0;
        for (std::uint32_t p : *cell) black += p == 0;
        EXPECT_LT(black, static_cast<int>(cell->size()) / 2);
    }
}

}  // namespace
}  // namespace scripttest
