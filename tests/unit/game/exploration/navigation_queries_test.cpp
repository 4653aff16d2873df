// The navigation queries checked against the game itself: wherever they say a tap leads, under each
// flag an entry looks at, the real handler goes there; the reasons they give for a shut way; and when
// a move counts as under way.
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
    const char* name;
    std::int32_t value = 1;
    bool item = false;
};
using Flags = std::vector<Flag>;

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
    std::vector<Flags> patterns{{}};
    Flags all;
    auto add = [&](Flag f) {
        patterns.push_back({f});
        all.push_back(f);
    };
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
    patterns.push_back({{"item_Flame_Set", 2, true}, {"haveItem12", 1, true}});
    return patterns;
}

game::NavigationStep cutTo(const char* view) {
    return {view, "", false};
}
game::NavigationStep fadeTo(const char* view) {
    return {view, "", true};
}
game::NavigationStep shutBy(const char* why, const char* wouldLeadTo = "") {
    return {wouldLeadTo, why, false};
}

class NavigationQueries : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }
    void restart() {
        world = std::make_unique<GameWorld>();
        world->load(wallsScene());
        world->frame();
    }
    MoveManager& mm() { return world->behaviour<MoveManager>(); }
    ItemManager& items() { return world->behaviour<ItemManager>(); }
    std::int32_t& flag(const Flag& f) {
        return f.item ? field<std::int32_t>(items(), f.name) : field<std::int32_t>(mm(), f.name);
    }
    void apply(const Flags& flags) {
        for (const Flag& f : flags) flag(f) = f.value;
    }
    void clear(const Flags& flags) {
        for (const Flag& f : flags) flag(f) = 0;
    }
    // Taps `handler` on `from` as its button would, and lets a fade it starts run to its end.
    std::string tapFrom(const std::string& from, const std::string& handler) {
        mm().wallNo = from;
        mm().Display();
        EXPECT_TRUE(world->runtime->call(mm(), handler)) << handler;
        for (int i = 0; i < 20 * 60 && game::moveUnderWay(mm()); ++i) world->frame();
        EXPECT_FALSE(game::moveUnderWay(mm())) << handler << " on " << from << " never settled";
        return mm().wallNo;
    }
    // Where the queries say the tap leads; the view itself when it leads nowhere.
    std::string predicted(const std::string& from, const std::string& handler) {
        const auto step = game::navigationStep(mm(), handler, from);
        return step && step->shut.empty() && !step->to.empty() ? step->to : from;
    }

    std::unique_ptr<GameWorld> world;
};

TEST_F(NavigationQueries, EveryEntryLeadsWhereItsHandlerGoesUnderEveryFlag) {
    for (const game::EntryRoute& route : game::entryRoutes()) {
        restart();
        const std::string handler(route.handler);
        // Its spot lies on the view back leads to from the entered view; the stage's have none.
        const std::string from(game::backTarget(route.view).value_or("WALL_FRONT"));
        for (const Flags& flags : flagPatterns()) {
            apply(flags);
            const std::string expected = predicted(from, handler);
            EXPECT_EQ(tapFrom(from, handler), expected) << handler << " with " << describe(flags);
            clear(flags);
        }
    }
}

TEST_F(NavigationQueries, FadeOutcomesAreWhatTheCoveredMomentDoes) {
    for (const std::string_view view : game::viewNames())
        for (const std::int32_t exFlag : {0, 1}) {
            mm().wallNo = std::string(view);
            field<std::int32_t>(mm(), "ExFlag_In") = exFlag;
            mm().Fade_Display();
            EXPECT_EQ(mm().wallNo, std::string(game::fadeOutcome(view, exFlag).value_or(view)))
                << view << " with ExFlag_In " << exFlag;
        }
}

TEST_F(NavigationQueries, BackLeftRightAndTheStageFadesLeadWhereTheyGo) {
    for (const char* handler : {"PushButtonBack", "PushButtonLeft", "PushButtonRight"})
        for (const std::string_view view : game::viewNames()) {
            const std::string from(view);
            const std::string expected = predicted(from, handler);
            EXPECT_EQ(tapFrom(from, handler), expected) << handler << " on " << from;
        }
    for (const char* handler : {"AAASoraFade0", "AAAAAModori"})
        for (const char* from : {"MAE", "MONDAI"}) {
            restart();
            const std::string expected = predicted(from, handler);
            EXPECT_TRUE(game::navigationStep(mm(), handler, from)->fade) << handler;
            EXPECT_EQ(tapFrom(from, handler), expected) << handler << " on " << from;
        }
}

TEST_F(NavigationQueries, StepsSayWhatKindOfMoveItIsOrWhyTheWayIsShut) {
    struct Case {
        const char* handler;
        const char* from;
        Flags flags;
        std::optional<game::NavigationStep> step;  // nullopt: no navigation there
    };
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
        ASSERT_EQ(step.has_value(), c.step.has_value()) << c.handler << " on " << c.from;
        if (step) {
            EXPECT_EQ(step->to, c.step->to) << c.handler << " on " << c.from;
            EXPECT_EQ(step->shut, c.step->shut) << c.handler << " on " << c.from;
            EXPECT_EQ(step->fade, c.step->fade) << c.handler << " on " << c.from;
        }
        clear(c.flags);
    }
}

TEST_F(NavigationQueries, AMoveIsUnderWayWhileNoBackShowsOrWillOrAFadeCovers) {
    struct Case {
        const char* what;
        std::function<void()> set;
        bool underWay;
    };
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
        EXPECT_EQ(game::moveUnderWay(mm()), c.underWay) << c.what;
    }
}

TEST_F(NavigationQueries, TheNavigationOperationsAreTheEntriesFadeStartersAndTurns) {
    for (const game::EntryRoute& route : game::entryRoutes()) {
        EXPECT_TRUE(game::isNavigationOperation(route.handler)) << route.handler;
        EXPECT_EQ(game::entryRoute(route.handler), &route);
        EXPECT_TRUE(game::viewPosition(route.view)) << route.handler << " enters " << route.view;
        if (route.openedFlag) {
            EXPECT_TRUE(game::viewPosition(route.openedView)) << route.openedView;
        }
    }
    for (const char* op :
         {"AAASoraFade0", "AAAAAModori", "PushButtonBack", "PushButtonLeft", "PushButtonRight"})
        EXPECT_TRUE(game::isNavigationOperation(op)) << op;
    for (const char* op : {"HOSIOTO", "AAABack2", "AAAFADEKURO_0", "Fade_Display", "AAAAFifth", ""})
        EXPECT_FALSE(game::isNavigationOperation(op)) << op;
    EXPECT_EQ(game::entryRoute("AAAFADEKURO_0"), nullptr);
}

}  // namespace
}  // namespace gametest
