/*
 * Maps view names to places on one large board and brings a view on screen by moving that board.
 * Display looks up wallNo through viewPosition, so a caller sets wallNo first; once the board is
 * placed, tellUpcomingViews collects the scene objects of the views one tap away and hands them to
 * the runtime. Lookup and listing read the same column table, with the debug view kept apart from
 * it.
 */
#include <algorithm>
#include <array>

#include "game/exploration/MoveManager.h"
#include "game/exploration/NavigationQueries.h"
#include "game/exploration/Views.h"
#include "platform/Runtime.h"

namespace game {

namespace {

// The world board is a grid: x = -700 per column; the rows are 600 apart except row 0, which lies
// 716 below row 1. Each line is one column, rows 0 to 4; "" is a free cell.
constexpr int kColumnWidth = 700;
// Indexed by row. The table below fills rows 0 to 4, and of the rest only row 7 is used, by the
// debug view.
constexpr float kRowY[] = {0, 716, 1316, 1916, 2516, 3116, 3716, 4316};

// clang-format off
constexpr std::array<std::string_view, 5> kColumns[] = {
    {"WALL_FRONT",     "WALL_RIGHT",       "WALL_BACK",     "WALL_LEFT",      ""},               // 0
    {"MAE",            "OTOSI",            "KADO1",         "NIDAN2SITAPASS", "LASTPASS"},       // 1
    {"USIRO",          "OTOSIPASS",        "KADO2",         "NIDAN2SITAOPEN", "LASTPASSOPEN"},   // 2
    {"MONDAI",         "OTOSIPASSOPEN",    "NIDAN",         "PAZUL",          "KAGAMI"},         // 3
    {"MARU",           "KOMA",             "NIDAN1",        "OKU",            "NIDANSITA"},      // 4
    {"",               "KOMAPASS",         "NIDAN1OPEN",    "NEKO1",          "NIDANSITAOPEN"},  // 5
    {"TIGAI",          "KOMAPASSUP",       "ISI",           "NEKO2",          "IROTOUROU"},      // 6
    {"DARUMA",         "KOMAPASSOPEN",     "ISIUP",         "NEKO3",          "TAKO"},           // 7
    {"MARUTANA",       "SUGOROKUPASS",     "TAMAPASS",      "NEKO4",          "KAKE"},           // 8
    {"DARUMAPASSUP",   "SUGOROKUPASSOPEN", "TAMAPASSOPEN",  "OKUTUKUE",       "KAKE2"},          // 9
    {"DARUMAPASSOPEN", "HYAKUPASS",        "IKEFIF",        "HANAPASS",       "SUGO"},           // 10
    {"DARUMAPASS",     "NIWA",             "TOUROUFIF",     "HANAPASSUP",     "SUGO2"},          // 11
    {"TUKUE",          "NIWA2",            "HUSUMA",        "HANAPASSOPEN",   "KARUTA"},         // 12
    {"HASI",           "NIWA3",            "HUSUMAOPEN",    "HANA",           "BOUPASS"},        // 13
    {"MOTI",           "WAISU",            "OTOSI1",        "TUBO",           "BOUPASSUP"},      // 14
    {"KAGAMIPASS",     "HANE",             "OTOSI2",        "TUBO2",          "BOUPASSOPEN"},    // 15
    {"KAGAMIPASSUP",   "TOUROU1",          "OTOSI3",        "BYOBU",          "SUZI1"},          // 16
    {"KAGAMIPASSOPEN", "TOUROU2",          "OTOSI4",        "KAMIPASS",       "SUZI2"},          // 17
    {"E",              "TOUROU3",          "NIDAN2",        "KAMIPASSUP",     ""},               // 18
    {"ENEZI",          "MON",              "NIDAN2UEPASS",  "KAMIPASSOPEN",   ""},               // 19
    {"EOPEN",          "HASIPASS",         "NIDAN2UEOPEN",  "",               ""},               // 20
};
// clang-format on

// The hidden debug view is the only one above row 4.
struct Cell {
    std::string_view name;
    int column, row;
};
constexpr Cell kDebugView{"DEBUG", 20, 7};

// In integers, so that column 0 lies at x = 0 and not at -0.
platform::Vec2 cellPosition(int column, int row) {
    // The board moves against the column, so KOMA in column 4, row 1 gives (-2800, 716).
    return {static_cast<float>(-kColumnWidth * column), kRowY[row]};
}

}  // namespace

std::optional<platform::Vec2> viewPosition(std::string_view view) {
    // Free cells are empty strings as well, so an empty name would otherwise match the first free
    // cell and get a position.
    if (view.empty()) return std::nullopt;
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
        for (int r = 0; r < static_cast<int>(kColumns[c].size()); ++r)
            if (kColumns[c][r] == view) return cellPosition(c, r);
    if (view == kDebugView.name) return cellPosition(kDebugView.column, kDebugView.row);
    return std::nullopt;
}

// The names refer to string literals, so they stay valid for as long as the program runs.
std::vector<std::string_view> viewNames() {
    std::vector<std::string_view> names;
    for (const auto& column : kColumns)
        for (std::string_view name : column)
            if (!name.empty()) names.push_back(name);
    names.push_back(kDebugView.name);
    return names;
}

void MoveManager::Display() {
    if (!move) return;
    const auto p = viewPosition(wallNo);
    // An unknown name leaves the board and the upcoming views as they were, even though wallNo
    // already holds that name.
    if (!p) return;
    // Exact comparison is enough because both sides come from the same table. Showing the current
    // view again marks no change, but it still renews the upcoming views, since a flag may have
    // changed where a button leads.
    if (move->position.x != p->x || move->position.y != p->y) runtime().markViewChange();
    move->position = {p->x, p->y, 0};
    tellUpcomingViews();
}

// The views one tap away from this one, as its own buttons and the back, left and right buttons
// lead now: the frame loop prepares their pictures while the player looks at this one.
void MoveManager::tellUpcomingViews() {
    std::vector<const platform::SceneObject*> views;
    auto add = [&](std::string_view handler) {
        const auto step = navigationStep(*this, handler, wallNo);
        // A step that goes nowhere or stays on this view needs no further picture.
        if (!step || step->to.empty() || step->to == wallNo) return;
        if (const platform::SceneObject* v = find("V_" + step->to))
            if (std::find(views.begin(), views.end(), v) == views.end()) views.push_back(v);
    };
    // Walks the view's object and everything below it with an explicit stack, so a button is found
    // at whatever depth it sits.
    std::vector<const platform::SceneObject*> stack;
    if (const platform::SceneObject* here = find("V_" + wallNo)) stack.push_back(here);
    while (!stack.empty()) {
        const platform::SceneObject* o = stack.back();
        stack.pop_back();
        // Only clicks bound to this manager count; their op name is the handler name that
        // navigationStep expects.
        if (o->button)
            for (const platform::Binding& b : o->button->onClick)
                if (b.target == this && b.op) add(b.op->name);
        for (const platform::SceneObject* c : o->children()) stack.push_back(c);
    }
    // Named outright, so they count even if the walk did not meet them; add drops a view already
    // listed.
    for (std::string_view handler : {"PushButtonBack", "PushButtonLeft", "PushButtonRight"}) add(handler);
    runtime().setUpcoming(std::move(views));
}

}  // namespace game
