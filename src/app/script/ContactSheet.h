#pragma once
// The contact sheet: every view of the game scene rendered into one PNG, each picture with the
// view's name under it, so the art of all views can be reviewed at a glance.
#include <optional>
#include <string>
#include <vector>

#include "app/common/AppSetup.h"
#include "app/script/Player.h"

namespace app::script {

// The view window of the game scene in canvas units (centre origin, y up): only this part of each
// frame goes on the sheet.
inline constexpr float kViewWindowX = 0, kViewWindowY = 22;
inline constexpr float kViewWindowWidth = 400, kViewWindowHeight = 500;

struct ContactSheetOptions {
    std::string scene = "GameScene";
    std::vector<std::string> views;  // empty: every view of the game's table, in table order
    int columns = 10;
    // Where the pictures and the font are; the player's own paths belong here.
    AppPaths paths = defaultPaths();
};

// Cell and sheet sizes in pixels for `count` views (the pictures are drawn one pixel per unit).
struct SheetGrid {
    static constexpr int kGutter = 4;        // between the cells and around them
    static constexpr int kLabelHeight = 26;  // the strip under each picture holding the name
    static constexpr int kCellWidth = static_cast<int>(kViewWindowWidth);
    static constexpr int kCellHeight = static_cast<int>(kViewWindowHeight) + kLabelHeight;

    int columns = 0, rows = 0;
    int width = 0, height = 0;

    static SheetGrid forViews(int count, int columns);
    // Top-left pixel of cell `index` (its picture; the label strip lies right below it).
    int cellX(int index) const { return kGutter + (index % columns) * (kCellWidth + kGutter); }
    int cellY(int index) const { return kGutter + (index / columns) * (kCellHeight + kGutter); }
};

// (Re)starts the player's game as a player starts it, loads the scene, shows each view in turn
// (MoveManager.wallNo, then its Display, then a frame) and writes the sheet to `file`. The game is
// left running on the last view. Nullopt when the sheet was written, else why not. The renderer's
// remarks (pictures that are missing or cannot be decoded) are added to `notes` when given.
std::optional<std::string> writeContactSheet(Player& player, const std::string& file,
                                             const ContactSheetOptions& options = {},
                                             std::vector<std::string>* notes = nullptr);

}  // namespace app::script
