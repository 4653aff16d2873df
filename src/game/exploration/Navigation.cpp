/*
 * Moves the player between views by rewriting wallNo and then calling Display. Back steps follow a
 * table from a close view to the one behind it, while the right and left steps turn through a ring
 * of four walls. The lookups take a view name and touch no controller state, so
 * NavigationQueries.cpp asks the same functions where a press would lead. A view without a target
 * keeps its place, except that back from the garden entrance starts a fade, which changes the view
 * later.
 */
#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/Views.h"
#include "game/puzzles/ButtonPassManager.h"

namespace game {

namespace {

// One press follows one row, so deep views need several: "KOMAPASSUP" goes to "KOMAPASS", then
// "EOPEN", then "WALL_LEFT".
struct BackStep {
    std::string_view from, to;
};

// Where back leads, grouped by target. Views not listed (the walls, most stage views, "NIWA")
// have no target.
// clang-format off
constexpr BackStep kBackTable[] = {
    {"MAE", "USIRO"},
    {"USIRO", "MAE"},
    {"TIGAI", "WALL_FRONT"}, {"MARUTANA", "WALL_FRONT"}, {"HUSUMA", "WALL_FRONT"}, {"HUSUMAOPEN", "WALL_FRONT"},
        {"KAGAMI", "WALL_FRONT"}, {"KAKE", "WALL_FRONT"}, {"SUGO", "WALL_FRONT"}, {"SUGO2", "WALL_FRONT"},
        {"DEBUG", "WALL_FRONT"},
    {"OKU", "WALL_RIGHT"}, {"KARUTA", "WALL_RIGHT"},
    {"HYAKUPASS", "WALL_BACK"},
    {"TUKUE", "WALL_LEFT"}, {"E", "WALL_LEFT"}, {"EOPEN", "WALL_LEFT"},
    {"DARUMA", "TIGAI"}, {"KAGAMIPASS", "TIGAI"}, {"KAGAMIPASSOPEN", "TIGAI"}, {"OTOSIPASS", "TIGAI"},
        {"OTOSIPASSOPEN", "TIGAI"},
    {"DARUMAPASS", "MARUTANA"}, {"DARUMAPASSOPEN", "MARUTANA"}, {"KOMA", "MARUTANA"}, {"BOUPASS", "MARUTANA"},
        {"BOUPASSOPEN", "MARUTANA"},
    {"SUZI1", "DARUMA"},
    {"DARUMAPASSUP", "DARUMAPASS"},
    {"MOTI", "TUKUE"}, {"HASI", "TUKUE"}, {"SUGOROKUPASS", "TUKUE"}, {"SUGOROKUPASSOPEN", "TUKUE"},
    {"KAGAMIPASSUP", "KAGAMIPASS"},
    {"ENEZI", "E"},
    {"OTOSI", "EOPEN"}, {"KOMAPASS", "EOPEN"}, {"KOMAPASSOPEN", "EOPEN"},
    {"KOMAPASSUP", "KOMAPASS"},
    {"KAKE2", "KAKE"},
    {"BOUPASSUP", "BOUPASS"},
    {"NIWA2", "NIWA"}, {"NIWA3", "NIWA"}, {"MON", "NIWA"},
    {"TOUROU1", "NIWA2"}, {"HANA", "NIWA2"},
    {"WAISU", "NIWA3"}, {"TOUROU2", "NIWA3"},
    {"TOUROU3", "WAISU"}, {"HANE", "WAISU"}, {"NIDAN", "WAISU"}, {"PAZUL", "WAISU"},
    {"SUZI2", "HANE"},
    {"HASIPASS", "MON"}, {"KADO1", "MON"}, {"KADO2", "MON"}, {"ISI", "MON"},
    {"ISIUP", "ISI"},
    {"TAMAPASS", "TOUROU2"}, {"TAMAPASSOPEN", "TOUROU2"},
    {"NIDAN1", "NIDAN"}, {"NIDAN1OPEN", "NIDAN"}, {"NIDANSITA", "NIDAN"}, {"NIDANSITAOPEN", "NIDAN"},
    {"OTOSI1", "HUSUMAOPEN"}, {"OTOSI2", "HUSUMAOPEN"}, {"OTOSI3", "HUSUMAOPEN"}, {"OTOSI4", "HUSUMAOPEN"},
        {"NIDAN2", "HUSUMAOPEN"}, {"TUBO", "HUSUMAOPEN"},
    {"NIDAN2UEPASS", "NIDAN2"}, {"NIDAN2UEOPEN", "NIDAN2"}, {"NIDAN2SITAPASS", "NIDAN2"},
        {"NIDAN2SITAOPEN", "NIDAN2"},
    {"TUBO2", "TUBO"},
    {"NEKO1", "OKU"}, {"NEKO3", "OKU"}, {"OKUTUKUE", "OKU"}, {"LASTPASS", "OKU"}, {"LASTPASSOPEN", "OKU"},
    {"NEKO2", "NEKO1"},
    {"NEKO4", "NEKO3"},
    {"HANAPASS", "OKUTUKUE"}, {"HANAPASSOPEN", "OKUTUKUE"}, {"BYOBU", "OKUTUKUE"},
    {"HANAPASSUP", "HANAPASS"},
    {"KAMIPASS", "BYOBU"}, {"KAMIPASSOPEN", "BYOBU"},
    {"KAMIPASSUP", "KAMIPASS"},
};
// clang-format on

struct WallTurn {
    std::string_view wall, right, left;
};
// The rows must stay inverse to each other: right from "WALL_FRONT" gives "WALL_RIGHT", whose left
// is "WALL_FRONT" again. Four turns the same way end at the starting wall.
constexpr WallTurn kWallTurns[] = {
    {"WALL_FRONT", "WALL_RIGHT", "WALL_LEFT"},
    {"WALL_RIGHT", "WALL_BACK", "WALL_FRONT"},
    {"WALL_BACK", "WALL_LEFT", "WALL_RIGHT"},
    {"WALL_LEFT", "WALL_FRONT", "WALL_BACK"},
};

// The result points into the constant table, or is null when the view is no wall.
const WallTurn* findWall(std::string_view view) {
    for (const WallTurn& w : kWallTurns)
        if (w.wall == view) return &w;
    return nullptr;
}

// Back from the garden's entrance is not a cut: a black fade takes the player into the house.
constexpr std::string_view kGardenEntrance = "NIWA";
constexpr float kGardenFadeSeconds = 0.5f;

}  // namespace

// The first row whose from matches wins. "NIWA" has to stay out of the table, since a row for it
// would make PushButtonBack cut straight to the target and skip the fade.
std::optional<std::string_view> backTarget(std::string_view view) {
    for (const BackStep& s : kBackTable)
        if (s.from == view) return s.to;
    return std::nullopt;
}

bool isWall(std::string_view view) {
    return findWall(view) != nullptr;
}

std::optional<std::string_view> wallToRight(std::string_view view) {
    if (const WallTurn* w = findWall(view)) return w->right;
    return std::nullopt;
}

std::optional<std::string_view> wallToLeft(std::string_view view) {
    if (const WallTurn* w = findWall(view)) return w->left;
    return std::nullopt;
}

void MoveManager::PushButtonBack() {
    // wallNo is empty-handed here only for views outside the table; they fall through to the
    // garden check and otherwise stay put.
    if (const auto to = backTarget(wallNo)) {
        wallNo = std::string(*to);
    } else if (wallNo == kGardenEntrance) {
        if (SOUND) SOUND->HUSUMA();
        // Set before the fade starts, because AAAFADEKURO_0 reads it at once and FADEKURO_1 again
        // for the way back: 0.5 s to black and 0.5 s to clear.
        FadeSpeed = kGardenFadeSeconds;
        AAAFADEKURO_0();  // the covered moment moves the view to "WALL_BACK"
    }
    // In the garden case wallNo is still "NIWA" here; Fade_Display changes it at full black and
    // calls Display itself.
    Display();
    // A lock set right but not opened must not stay pending once the player leaves it.
    if (BOTAN) BOTAN->buttonNo = 0;
}

// Outside the four walls the view stays as it is and is only displayed again.
void MoveManager::PushButtonRight() {
    if (const auto to = wallToRight(wallNo)) wallNo = std::string(*to);
    Display();
}

void MoveManager::PushButtonLeft() {
    if (const auto to = wallToLeft(wallNo)) wallNo = std::string(*to);
    Display();
}

void MoveManager::AAABack2() {
    Back2_In = 1;
}

}  // namespace game
