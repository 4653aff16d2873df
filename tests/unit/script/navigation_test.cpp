// The game's navigation in the scripted player, on a few views of the house and the stage
// (tests/fixtures/navigation/NavScene.json): which buttons lead where under the flags, walking by
// real taps, failures that say what stood in the way, waiting out fades, and reaching a button that
// lies on another view.
#include <memory>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/script/GameNavigation.h"
#include "game/exploration/MoveManager.h"

namespace scripttest {
namespace {

using app::script::GameNavigation;

// Each test works on one player in two ways: it asks the navigation provider directly through nav,
// or sends script lines that end in the same runtime. A flag set by a line therefore changes what
// linksOf() and closedOf() answer next. linksOf() lists what can be used now, closedOf() what the
// game would refuse.
class GameWalk : public ScriptPlayer {
  protected:
    // Steps depend on each other: open() makes the player, the player then takes over the
    // provider, and only after that is NavScene loaded, so each test starts on WALL_FRONT with
    // navigation in place.
    void SetUp() override {
        ScriptPlayer::SetUp();
        open();
        auto provider = std::make_unique<GameNavigation>();
        // The raw pointer has to be taken before the move, which leaves provider null. From then
        // on the player owns the object and nav only borrows it.
        nav = provider.get();
        player->setNavigation(std::move(provider));
        lines({"scene NavScene"});
    }
    game::MoveManager& move() { return behaviour<game::MoveManager>(); }
    Runtime& rt() { return player->runtime(); }
    // Throws instead of returning null, so a wrong name in a test stops that test with the name in
    // the message rather than crashing on a null object.
    SceneObject& object(const std::string& name) {
        SceneObject* o = rt().find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // "Handler>VIEW" for each link of the view, in order.
    std::vector<std::string> linksOf(const std::string& view) {
        std::vector<std::string> found;
        for (const app::script::NavigationLink& l : nav->links(rt(), view))
            found.push_back(l.handler + ">" + l.to);
        return found;
    }
    // Links that are there but refused at the moment, each with its reason, as in
    // "MoveManager.AAAMoti>MOTI: refused while MoveManager.t24open is 1".
    std::vector<std::string> closedOf(const std::string& view) {
        std::vector<std::string> found;
        for (const app::script::ClosedLink& l : nav->closedLinks(rt(), view))
            found.push_back(l.handler + ">" + l.to + ": " + l.why);
        return found;
    }

    // Borrowed from the player, so it must not be used once the player or its provider is gone.
    GameNavigation* nav = nullptr;
};

TEST_F(GameWalk, AnObjectLiesOnTheViewObjectAboveItAndTheFurnitureOnNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"Spot_AAATukue", "WALL_LEFT"},
        {"Cover", "TUKUE"},
        {"V_HASI", "HASI"},
        {"Label_EOPEN", "EOPEN"},
        {"Btn_PushButtonBack_USIRO", "USIRO"},
        {"BackButton", ""},
        {"Board", ""},
        {"No_Back", ""},
        {"MoveManager", ""},
    };
    for (const auto& [name, view] : cases) EXPECT_EQ(nav->viewOf(rt(), object(name)), view) << name;
    EXPECT_EQ(nav->currentView(rt()), "WALL_FRONT");
    // In a scene without these views the provider answers with empty values rather than failing.
    // It must also report itself settled there, or a caller waiting for it would wait in vain.
    lines({"scene DemoScene"});
    EXPECT_EQ(nav->currentView(rt()), "");
    EXPECT_TRUE(nav->links(rt(), "WALL_FRONT").empty());
    EXPECT_TRUE(nav->settled(rt()));
}

// The views are asked about by name while the player stays on WALL_FRONT, so links must be worked
// out from the flags and not from what is on screen. With t3open at 1, for example, AAAE on
// WALL_LEFT leads to EOPEN, and with ExFlag_In at 1 the back button of NIWA leads to MAE instead
// of WALL_BACK.
TEST_F(GameWalk, LinksAreTheButtonsOfTheViewAndTheFurnitureWhereTheyLeadNow) {
    const std::string back = "MoveManager.PushButtonBack", left = "MoveManager.PushButtonLeft",
                      right = "MoveManager.PushButtonRight";
    struct Case {
        std::vector<std::string> sets;  // "field value", undone after the case
        const char* view;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {{}, "WALL_FRONT", {left + ">WALL_LEFT", right + ">WALL_RIGHT"}},
        {{},
         "WALL_LEFT",
         {"MoveManager.AAATukue>TUKUE", "MoveManager.AAAE>E", left + ">WALL_BACK", right + ">WALL_FRONT"}},
        {{"t3open 1"},
         "WALL_LEFT",
         {"MoveManager.AAATukue>TUKUE", "MoveManager.AAAE>EOPEN", left + ">WALL_BACK",
          right + ">WALL_FRONT"}},
        {{"fifth_End_In 1"}, "WALL_LEFT", {"MoveManager.AAAE>E", left + ">WALL_BACK", right + ">WALL_FRONT"}},
        {{}, "TUKUE", {"MoveManager.AAAHasi>HASI", "MoveManager.AAAMoti>MOTI", back + ">WALL_LEFT"}},
        {{"t24open 1"}, "TUKUE", {"MoveManager.AAAHasi>HASI", back + ">WALL_LEFT"}},
        {{}, "HASI", {back + ">TUKUE"}},
        {{}, "E", {back + ">WALL_LEFT"}},
        {{}, "EOPEN", {"MoveManager.AAAOtosi>OTOSI", back + ">WALL_LEFT"}},
        {{}, "WALL_BACK", {"MoveManager.AAAHyakuPass>HYAKUPASS", left + ">WALL_RIGHT", right + ">WALL_LEFT"}},
        {{"t24open 1"},
         "WALL_BACK",
         {"MoveManager.AAAHyakuPass>NIWA", left + ">WALL_RIGHT", right + ">WALL_LEFT"}},
        {{}, "NIWA", {"MoveManager.AAANiwa2>NIWA2", back + ">WALL_BACK"}},
        {{"ExFlag_In 1"}, "NIWA", {"MoveManager.AAANiwa2>NIWA2", back + ">MAE"}},
        {{}, "MAE", {"MoveManager.AAASoraFade0>MONDAI", back + ">USIRO"}},
        {{}, "USIRO", {"MoveManager.AAAAMae>MAE", back + ">MAE"}},
        {{}, "MONDAI", {"MoveManager.AAAAMae>MAE", "MoveManager.AAAAAModori>MAE"}},
        {{"ExFlag_In 1"}, "MONDAI", {"MoveManager.AAAAMae>MAE", "MoveManager.AAAAAModori>WALL_RIGHT"}},
        {{}, "MOTI", {back + ">TUKUE"}},
        {{}, "OTOSI", {back + ">EOPEN"}},
        {{}, "NOWHERE", {}},
    };
    for (const Case& c : cases) {
        for (const std::string& s : c.sets) lines({"set MoveManager." + s});
        EXPECT_EQ(linksOf(c.view), c.links) << c.view << (c.sets.empty() ? "" : " with " + c.sets[0]);
        // Turns "t24open 1" into "set MoveManager.t24open 0". This restores the start only because
        // the flags used here begin at 0; a flag left on would change the links of later rows.
        for (const std::string& s : c.sets) lines({"set MoveManager." + s.substr(0, s.find(' ')) + " 0"});
    }
}

TEST_F(GameWalk, AHiddenSpotIsNoLinkAndAShutOneSaysWhy) {
    EXPECT_EQ(closedOf("TUKUE"), std::vector<std::string>{});
    // One flag can shut buttons on several views: t24open refuses AAAMoti on TUKUE and AAAE on
    // WALL_LEFT, while fifth_End_In refuses only AAATukue in these two lists.
    lines({"set MoveManager.t24open 1", "set MoveManager.fifth_End_In 1"});
    EXPECT_EQ(closedOf("TUKUE"),
              std::vector<std::string>{"MoveManager.AAAMoti>MOTI: refused while MoveManager.t24open is 1"});
    EXPECT_EQ(
        closedOf("WALL_LEFT"),
        (std::vector<std::string>{"MoveManager.AAATukue>TUKUE: refused while MoveManager.fifth_End_In is 1",
                                  "MoveManager.AAAE>E: refused while MoveManager.t24open is 1"}));
    // Both flags go back to 0 so that the checks below see the effect of hiding alone. Otherwise
    // AAAMoti would still be refused and drop out of the list too.
    lines({"set MoveManager.t24open 0", "set MoveManager.fifth_End_In 0"});

    object("Spot_AAAHasi").setActive(false);
    player->frame();
    EXPECT_EQ(linksOf("TUKUE"),
              (std::vector<std::string>{"MoveManager.AAAMoti>MOTI", "MoveManager.PushButtonBack>WALL_LEFT"}));
    object("V_TUKUE").setActive(false);  // a view object hidden as a whole still has its buttons
    object("Spot_AAAHasi").setActive(true);
    player->frame();
    // The three are AAAHasi, AAAMoti and PushButtonBack, the same as for TUKUE with no flag set.
    EXPECT_EQ(linksOf("TUKUE").size(), 3u);
}

TEST_F(GameWalk, GotoWalksByTheRealButtons) {
    struct Case {
        const char* command;
        const char* view;    // where it must end
        const char* board;   // the board's position there
        const char* sounds;  // what the walk played ("expect sounds ...")
    };
    // The rows form one journey, each starting where the last one ended, so their order matters.
    // From HASI the way to WALL_FRONT is back to TUKUE, back to WALL_LEFT, then right. OTOSI can
    // be reached only after the row that sets t3open.
    const Case cases[] = {
        {"goto TUKUE", "TUKUE", "-8400,0", ""},
        {"goto HASI", "HASI", "-9100,0", ""},
        {"goto WALL_FRONT", "WALL_FRONT", "0,0", ""},  // back, back, then a turn that waits for the layout
        {"goto WALL_FRONT", "WALL_FRONT", "0,0", ""},  // already there
        {"set MoveManager.t3open 1", nullptr, nullptr, nullptr},
        {"goto OTOSI", "OTOSI", "-700,716", "OPEN"},  // the opened version of E plays its sound
        {"goto MOTI", "MOTI", "-9800,0", ""},
    };
    for (const Case& c : cases) {
        // Fatal on purpose: once a step fails, the later rows would start from the wrong view and
        // their failures would mean nothing.
        ASSERT_EQ(line(c.command), "") << c.command;
        // A row that only sets a flag has null for view, board and sounds, and must stop here
        // before they are joined to strings.
        if (!c.view) continue;
        EXPECT_EQ(line(std::string("expect view == ") + c.view), "") << c.command;
        EXPECT_EQ(line(std::string("expect position MoveManager.move == \"") + c.board + "\""), "")
            << c.command;
        EXPECT_EQ(line(std::string("expect sounds ") + c.sounds), "") << c.command;
    }
    EXPECT_EQ(line("expect view == TUKUE"), "expected view == TUKUE, found MOTI");
}

TEST_F(GameWalk, GotoFailsSayingWhatStoodInTheWay) {
    struct Case {
        std::vector<std::string> before;
        const char* command;
        const char* failure;
        const char* endsOn;
    };
    // Two kinds of failure: with no usable route the player does not move at all, while a button
    // that was tried without effect leaves the player where the walk got to. With Cover shown the
    // walk reaches TUKUE, fails on AAAHasi and names it.
    const Case cases[] = {
        {{}, "goto OTOSI", "cannot get from WALL_FRONT to OTOSI", "WALL_FRONT"},  // only through the opened E
        {{"set MoveManager.t24open 1"}, "goto MOTI", "cannot get from WALL_FRONT to MOTI", "WALL_FRONT"},
        {{}, "goto NOWHERE", "cannot get from WALL_FRONT to NOWHERE", "WALL_FRONT"},
        {{"show Cover"},
         "goto HASI",
         "cannot get from TUKUE to HASI (did not work: MoveManager.AAAHasi on TUKUE)",
         "TUKUE"},
        {{"show Cover"},
         "reach MoveManager.HOSIOTO",
         "cannot get from TUKUE to a view with MoveManager.HOSIOTO (did not work: MoveManager.AAAHasi on "
         "TUKUE)",
         "TUKUE"},
        {{"set MoveManager.NoBack_In 1"},
         "goto TUKUE",
         "the game did not settle within 10 s (view WALL_FRONT)",
         "WALL_FRONT"},
    };
    for (const Case& c : cases) {
        // The flags are cleared before the walk, because NoBack_In at 1 keeps the game from
        // settling and would make this goto time out.
        lines({"set MoveManager.t24open 0", "set MoveManager.NoBack_In 0", "goto WALL_FRONT"});
        object("Cover").setActive(false);
        for (const std::string& b : c.before) {
            // "show X" is shorthand of this table, handled here and not sent to the player;
            // substr(5) cuts off "show " and leaves the object's name.
            if (b.rfind("show ", 0) == 0)
                object(b.substr(5)).setActive(true);
            else
                lines({b});
        }
        EXPECT_EQ(line(c.command), c.failure) << c.command;
        EXPECT_EQ(move().wallNo, c.endsOn) << c.command;
    }
}

TEST_F(GameWalk, ABlackFadeIsWaitedOutUntilTheScreenIsClear) {
    // With t24open at 1, AAAHyakuPass leads to NIWA through the fade. The closing "expect sounds"
    // checks that nothing has played yet, so the HUSUMA below can only come from the press.
    lines({"set MoveManager.t24open 1", "goto WALL_BACK", "expect sounds"});
    ASSERT_EQ(line("press MoveManager.AAAHyakuPass"), "");
    // Frame by frame: No_Back goes at full black, a while before the fade is clear again.
    bool sawBlack = false, sawUncoveredFade = false;
    int frames = 0;
    // The limit of 120 frames, twice the length of the fade, makes a fade that never settles end
    // in a failed check instead of an endless loop.
    for (; !nav->settled(rt()) && frames < 120; ++frames) {
        const float alpha = object("Fade").image->color.a;
        sawBlack = sawBlack || alpha == 1;
        // True on a frame where No_Back is already gone but the fade still covers the view. A wait
        // that watched No_Back alone would end here, too early.
        sawUncoveredFade = sawUncoveredFade || (alpha > 0 && !object("No_Back").activeInHierarchy());
        player->frame();
    }
    EXPECT_TRUE(sawBlack);
    EXPECT_TRUE(sawUncoveredFade);
    EXPECT_GE(frames + 1, 60);  // with the tap's frame: 0.5 s to black and 0.5 s back
    EXPECT_EQ(move().wallNo, "NIWA");
    EXPECT_EQ(object("Fade").image->color.a, 0);
    EXPECT_EQ(line("expect sounds HUSUMA"), "");

    // A walk through the fade both ways lands only once each is over.
    const double before = player->gameSeconds();
    // Going from NIWA2 to WALL_BACK crosses the fade once, hence a single HUSUMA and at least 1.0
    // s of game time. The goto after it crosses the other way and plays it again.
    lines({"goto NIWA2", "expect view == NIWA2", "goto WALL_BACK", "expect view == WALL_BACK",
           "expect alpha Fade == 0", "expect visible No_Back == 0", "expect sounds HUSUMA"});
    EXPECT_GE(player->gameSeconds() - before, 1.0);
    lines({"goto NIWA2", "expect sounds HUSUMA"});
}

TEST_F(GameWalk, TheStageWhiteFadeIsWaitedOutFromTheTapOn) {
    // ExFlag_In is set only after NIWA is reached, since it is what turns NIWA's back button
    // towards MAE.
    lines({"set MoveManager.t24open 1", "goto NIWA", "set MoveManager.ExFlag_In 1", "goto MAE",
           "expect view == MAE", "expect visible FifthItem == 1"});  // arrived on the stage
    // A second of nothing on screen before the white starts: the tap alone counts.
    ASSERT_EQ(line("press MoveManager.AAASoraFade0"), "");
    // Thirty frames are half a second, so the white has not started, yet settled() must already
    // say no because of the tap.
    player->frames(30);
    EXPECT_EQ(object("Fade2").image->color.a, 0);
    EXPECT_FALSE(nav->settled(rt()));

    const double before = player->gameSeconds();
    lines({"goto MONDAI", "expect view == MONDAI", "expect alpha Fade2 == 0"});
    // About 0.5 s of the first second is left, and 1.5 s in and 1.5 s out make roughly 3.5 s; 3.4
    // leaves room for the frames already spent.
    EXPECT_GE(player->gameSeconds() - before, 3.4);  // the rest of the wait, then 1.5 s in and 1.5 s out
    lines({"goto USIRO", "expect view == USIRO", "goto MONDAI", "expect view == MONDAI"});
}

// press works only on what can be tapped from the present view and fails from WALL_FRONT. reach
// first walks to HASI, where the button lies, and then presses it, here also by bare handler name
// and twice, which gives two HOSI.
TEST_F(GameWalk, ReachWalksToTheViewOfTheButtonAndPressesIt) {
    EXPECT_EQ(line("press MoveManager.HOSIOTO"),
              "MoveManager.HOSIOTO cannot be tapped now: ViewWindow/Board/V_HASI/Btn_HOSIOTO takes no tap "
              "at 9100,130 "
              "(clipped away, scaled to nothing or refusing touches)");
    lines({"reach MoveManager.HOSIOTO", "expect view == HASI", "expect sounds HOSI"});
    lines({"goto WALL_RIGHT", "reach HOSIOTO 2", "expect view == HASI", "expect sounds HOSI HOSI"});
}

TEST_F(GameWalk, ViewsNeedTheGameScene) {
    EXPECT_EQ(line("expect view == WALL_FRONT"), "");
    lines({"scene DemoScene"});
    // The provider itself would answer with an empty view here. The script command refuses
    // instead, so a check made in the wrong scene is not reported as a mere difference of views.
    EXPECT_EQ(line("expect view == WALL_FRONT"), "navigation needs the game scene (the scene is DemoScene)");
    EXPECT_EQ(line("goto TUKUE"), "navigation needs the game scene (the scene is DemoScene)");
}

}  // namespace
}  // namespace scripttest
