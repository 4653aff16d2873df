// The contact sheet: one cell per view, each holding that view's window and its name, on a grid of the
// size the layout promises, then the cells of the screens that are no views; on the walls fixture (four
// plain colours) and on the real game and title scenes.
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
#include "game/title/TitleManager.h"

namespace scripttest {
namespace {

using app::script::ContactSheetOptions;
using app::script::kSheetScreens;
using app::script::SheetGrid;

constexpr int kScreens = static_cast<int>(kSheetScreens.size());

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

std::vector<std::uint32_t> screenPicture(const SDL_Surface& s, const SheetGrid& g, int cell) {
    return region(s, g.screenX(cell), g.screenY(cell), SheetGrid::kCellWidth,
                  SheetGrid::kScreenPictureHeight);
}

std::vector<std::uint32_t> screenLabel(const SDL_Surface& s, const SheetGrid& g, int cell) {
    return region(s, g.screenX(cell), g.screenY(cell) + SheetGrid::kScreenPictureHeight,
                  SheetGrid::kCellWidth, SheetGrid::kLabelHeight);
}

// A rectangle of a screen's picture (canvas pixels, rows from the top).
struct Area {
    int x, y, w, h;
    bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// How many pixels of two screen pictures differ, inside and outside `area`.
struct Differences {
    int inside = 0, outside = 0;
};
Differences compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, Area area) {
    Differences d;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        const int x = static_cast<int>(i) % SheetGrid::kCellWidth,
                  y = static_cast<int>(i) / SheetGrid::kCellWidth;
        ++(area.holds(x, y) ? d.inside : d.outside);
    }
    return d;
}

// The mean of the red, green and blue of the rows [from, to) of a screen's picture.
double meanLevel(const std::vector<std::uint32_t>& pixels, int from, int to) {
    double sum = 0;
    const std::size_t begin = static_cast<std::size_t>(from) * SheetGrid::kCellWidth;
    const std::size_t end = static_cast<std::size_t>(to) * SheetGrid::kCellWidth;
    for (std::size_t i = begin; i < end; ++i)
        sum += ((pixels[i] >> 16) & 0xff) + ((pixels[i] >> 8) & 0xff) + (pixels[i] & 0xff);
    return sum / 3 / static_cast<double>(end - begin);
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
    EXPECT_EQ(full.screenRows, 0);
}

TEST(ContactSheetGrid, ScreensTakeWholeCanvasCellsInRowsOfTheirOwnUnderTheViews) {
    const SheetGrid five = SheetGrid::forViews(5, 3, 5);
    EXPECT_EQ(five.columns, 3);
    EXPECT_EQ(five.rows, 2);
    EXPECT_EQ(five.screenRows, 2);
    EXPECT_EQ(five.width, 4 + 3 * (400 + 4));
    EXPECT_EQ(five.height, 4 + 2 * (500 + 26 + 4) + 2 * (760 + 26 + 4));
    EXPECT_EQ(five.screenX(0), 4);
    EXPECT_EQ(five.screenY(0), 4 + 2 * 530);
    EXPECT_EQ(five.screenX(4), 4 + 404);
    EXPECT_EQ(five.screenY(4), 4 + 2 * 530 + 790);
    // The views' cells stay where they were.
    EXPECT_EQ(five.cellY(4), SheetGrid::forViews(5, 3).cellY(4));

    // Two views and five screens: as many columns as the screens need, up to the columns asked for.
    const SheetGrid two = SheetGrid::forViews(2, 10, 5);
    EXPECT_EQ(two.columns, 5);
    EXPECT_EQ(two.rows, 1);
    EXPECT_EQ(two.screenRows, 1);
    EXPECT_EQ(two.width, 4 + 5 * 404);
    EXPECT_EQ(two.height, 4 + 530 + 790);
    EXPECT_EQ(SheetGrid::forViews(2, 4, 5).screenRows, 2);
}

TEST_F(ContactSheet, EachViewGetsItsOwnWindowAndNameInTableOrder) {
    ContactSheetOptions options;
    options.scene = "WallsScene";
    options.views = {"WALL_FRONT", "WALL_RIGHT", "WALL_BACK", "WALL_LEFT", "NIWA"};
    options.columns = 3;
    options.screens = false;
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

    // The fixture has views but no clear screens to show after them.
    options.scene = "WallsScene";
    const auto noClear = app::script::writeContactSheet(player, sheetFile(), options);
    ASSERT_TRUE(noClear);
    EXPECT_EQ(*noClear, "the scene WallsScene has no clear screens");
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
    const SheetGrid grid = SheetGrid::forViews(2, options.columns, kScreens);
    // Two views and the screens after them, in a row of their own.
    EXPECT_EQ(sheet->w, 4 + 5 * 404);
    EXPECT_EQ(sheet->h, SheetGrid::forViews(2, options.columns).height + 790);
    EXPECT_EQ(sheet->h, grid.height);
    const std::vector<std::uint32_t> front = picture(*sheet, grid, 0), right = picture(*sheet, grid, 1);
    EXPECT_NE(front, right);
    // Drawn walls, not the black of an empty window.
    for (const auto* cell : {&front, &right}) {
        int black = 0;
        for (std::uint32_t p : *cell) black += p == 0;
        EXPECT_LT(black, static_cast<int>(cell->size()) / 2);
    }

    // The screens: each its own picture and name.
    std::vector<std::vector<std::uint32_t>> screens;
    for (int cell = 0; cell < kScreens; ++cell) {
        screens.push_back(screenPicture(*sheet, grid, cell));
        EXPECT_GT(brightPixels(screenLabel(*sheet, grid, cell)), 20)
            << "no name under " << kSheetScreens[cell];
    }
    for (int a = 0; a < kScreens; ++a)
        for (int b = a + 1; b < kScreens; ++b) {
            EXPECT_NE(screens[a], screens[b]) << kSheetScreens[a] << " and " << kSheetScreens[b];
            EXPECT_NE(screenLabel(*sheet, grid, a), screenLabel(*sheet, grid, b))
                << kSheetScreens[a] << " and " << kSheetScreens[b];
        }
    const auto& title = screens[0];
    const auto& dialog = screens[1];
    const auto& clear = screens[2];
    const auto& congratulation = screens[3];
    const auto& finalScreen = screens[4];
    // The title once its snow-white start-up cover has gone: the banner's plain strip at the top is dark.
    EXPECT_LT(meanLevel(title, 5, 45), 0x60);
    // The dialog's veil darkens the whole title, far from its panel too.
    EXPECT_LT(meanLevel(dialog, 600, 760), 0.8 * meanLevel(title, 600, 760));
    EXPECT_LT(meanLevel(dialog, 5, 45), meanLevel(title, 5, 45));
    // The clear screen once its black cover has gone.
    int black = 0;
    for (std::uint32_t p : clear) black += p == 0;
    EXPECT_LT(black, static_cast<int>(clear.size()) / 10);
    // The congratulation adds its card (340 x 170, 140 units under the middle) and nothing else: had the
    // clear screen's cover still been fading, every pixel would differ.
    const Differences card = compare(clear, congratulation, Area{30, 380 + 140 - 85, 340, 170});
    EXPECT_EQ(card.outside, 0);
    EXPECT_GT(card.inside, 340 * 170 / 2);
    // The final screen adds its links at the foot (150 high, 305 units under the middle) and nothing else.
    const Differences links = compare(congratulation, finalScreen, Area{0, 380 + 305 - 75, 400, 150});
    EXPECT_EQ(links.outside, 0);
    EXPECT_GT(links.inside, 400 * 150 / 2);

    // Left on the title's dialog.
    ASSERT_TRUE(player.running());
    EXPECT_EQ(player.runtime().sceneName(), "TitleScene");
    const auto* manager = player.runtime().findBehaviour<game::TitleManager>();
    ASSERT_TRUE(manager && manager->NewGameCheck);
    EXPECT_TRUE(manager->NewGameCheck->activeSelf());
}

}  // namespace
}  // namespace scripttest
