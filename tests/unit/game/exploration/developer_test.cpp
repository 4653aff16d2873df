// The developer keys (only with the developer setting on), the hidden debug view and its dials, and
// the key-driven flag switcher.
#include <algorithm>

#include "SecondHalfFixture.h"
#include "game/ads/AdmobReward.h"

namespace gametest {
namespace {

// Drives the developer tools in the second-half scene and checks what they change in the flags,
// the items, the view and the store. Keys reach the game through the runtime and take effect in
// the frame that key() runs, while the debug taps, the dials and the flag switcher are called
// directly. The tests share helpers that give the house some progress to lose, turn a dial to a
// picture and look up log lines.
class DeveloperTools : public SecondHalfTest {
  protected:
    // The reward behaviour has to be in the scene before it is loaded, so this changes the JSON
    // first and takes the place of start().
    void SetUp() override {
        json scene = secondHalfScene();
        for (json& o : scene["objects"])
            if (o["name"] == "AdmobReward") o["behaviours"] = {{{"class", "AdmobReward"}}};
        world.load(scene);
        world.frame();
    }
    // Runs one frame with the key held down in it.
    void key(char k) {
        // The key is pressed before the frame so that the frame sees it. It still counts as down
        // after the frame, which is what lets a test call Kentiku() next.
        world.runtime->pressKey(k);
        world.frame();
    }
    game::AdmobReward& reward() { return world.behaviour<game::AdmobReward>(); }
    std::string dialSprite(int dial) { return world.object("Dial" + std::to_string(dial + 1)).image->sprite; }
    // Dials count from 0 here but from 1 in the object names. Each call turns one entry on, so
    // going from 0 to 3 takes three turns and passes 1 and 2, and any combination met on the way
    // is acted on. The entry must be 0 to 9, or the loop never ends.
    void turnDialTo(int dial, int entry) {
        while (dialSprite(dial) != "dial/" + std::to_string(entry)) mm().ShortPass(dial);
    }
    // The whole line must match, so "1" is not found in a longer line that contains it.
    bool logged(const std::string& line) {
        const auto& lines = world.log.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Some progress of every kind the keys touch.
    void someProgress() {
        mm().t5open = 1;
        mm().t11open = mm().t12open = mm().t19open = mm().t20open = mm().t21open = mm().t23open = 1;
        mm().star_In = {1, 1, 1, 1, 1, 1};
        mm().fifth_In = 1;
        mm().fifth_End_In = 1;
        items().haveItem3 = 1;
        items().tama2_In = 1;
        showView("TUKUE");
    }
};

TEST_F(DeveloperTools, KeysDoNothingWithoutTheDeveloperSetting) {
    // The setting starts out as the build decides; the tests then set it themselves, so they give
    // the same result in either kind of build.
    EXPECT_EQ(mm().developerTools, MoveManager::developerBuild());
    mm().developerTools = 0;
    someProgress();
    for (char k : {'A', 'S', 'Z', 'D'}) key(k);
    EXPECT_EQ(mm().t5open, 1);
    EXPECT_EQ(mm().t11open, 1);
    EXPECT_EQ(mm().star_In, (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(mm().fifth_In, 1);
    EXPECT_EQ(mm().fifth_End_In, 1);
    EXPECT_EQ(items().haveItem3, 1);
    EXPECT_EQ(mm().wallNo, "TUKUE");
    // The frames run by key() have saved the flag, so the store shows too that no key cleared it.
    EXPECT_EQ(world.store.get("KEY_T5OPEN", 0), 1);
}

TEST_F(DeveloperTools, EachKeyDoesItsOwnJob) {
    mm().developerTools = 1;
    someProgress();
    key('A');
    EXPECT_EQ(mm().fifth_In, 0);
    EXPECT_EQ(mm().fifth_End_In, 0);
    // The keys act one after another on the same progress, so this flag, checked again at the end,
    // shows that A, S and D all leave it alone.
    EXPECT_EQ(mm().t5open, 1);
    EXPECT_EQ(mm().wallNo, "TUKUE");

    key('S');
    EXPECT_EQ(mm().wallNo, "MAE");
    EXPECT_EQ(world.object("Board").position, boardFor("MAE"));

    key('D');
    EXPECT_EQ(mm().star_In, (std::vector<std::int32_t>(6, 0)));
    EXPECT_EQ(mm().t11open + mm().t12open + mm().t19open + mm().t20open + mm().t21open, 0);
    EXPECT_EQ(mm().t23open, 1);  // the sixth board's flag is not among those the key clears
    EXPECT_EQ(mm().t5open, 1);
}

TEST_F(DeveloperTools, KeyZResetsTheHouseToJustAfterOpening24) {
    mm().developerTools = 1;
    someProgress();
    key('Z');
    // Z resets flags and items but does not move the player, who stays at the view that
    // someProgress() chose.
    EXPECT_EQ(mm().wallNo, "TUKUE");
    EXPECT_EQ(mm().t5open, 0);
    EXPECT_EQ(mm().t23open, 0);
    EXPECT_EQ(mm().t24open, 1);
    EXPECT_EQ(mm().star_In, (std::vector<std::int32_t>(6, 0)));
    EXPECT_EQ(mm().fifth_In, 0);
    EXPECT_EQ(mm().fifth_End_In, 0);
    EXPECT_EQ(items().haveItem3, 0);
    EXPECT_EQ(items().tama2_In, 0);
    EXPECT_EQ(items().haveItem9 + items().haveItem10 + items().haveItem11, 3);
    world.frame();  // saved by the next frame
    // The default of -1 tells a saved 0 from a key that was never written.
    EXPECT_EQ(world.store.get("KEY_T5OPEN", -1), 0);
    EXPECT_EQ(world.store.get("KEY_T24OPEN", -1), 1);
    EXPECT_EQ(world.store.get("KEY_HAVEITEM10", -1), 1);
    EXPECT_EQ(world.store.get("KEY_HAVEITEM3", -1), 0);
}

TEST_F(DeveloperTools, DebugViewOpensOnThe21stTapAndEveryLaterOne) {
    showView("WALL_LEFT");
    for (int i = 0; i < 20; ++i) mm().Short1();
    EXPECT_EQ(mm().wallNo, "WALL_LEFT");
    EXPECT_EQ(world.object("Board").position, boardFor("WALL_LEFT"));
    EXPECT_TRUE(world.shown("HintOrAnser"));
    mm().Short1();
    EXPECT_EQ(mm().wallNo, "DEBUG");
    EXPECT_EQ(world.object("Board").position, boardFor("DEBUG"));
    EXPECT_FALSE(world.shown("HintOrAnser"));
    mm().PushButtonBack();
    EXPECT_EQ(mm().wallNo, "WALL_FRONT");
    // Shown again by hand, so that the check below proves that the later tap hides it too and not
    // just the 21st.
    world.object("HintOrAnser").setActive(true);
    mm().Short1();
    EXPECT_EQ(mm().wallNo, "DEBUG");
    EXPECT_FALSE(world.shown("HintOrAnser"));
    // The count is not saved: a new scene start needs 21 taps again.
    start();
    for (int i = 0; i < 20; ++i) mm().Short1();
    EXPECT_EQ(mm().wallNo, "WALL_FRONT");
}

TEST_F(DeveloperTools, DialTurnsThroughItsTenPicturesAndBack) {
    std::vector<std::string> seen;
    // Ten turns make one full round: the first leaves entry 0 and the tenth wraps from 9 back to
    // it.
    for (int i = 0; i < 10; ++i) {
        mm().Push_ShortPass_2();
        seen.push_back(dialSprite(1));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"dial/1", "dial/2", "dial/3", "dial/4", "dial/5", "dial/6",
                                              "dial/7", "dial/8", "dial/9", "dial/0"}));
    EXPECT_EQ(dialSprite(0), "dial/0");
    EXPECT_EQ(dialSprite(2), "dial/0");
    mm().Push_ShortPass_1();
    mm().Push_ShortPass_3();
    EXPECT_EQ(dialSprite(0), "dial/1");
    EXPECT_EQ(dialSprite(2), "dial/1");
    mm().ShortPass(3);  // no such dial
    mm().ShortPass(-1);
    EXPECT_EQ(mm().t24open, 0);
}

TEST_F(DeveloperTools, FirstCombinationJumpsToTheGateWithTheLastItem) {
    showView("WALL_BACK");
    turnDialTo(0, 3);
    turnDialTo(1, 1);
    // Two matching dials do nothing; the jump comes with the turn that completes the third.
    EXPECT_EQ(items().haveItem16, 0);
    turnDialTo(2, 4);
    EXPECT_EQ(mm().wallNo, "MON");
    EXPECT_EQ(world.object("Board").position, boardFor("MON"));
    EXPECT_EQ(items().haveItem16, 1);
    // What the second combination grants must not come with the first.
    EXPECT_EQ(reward().LoadMiss, 0);
    EXPECT_EQ(mm().t24open, 0);
}

TEST_F(DeveloperTools, SecondCombinationMakesHintsFreeAndGrantsTheGarden) {
    turnDialTo(0, 2);
    turnDialTo(1, 7);
    EXPECT_EQ(reward().LoadMiss, 0);
    turnDialTo(2, 1);
    EXPECT_EQ(reward().LoadMiss, 1);
    EXPECT_EQ(mm().t24open, 1);
    EXPECT_EQ(items().haveItem9 + items().haveItem10 + items().haveItem11, 3);
    EXPECT_EQ(items().haveItem16, 0);
    EXPECT_EQ(mm().wallNo, "WALL_FRONT");
}

TEST_F(DeveloperTools, CombinationsAreReadFromThePicturesNotTheCounters) {
    // Dials 2 and 3 show the first combination's pictures without having been turned.
    world.object("Dial2").image->sprite = "dial/1";
    world.object("Dial3").image->sprite = "dial/4";
    // Two turns give 2, 1, 4, which is no combination; the third gives 3, 1, 4. The counters of
    // the other two dials are still at 0, so only their pictures can make the match.
    for (int i = 0; i < 2; ++i) mm().Push_ShortPass_1();
    EXPECT_EQ(items().haveItem16, 0);
    mm().Push_ShortPass_1();  // dial 1 now shows entry 3
    EXPECT_EQ(items().haveItem16, 1);
    EXPECT_EQ(mm().wallNo, "MON");
}

TEST_F(DeveloperTools, FlagSwitcherSetsAndClearsTheFlagOfTheChosenLevel) {
    mm().developerTools = 1;
    key('1');
    mm().Kentiku();  // level 0, setting
    EXPECT_EQ(mm().t1open, 1);
    key('X');
    mm().Kentiku();
    // X has chosen level 1, where key 1 switches t11open and no longer t1open.
    EXPECT_EQ(intField("Kurai_In"), 1);
    EXPECT_TRUE(logged("1"));
    key('1');
    mm().Kentiku();
    EXPECT_EQ(mm().t11open, 1);
    key('A');
    mm().Kentiku();
    // A turns the switcher from setting to clearing, and it stays so for the calls that follow.
    EXPECT_FALSE(field<bool>(mm(), "PulsMinus"));
    key('1');
    mm().Kentiku();
    EXPECT_EQ(mm().t11open, 0);
    EXPECT_EQ(mm().t1open, 1);
    // Cleared so that the checks below see only what the next call logs.
    world.log.clear();
    world.runtime->pressKey('C');
    world.runtime->pressKey('Z');
    world.frame();   // (the frame loop's Z resets the house as well)
    mm().Kentiku();  // Z comes first; C is not looked at
    EXPECT_EQ(intField("Kurai_In"), 0);
    EXPECT_TRUE(logged("0"));
    EXPECT_FALSE(logged("2"));
    // Kentiku() is not called after this frame, so the level is still 0 when 1 and C are pressed
    // together.
    key('C');
    world.runtime->pressKey('1');
    world.runtime->pressKey('C');
    world.frame();
    mm().Kentiku();  // the level is chosen before the flag is switched
    EXPECT_EQ(intField("Kurai_In"), 2);
    EXPECT_EQ(mm().t21open, 0);  // PulsMinus is false: key 1 clears
    // The flag was already 0, so the call before could not show the clearing. No frame runs in
    // between, so 1 and C are still down and the second call clears the flag at level 2.
    mm().t21open = 1;
    mm().Kentiku();
    EXPECT_EQ(mm().t21open, 0);
}

TEST_F(DeveloperTools, FlagSwitcherDoesNothingWithoutTheDeveloperSetting) {
    mm().developerTools = 0;
    world.runtime->pressKey('X');
    world.runtime->pressKey('1');
    world.frame();
    mm().Kentiku();
    EXPECT_EQ(intField("Kurai_In"), 0);
    // Both flags are checked because key 1 would switch t11open if X were obeyed and t1open if it
    // were not.
    EXPECT_EQ(mm().t1open + mm().t11open, 0);
    EXPECT_FALSE(logged("1"));
}

}  // namespace
}  // namespace gametest
