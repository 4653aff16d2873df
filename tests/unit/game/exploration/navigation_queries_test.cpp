// The navigation queries checked against the game itself: wherever they say a tap leads, under each
// flag an entry looks at, the real handler goes there; back, the turns and the fades against the
// game's rules written out here by hand; the reasons they give for a shut way; and when a move counts
// as under way.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/NavigationQueries.h"
#include "game/exploration/Views.h"
#include "game/inventory/ItemManager.h"

namespace gametest {
namespace {

using game::ItemManager;
using game::MoveManager;

// A flag set before a tap: a MoveManager field, or an ItemManager one when `item` is true.
struct Flag {
    // Not owned: the characters must outlive the Flag, which string literals do and a temporary
    // string would not.
    const char* name;
    // Values other than 1 tell a check for exactly 1 from a check for anything but 0.
    std::int32_t value = 1;
    bool item = false;
};
using Flags = std::vector<Flag>;

// Used in failure messages only. The pattern with all flags set would flood them, so more than two
// flags are given as a count.
std::string describe(const Flags& flags) {
    if (flags.empty()) return "no flags";
    if (flags.size() > 2) return std::to_string(flags.size()) + " flags";
    std::string s;
    for (const Flag& f : flags)
        s += (s.empty() ? "" : ", ") + std::string(f.name) + " " + std::to_string(f.value);
    return s;
}

// Every flag a view entry or its exceptions look at, each alone, then all at once, then the vessel
// selected at the flower view.
std::vector<Flags> flagPatterns() {
    // Starts with one empty pattern, so the state without flags is tried first.
    std::vector<Flags> patterns{{}};
    Flags all;
    // Records the flag twice: as a pattern of its own and as part of the combined one, which is
    // appended once all flags are in.
    auto add = [&](Flag f) {
        patterns.push_back({f});
        all.push_back(f);
    };
    // Static because the flags keep only pointers into these strings, and the patterns are used
    // after this function has returned. The vector must not change once those pointers are taken.
    static const std::vector<std::string> openings = [] {
        std::vector<std::string> names;
        for (int n = 1; n <= 25; ++n) names.push_back("t" + std::to_string(n) + "open");
        return names;
    }();
    for (const std::string& name : openings) add({name.c_str()});
    add({"fifth_End_In"});
    for (const char* name : {"key_In", "haveItem12", "haveItem15", "tama5_In"}) add({name, 1, true});
    add({"item_Flame_Set", 2, true});
    patterns.push_back(all);
    // The combined pattern holds this pair too, but there the opening and ending flags are also
    // set. Here the two act without them.
    patterns.push_back({{"item_Flame_Set", 2, true}, {"haveItem12", 1, true}});
    return patterns;
}

// A step is filled in the order target view, reason the way is shut, whether it fades. An empty
// reason means the way is open.
game::NavigationStep cutTo(const char* view) {
    return {view, "", false};
}
game::NavigationStep fadeTo(const char* view) {
    return {view, "", true};
}
// The arguments come in the opposite order to the fields. A shut step can still name the view it
// would have led to, and its fade mark is false.
game::NavigationStep shutBy(const char* why, const char* wouldLeadTo = "") {
    return {wouldLeadTo, why, false};
}

// Compares three things for a tap: what the queries predict, what the real handler does in a
// running world, and tables written out by hand in this document. Predictions are read before the
// tap, since the tap changes the state they depend on.
class NavigationQueries : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }
    // Replaces the whole world, so no flag, fade or view carries over. References taken from mm(),
    // items() or flag() before the call are dangling afterwards.
    void restart() {
        world = std::make_unique<GameWorld>();
        world->load(wallsScene());
        world->frame();
    }
    MoveManager& mm() { return world->behaviour<MoveManager>(); }
    ItemManager& items() { return world->behaviour<ItemManager>(); }
    // Picks the owner of the field by the item mark. The two behaviours keep separate fields, so a
    // wrong mark looks the name up on the wrong one.
    std::int32_t& flag(const Flag& f) {
        return f.item ? field<std::int32_t>(items(), f.name) : field<std::int32_t>(mm(), f.name);
    }
    void apply(const Flags& flags) {
        for (const Flag& f : flags) flag(f) = f.value;
    }
    // Writes 0 rather than restoring what was there before, so it undoes apply only for flags that
    // were 0.
    void clear(const Flags& flags) {
        for (const Flag& f : flags) flag(f) = 0;
    }
    // Taps `handler` on `from` as its button would, and lets a fade it starts run to its end.
    std::string tapFrom(const std::string& from, const std::string& handler) {
        // The view is set directly and then displayed, so the tap starts from `from` wherever the
        // previous one ended.
        mm().wallNo = from;
        mm().Display();
        EXPECT_TRUE(world->runtime->call(mm(), handler)) << handler;
        // At most 1200 frames, which is 20 s at 60 frames a second and well above the 4 s of the
        // sky fade. The bound keeps a move that never ends from hanging the test, and a tap that
        // starts no cover or fade skips the loop.
        for (int i = 0; i < 20 * 60 && game::moveUnderWay(mm()); ++i) world->frame();
        // Does not stop the test: the view reached so far is still returned and compared by the
        // caller.
        EXPECT_FALSE(game::moveUnderWay(mm())) << handler << " on " << from << " never settled";
        return mm().wallNo;
    }
    // Where the queries say the tap leads; the view itself when it leads nowhere.
    std::string predicted(const std::string& from, const std::string& handler) {
        // Three answers count as staying: no navigation at all, a shut way, and a step without a
        // target. A shut step may carry the view it would have led to, so its target alone must
        // not be trusted as the destination.
        const auto step = game::navigationStep(mm(), handler, from);
        return step && step->shut.empty() && !step->to.empty() ? step->to : from;
    }

    std::unique_ptr<GameWorld> world;
};

// A single world serves all patterns of one entry, so the flags are cleared after each tap;
// otherwise one pattern would leak into the next.
TEST_F(NavigationQueries, EveryEntryLeadsWhereItsHandlerGoesUnderEveryFlag) {
    for (const game::EntryRoute& route : game::entryRoutes()) {
        restart();
        const std::string handler(route.handler);
        // Its spot lies on the view back leads to from the entered view; the stage's have none.
        const std::string from(game::backTarget(route.view).value_or("WALL_FRONT"));
        for (const Flags& flags : flagPatterns()) {
            apply(flags);
            // Asked before the tap and with the flags already applied, so both sides see the same
            // state.
            const std::string expected = predicted(from, handler);
            EXPECT_EQ(tapFrom(from, handler), expected) << handler << " with " << describe(flags);
            clear(flags);
        }
    }
}

// Where the covered moment of a fade leads, written out by hand from the game's rules (not read from
// the queries' copy nor from Fade_Display's table): every view listed with ExFlag_In 0 and 1; any
// view not listed stays where it is.
struct FadeCase {
    // The view at the moment of full cover; the two fields after it give the outcome for ExFlag_In
    // 0 and 1.
    const char* view;
    const char* withFlag0;
    const char* withFlag1;
};
// WALL_BACK and PAZUL lead to NIWA under both values, so the flag makes no difference there.
constexpr FadeCase kFadeCases[] = {
    {"MAE", "MONDAI", "WALL_RIGHT"}, {"MONDAI", "MAE", "WALL_RIGHT"}, {"WALL_BACK", "NIWA", "NIWA"},
    {"NIWA", "WALL_BACK", "MAE"},    {"PAZUL", "NIWA", "NIWA"},
};

// Only a flag of exactly 1 picks the second outcome. For example NIWA gives WALL_BACK with 0 and
// MAE with 1, while TUKUE is not listed and gives itself.
std::string expectedFade(std::string_view view, std::int32_t exFlag) {
    for (const FadeCase& c : kFadeCases)
        if (c.view == view) return exFlag == 1 ? c.withFlag1 : c.withFlag0;
    return std::string(view);
}

// Runs over all view names rather than only the listed ones, so an outcome added to a view outside
// the hand-written table is noticed too.
TEST_F(NavigationQueries, FadeOutcomesAreWhatTheCoveredMomentDoes) {
    for (const std::string_view view : game::viewNames())
        for (const std::int32_t exFlag : {0, 1}) {
            restart();
            const std::string expected = expectedFade(view, exFlag);
            const auto said = game::fadeOutcome(view, exFlag);
            EXPECT_EQ(std::string(said.value_or(view)), expected)
                << "query: " << view << " with ExFlag_In " << exFlag;
            // The query answers with no value for a view that stays, rather than with the view
            // itself, so having a value must mean a change.
            EXPECT_EQ(said.has_value(), expected != view) << view << " with ExFlag_In " << exFlag;
            // Only the name is set, without displaying it, because the outcome is chosen from
            // wallNo.
            mm().wallNo = std::string(view);
            field<std::int32_t>(mm(), "ExFlag_In") = exFlag;
            mm().Fade_Display();
            EXPECT_EQ(mm().wallNo, expected) << "Fade_Display: " << view << " with ExFlag_In " << exFlag;
        }
}

// Back, written out by hand as the game's back table groups it: the view back leads to, then the
// views it is pressed on. "NIWA" fades into the house; every other view stays.
struct BackGroup {
    // The destination comes first because several views share it; the views where back is pressed
    // follow.
    const char* to;
    std::vector<const char*> from;
};
// A view should stand in one `from` list only, since the lookup returns the first match. A view in
// none of them, such as the four walls or MARU, is expected to stay. MAE and USIRO lead to each
// other.
const BackGroup kBackGroups[] = {
    {"USIRO", {"MAE"}},
    {"MAE", {"USIRO"}},
    {"WALL_FRONT", {"TIGAI", "MARUTANA", "HUSUMA", "HUSUMAOPEN", "KAGAMI", "KAKE", "SUGO", "SUGO2", "DEBUG"}},
    {"WALL_RIGHT", {"OKU", "KARUTA"}},
    {"WALL_BACK", {"HYAKUPASS", "NIWA"}},
    {"WALL_LEFT", {"TUKUE", "E", "EOPEN"}},
    {"TIGAI", {"DARUMA", "KAGAMIPASS", "KAGAMIPASSOPEN", "OTOSIPASS", "OTOSIPASSOPEN"}},
    {"MARUTANA", {"DARUMAPASS", "DARUMAPASSOPEN", "KOMA", "BOUPASS", "BOUPASSOPEN"}},
    {"DARUMA", {"SUZI1"}},
    {"DARUMAPASS", {"DARUMAPASSUP"}},
    {"TUKUE", {"MOTI", "HASI", "SUGOROKUPASS", "SUGOROKUPASSOPEN"}},
    {"KAGAMIPASS", {"KAGAMIPASSUP"}},
    {"E", {"ENEZI"}},
    {"EOPEN", {"OTOSI", "KOMAPASS", "KOMAPASSOPEN"}},
    {"KOMAPASS", {"KOMAPASSUP"}},
    {"KAKE", {"KAKE2"}},
    {"BOUPASS", {"BOUPASSUP"}},
    {"NIWA", {"NIWA2", "NIWA3", "MON"}},
    {"NIWA2", {"TOUROU1", "HANA"}},
    {"NIWA3", {"WAISU", "TOUROU2"}},
    {"WAISU", {"TOUROU3", "HANE", "NIDAN", "PAZUL"}},
    {"HANE", {"SUZI2"}},
    {"MON", {"HASIPASS", "KADO1", "KADO2", "ISI"}},
    {"ISI", {"ISIUP"}},
    {"TOUROU2", {"TAMAPASS", "TAMAPASSOPEN"}},
    {"NIDAN", {"NIDAN1", "NIDAN1OPEN", "NIDANSITA", "NIDANSITAOPEN"}},
    {"HUSUMAOPEN", {"OTOSI1", "OTOSI2", "OTOSI3", "OTOSI4", "NIDAN2", "TUBO"}},
    {"NIDAN2", {"NIDAN2UEPASS", "NIDAN2UEOPEN", "NIDAN2SITAPASS", "NIDAN2SITAOPEN"}},
    {"TUBO", {"TUBO2"}},
    {"OKU", {"NEKO1", "NEKO3", "OKUTUKUE", "LASTPASS", "LASTPASSOPEN"}},
    {"NEKO1", {"NEKO2"}},
    {"NEKO3", {"NEKO4"}},
    {"OKUTUKUE", {"HANAPASS", "HANAPASSOPEN", "BYOBU"}},
    {"HANAPASS", {"HANAPASSUP"}},
    {"BYOBU", {"KAMIPASS", "KAMIPASSOPEN"}},
    {"KAMIPASS", {"KAMIPASSUP"}},
};
// The four walls turn: right, then left, from each.
const std::vector<std::vector<const char*>> kTurns = {
    {"WALL_FRONT", "WALL_RIGHT", "WALL_LEFT"},
    {"WALL_RIGHT", "WALL_BACK", "WALL_FRONT"},
    {"WALL_BACK", "WALL_LEFT", "WALL_RIGHT"},
    {"WALL_LEFT", "WALL_FRONT", "WALL_BACK"},
};

// Handles just the three turn buttons: whatever is neither PushButtonBack nor PushButtonRight is
// read as a left turn. From WALL_FRONT, right gives WALL_RIGHT and left gives WALL_LEFT; from
// TUKUE both give TUKUE, as only the walls turn.
std::string expectedAfter(const std::string& handler, const std::string& from) {
    if (handler == "PushButtonBack") {
        for (const BackGroup& g : kBackGroups)
            for (const char* view : g.from)
                if (from == view) return g.to;
    } else {
        for (const auto& turn : kTurns)
            if (from == turn[0]) return handler == "PushButtonRight" ? turn[1] : turn[2];
    }
    return from;
}

// Tries each button on all views, including those where it does nothing, so a move that should not
// exist fails as well. The one world is kept for these taps, and ExFlag_In is left unset, so back
// on NIWA leads to WALL_BACK and not to MAE.
TEST_F(NavigationQueries, BackLeftRightAndTheStageFadesLeadWhereTheyGo) {
    for (const char* handler : {"PushButtonBack", "PushButtonLeft", "PushButtonRight"})
        for (const std::string_view view : game::viewNames()) {
            const std::string from(view);
            const std::string expected = expectedAfter(handler, from);
            EXPECT_EQ(predicted(from, handler), expected) << "query: " << handler << " on " << from;
            EXPECT_EQ(tapFrom(from, handler), expected) << handler << " on " << from;
        }
    // The stage's fade starters: up through the clouds and down again.
    const std::pair<const char*, const char*> stageFades[] = {{"MAE", "MONDAI"}, {"MONDAI", "MAE"}};
    // Both starters are tried on both views because the view, not the handler, decides the
    // destination: either one leads from MAE to MONDAI and from MONDAI to MAE.
    for (const char* handler : {"AAASoraFade0", "AAAAAModori"})
        for (const auto& [from, to] : stageFades) {
            restart();
            EXPECT_TRUE(game::navigationStep(mm(), handler, from)->fade) << handler;
            EXPECT_EQ(predicted(from, handler), to) << "query: " << handler << " on " << from;
            EXPECT_EQ(tapFrom(from, handler), to) << handler << " on " << from;
        }
}

// Every view entry written out by hand as the game's rules give it: the handler, the view it
// enters, the opening flag that chooses the opened version and that version, the MoveManager flag
// that refuses it, the ItemManager flag it needs.
struct EntryCase {
    // In the fields below, an empty string means that the entry has no such condition, and the
    // test skips the tries that belong to it.
    const char* handler;
    const char* view;
    // Chooses the opened version only at exactly 1; with 2 the entry still leads to the plain
    // view.
    const char* openedBy;
    const char* openedView;
    // Refuses at values other than 1 too: the test sets it to 2 and expects the tap to stay put.
    const char* refusedWhile;
    const char* needs;
};
// clang-format off
const EntryCase kEntryCases[] = {
    {"AAAMaru", "MARU", "", "", "", ""},
    {"AAATigai", "TIGAI", "", "", "", ""},
    {"AAADaruma", "DARUMA", "", "", "", ""},
    {"AAAMaruTana", "MARUTANA", "", "", "fifth_End_In", ""},
    {"AAADarumapass", "DARUMAPASS", "t1open", "DARUMAPASSOPEN", "t24open", ""},
    {"AAADarumapassup", "DARUMAPASSUP", "", "", "", ""},
    {"AAATukue", "TUKUE", "", "", "fifth_End_In", ""},
    {"AAAHasi", "HASI", "", "", "", ""},
    {"AAAMoti", "MOTI", "", "", "t24open", ""},
    {"AAAKagamipass", "KAGAMIPASS", "t2open", "KAGAMIPASSOPEN", "t24open", ""},
    {"AAAKagamipassup", "KAGAMIPASSUP", "", "", "", ""},
    {"AAAE", "E", "t3open", "EOPEN", "t24open", ""},
    {"AAAEnezi", "ENEZI", "", "", "", ""},
    {"AAAOtosi", "OTOSI", "", "", "", ""},
    {"AAAOtosiPass", "OTOSIPASS", "t4open", "OTOSIPASSOPEN", "t24open", ""},
    {"AAAKoma", "KOMA", "", "", "t24open", ""},
    {"AAAKomaPass", "KOMAPASS", "t5open", "KOMAPASSOPEN", "", ""},
    {"AAAKomaPassup", "KOMAPASSUP", "", "", "", ""},
    {"AAASugorokuPass", "SUGOROKUPASS", "t6open", "SUGOROKUPASSOPEN", "t24open", ""},
    {"AAAHyakuPass", "HYAKUPASS", "", "", "", ""},
    {"AAANiwa2", "NIWA2", "", "", "", ""},
    {"AAANiwa3", "NIWA3", "", "", "", ""},
    {"AAAWaisu", "WAISU", "", "", "", ""},
    {"AAAHane", "HANE", "", "", "", ""},
    {"AAATouru1", "TOUROU1", "", "", "fifth_End_In", ""},
    {"AAATouru2", "TOUROU2", "", "", "fifth_End_In", ""},
    {"AAATouru3", "TOUROU3", "", "", "fifth_End_In", ""},
    {"AAAMon", "MON", "", "", "", ""},
    {"AAAHasiPass", "HASIPASS", "", "", "t8open", ""},
    {"AAAKado1", "KADO1", "", "", "fifth_End_In", ""},
    {"AAAKado2", "KADO2", "", "", "fifth_End_In", ""},
    {"AAANidan", "NIDAN", "", "", "", ""},
    {"AAANidan1", "NIDAN1", "t9open", "NIDAN1OPEN", "", ""},
    {"AAAAIsi", "ISI", "", "", "fifth_End_In", ""},
    {"AAAAIsiup", "ISIUP", "", "", "", ""},
    {"AAAATama", "TAMAPASS", "t10open", "TAMAPASSOPEN", "", ""},
    {"AAAAIkeFif", "IKEFIF", "", "", "", ""},
    {"AAAATourouFif", "TOUROUFIF", "", "", "", ""},
    {"AAAAHusuma", "HUSUMA", "", "", "", ""},
    {"AAAAHusumaopen", "HUSUMAOPEN", "", "", "", "key_In"},
    {"AAAAOtosi1", "OTOSI1", "", "", "fifth_End_In", ""},
    {"AAAAOtosi2", "OTOSI2", "", "", "", ""},
    {"AAAAOtosi3", "OTOSI3", "", "", "", ""},
    {"AAAAOtosi4", "OTOSI4", "", "", "", ""},
    {"AAAANidan2", "NIDAN2", "", "", "fifth_End_In", ""},
    {"AAAANidan2ue", "NIDAN2UEPASS", "t13open", "NIDAN2UEOPEN", "", ""},
    {"AAAANidan2sita", "NIDAN2SITAPASS", "t14open", "NIDAN2SITAOPEN", "", ""},
    {"AAAAPazul", "PAZUL", "", "", "fifth_End_In", ""},
    {"AAAANeko1", "NEKO1", "", "", "", ""},
    {"AAAANeko2", "NEKO2", "", "", "", ""},
    {"AAAANeko3", "NEKO3", "", "", "", ""},
    {"AAAANeko4", "NEKO4", "", "", "", ""},
    {"AAAAOkutukue", "OKUTUKUE", "", "", "", ""},
    {"AAAAHanapass", "HANAPASS", "t15open", "HANAPASSOPEN", "", ""},
    {"AAAAHanapassup", "HANAPASSUP", "", "", "", ""},
    {"AAAAHana", "HANA", "", "", "", ""},
    {"AAAATubo", "TUBO", "", "", "", ""},
    {"AAAATubo2", "TUBO2", "", "", "", ""},
    {"AAAAByobu", "BYOBU", "", "", "", ""},
    {"AAAAKamipass", "KAMIPASS", "t16open", "KAMIPASSOPEN", "", ""},
    {"AAAAKamipassup", "KAMIPASSUP", "", "", "", ""},
    {"AAAALastpass", "LASTPASS", "t17open", "LASTPASSOPEN", "", ""},
    {"AAAAKagami", "KAGAMI", "", "", "t24open", ""},
    {"AAAANidanSita", "NIDANSITA", "t18open", "NIDANSITAOPEN", "", ""},
    {"AAAAMae", "MAE", "", "", "", ""},
    {"AAAAIrotourou", "IROTOUROU", "", "", "", ""},
    {"AAAATako", "TAKO", "", "", "", ""},
    {"AAAAKake", "KAKE", "", "", "t24open", ""},
    {"AAAAKake2", "KAKE2", "", "", "", ""},
    {"AAAASugo", "SUGO", "", "", "", ""},
    {"AAAASugo2", "SUGO2", "", "", "", ""},
    {"AAAAAKaruta", "KARUTA", "", "", "t24open", ""},
    {"AAAAABoupass", "BOUPASS", "t22open", "BOUPASSOPEN", "", ""},
    {"AAAAABoupassup", "BOUPASSUP", "", "", "", ""},
    {"AAAAAOku", "OKU", "", "", "", ""},
    {"AAAAASuzi1", "SUZI1", "", "", "", "haveItem15"},
    {"AAAAASuzi2", "SUZI2", "", "", "", "haveItem15"},
};
// clang-format on

TEST_F(NavigationQueries, EveryEntryEntersTheViewTheGameRulesGive) {
    // Catches an entry that has no row here, while the lookup by handler in the loop catches a row
    // that has no entry.
    EXPECT_EQ(game::entryRoutes().size(), std::size(kEntryCases)) << "an entry without its row here";
    for (const EntryCase& e : kEntryCases) {
        SCOPED_TRACE(e.handler);
        ASSERT_NE(game::entryRoute(e.handler), nullptr);
        // Its spot lies on the view back leads to from the entered view; the stage's have none.
        std::string from = expectedAfter("PushButtonBack", e.view);
        if (from == e.view) from = "WALL_FRONT";
        struct Try {
            Flags flags;
            std::string expected;
        };
        std::vector<Try> tries;
        // The outcome with no flag that matters to this entry. AAAAHusumaopen needs key_In, so
        // without it the tap is expected to stay on WALL_FRONT.
        const std::string needed = *e.needs ? from : e.view;  // an item-bound entry stays shut without it
        tries.push_back({{}, needed});
        if (*e.needs) tries.push_back({{{e.needs, 1, true}}, e.view});
        if (*e.openedBy) tries.push_back({{{e.openedBy}}, e.openedView});
        if (*e.openedBy) tries.push_back({{{e.openedBy, 2}}, e.view});  // opened only at exactly 1
        if (*e.refusedWhile) tries.push_back({{{e.refusedWhile, 2}}, from});
        // The flags that shut other entries leave this one alone (the way out of the room turns into
        // a fade once t24open is 1: a case of its own below).
        for (const char* other : {"t24open", "fifth_End_In", "t8open"})
            if (std::string_view(other) != e.refusedWhile && std::string_view(e.handler) != "AAAHyakuPass")
                tries.push_back({{{other}}, needed});
        // AAADarumapass, tapped on MARUTANA, gets six tries: no flag gives DARUMAPASS, t1open 1
        // gives DARUMAPASSOPEN, t1open 2 gives DARUMAPASS, t24open 2 stays on MARUTANA, and
        // fifth_End_In or t8open gives DARUMAPASS.
        for (const Try& t : tries) {
            // A new world for each try, so a tap that changed a flag or the view cannot affect the
            // next one.
            restart();
            apply(t.flags);
            EXPECT_EQ(predicted(from, e.handler), t.expected) << "query with " << describe(t.flags);
            EXPECT_EQ(tapFrom(from, e.handler), t.expected) << "tap with " << describe(t.flags);
        }
    }
}

// Separates two answers that both mean staying: no step at all, where the operation is no move on
// that view, and a shut step, which carries a reason.
TEST_F(NavigationQueries, StepsSayWhatKindOfMoveItIsOrWhyTheWayIsShut) {
    struct Case {
        const char* handler;
        const char* from;
        Flags flags;
        std::optional<game::NavigationStep> step;  // nullopt: no navigation there
    };
    // When an entry is both opened and refused, the shut step names the opened view: AAAE with
    // t3open and t24open gives EOPEN. AAAHyakuPass is not shut by t24open but turns from a cut to
    // HYAKUPASS into a fade to NIWA. A fade that would keep its view is shut and names no target.
    const Case cases[] = {
        {"AAATukue", "WALL_LEFT", {}, cutTo("TUKUE")},
        {"AAAE", "WALL_LEFT", {{"t3open"}}, cutTo("EOPEN")},
        {"AAAE", "WALL_LEFT", {{"t3open", 2}}, cutTo("E")},
        {"AAAE",
         "WALL_LEFT",
         {{"t3open"}, {"t24open"}},
         shutBy("refused while MoveManager.t24open is 1", "EOPEN")},
        {"AAAMoti", "TUKUE", {{"t24open"}}, shutBy("refused while MoveManager.t24open is 1", "MOTI")},
        {"AAAHasiPass", "MON", {{"t8open", 3}}, shutBy("refused while MoveManager.t8open is 3", "HASIPASS")},
        {"AAAAHusumaopen", "WALL_FRONT", {}, shutBy("needs ItemManager.key_In to be 1", "HUSUMAOPEN")},
        {"AAAAHusumaopen", "WALL_FRONT", {{"key_In", 1, true}}, cutTo("HUSUMAOPEN")},
        {"AAAAHana",
         "NIWA2",
         {{"item_Flame_Set", 2, true}, {"haveItem12", 1, true}},
         shutBy("draws water instead while the vessel is selected", "HANA")},
        {"AAAHyakuPass", "WALL_BACK", {}, cutTo("HYAKUPASS")},
        {"AAAHyakuPass", "WALL_BACK", {{"t24open"}}, fadeTo("NIWA")},
        {"PushButtonBack", "NIWA", {}, fadeTo("WALL_BACK")},
        {"PushButtonBack", "NIWA", {{"ExFlag_In"}}, fadeTo("MAE")},
        {"AAAAAModori", "MONDAI", {{"ExFlag_In"}}, fadeTo("WALL_RIGHT")},
        {"AAASoraFade0", "WALL_FRONT", {}, shutBy("its fade keeps the view WALL_FRONT")},
        {"PushButtonBack", "WALL_FRONT", {}, std::nullopt},
        {"PushButtonRight", "TUKUE", {}, std::nullopt},
        {"HOSIOTO", "WALL_FRONT", {}, std::nullopt},
        {"NoSuchHandler", "WALL_FRONT", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        apply(c.flags);
        const auto step = game::navigationStep(mm(), c.handler, c.from);
        // Stops the test on a mismatch, so when the step is present below, the expected one is
        // present too and can be read.
        ASSERT_EQ(step.has_value(), c.step.has_value()) << c.handler << " on " << c.from;
        if (step) {
            EXPECT_EQ(step->to, c.step->to) << c.handler << " on " << c.from;
            EXPECT_EQ(step->shut, c.step->shut) << c.handler << " on " << c.from;
            EXPECT_EQ(step->fade, c.step->fade) << c.handler << " on " << c.from;
        }
        // All cases share one world. Nothing is tapped here, so resetting the flags is enough to
        // separate them.
        clear(c.flags);
    }
}

// Any one sign of a cover is enough, and each is set alone in a new world. Fade images count from
// a small alpha on, as 0.01 does, but only while shown; the ItemFade image does not count even at
// 0.7.
TEST_F(NavigationQueries, AMoveIsUnderWayWhileNoBackShowsOrWillOrAFadeCovers) {
    struct Case {
        const char* what;
        std::function<void()> set;
        bool underWay;
    };
    // The setters reach the world through the fixture each time they run, so they act on the one
    // restart has just built. A reference captured here would point into a world already
    // destroyed.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"NoBack_In", [&] { mm().NoBack_In = 1; }, true},
        {"NoBack2_In", [&] { mm().NoBack2_In = 1; }, true},
        {"the item controller's NoBack_In", [&] { items().NoBack_In = 1; }, true},
        {"No_Back shown", [&] { world->object("No_Back").setActive(true); }, true},
        {"the black fade half way", [&] { world->object("Fade").image->color.a = 0.5f; }, true},
        {"the white fade just begun", [&] { world->object("Fade2").image->color.a = 0.01f; }, true},
        {"the ending's white", [&] { world->object("EndSiroFade").image->color.a = 1; }, true},
        {"a fade image that is hidden",
         [&] {
             world->object("Fade").image->color.a = 1;
             world->object("Fade").setActive(false);
         },
         false},
        {"the examination's dim", [&] { world->object("ItemFade").image->color.a = 0.7f; }, false},
    };
    for (const Case& c : cases) {
        restart();
        c.set();
        // Asked straight after the change, with no frame in between, because the frame loop brings
        // No_Back in line with the flags and would blur which sign was seen.
        EXPECT_EQ(game::moveUnderWay(mm()), c.underWay) << c.what;
    }
}

// Checks the list from both sides: entries, fade starters and turns are in it, and some other
// operations are not.
TEST_F(NavigationQueries, TheNavigationOperationsAreTheEntriesFadeStartersAndTurns) {
    for (const game::EntryRoute& route : game::entryRoutes()) {
        EXPECT_TRUE(game::isNavigationOperation(route.handler)) << route.handler;
        // Compares addresses, so the lookup must return the element of the route table itself, not
        // an equal copy. The loop variable has to stay a reference for this to hold.
        EXPECT_EQ(game::entryRoute(route.handler), &route);
        EXPECT_TRUE(game::viewPosition(route.view)) << route.handler << " enters " << route.view;
        // An entry without an opened version has no flag here, and its opened view is then left
        // unchecked.
        if (route.openedFlag) {
            EXPECT_TRUE(game::viewPosition(route.openedView)) << route.openedView;
        }
    }
    for (const char* op :
         {"AAASoraFade0", "AAAAAModori", "PushButtonBack", "PushButtonLeft", "PushButtonRight"})
        EXPECT_TRUE(game::isNavigationOperation(op)) << op;
    // AAAFADEKURO_0 starts a black fade and Fade_Display changes the view, yet neither counts as a
    // navigation operation. The empty name must be turned down as well.
    for (const char* op : {"HOSIOTO", "AAABack2", "AAAFADEKURO_0", "Fade_Display", "AAAAFifth", ""})
        EXPECT_FALSE(game::isNavigationOperation(op)) << op;
    EXPECT_EQ(game::entryRoute("AAAFADEKURO_0"), nullptr);
}

}  // namespace
}  // namespace gametest
