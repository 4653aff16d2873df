#pragma once
// The contact sheet: every view of the game scene rendered into one PNG, each picture with the
// view's name under it, so the art of all views can be reviewed at a glance; after them the screens
// that are no views (the title, its dialog and the clear screens), each as the whole canvas.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/AppSetup.h"
#include "app/script/Player.h"

namespace app::script {

// The view window of the game scene in canvas units (centre origin, y up): only this part of each
// frame goes on the sheet.
inline constexpr float kViewWindowX = 0, kViewWindowY = 22;
inline constexpr float kViewWindowWidth = 400, kViewWindowHeight = 500;

// The screens after the views, in the order of their cells; each cell is named by its entry.
inline constexpr std::array<std::string_view, 5> kSheetScreens{"TitleScene", "TitleScene: dialog", "CLEAR",
                                                               "CONGRATULATION", "FINAL"};

struct ContactSheetOptions {
    std::string scene = "GameScene";
    std::vector<std::string> views;  // empty: every view of the game's table, in table order
    bool screens = true;             // the cells of kSheetScreens after the views
    int columns = 10;
    // Where the pictures and the font are; the player's own paths belong here.
    AppPaths paths = defaultPaths();
};

// Cell and sheet sizes in pixels for `count` views and then `screens` screens (the pictures are drawn
// one pixel per unit). The screens' cells are as wide as the views' but hold the whole canvas, so they
// take rows of their own under the views'.
struct SheetGrid {
    static constexpr int kGutter = 4;        // between the cells and around them
    static constexpr int kLabelHeight = 26;  // the strip under each picture holding the name
    static constexpr int kCellWidth = static_cast<int>(kViewWindowWidth);
    static constexpr int kCellHeight = static_cast<int>(kViewWindowHeight) + kLabelHeight;
    static constexpr int kScreenPictureHeight = static_cast<int>(kCanvasHeight);
    static constexpr int kScreenCellHeight = kScreenPictureHeight + kLabelHeight;
    static_assert(static_cast<int>(kCanvasWidth) == kCellWidth, "a screen's cell is as wide as a view's");

    int columns = 0, rows = 0, screenRows = 0;
    int width = 0, height = 0;

    static SheetGrid forViews(int count, int columns, int screens = 0);
    // Top-left pixel of cell `index` (its picture; the label strip lies right below it).
    int cellX(int index) const { return kGutter + (index % columns) * (kCellWidth + kGutter); }
    int cellY(int index) const { return kGutter + (index / columns) * (kCellHeight + kGutter); }
    // The same for screen `index`.
    int screenX(int index) const { return cellX(index); }
    int screenY(int index) const {
        return kGutter + rows * (kCellHeight + kGutter) + (index / columns) * (kScreenCellHeight + kGutter);
    }
};

// (Re)starts the player's game as a player starts it, loads the scene, shows each view in turn
// (MoveManager.wallNo, then its Display, then a frame), then with `screens` the clear screens (the
// ending's CLEAR_Display, congratulation and OPENURL, each once its cover has cleared) and the title
// scene (once its start-up cover has cleared, then with its New Game dialog shown), and writes the
// sheet to `file`. The game is left running on the last view, or with `screens` on the title's dialog.
// Nullopt when the sheet was written, else why not. The renderer's remarks (pictures that are missing
// or cannot be decoded) are added to `notes` when given.
std::optional<std::string> writeContactSheet(Player& player, const std::string& file,
                                             const ContactSheetOptions& options = {},
                                             std::vector<std::string>* notes = nullptr);

}  // namespace app::script
