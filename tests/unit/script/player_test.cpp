// The scripted player on fixture scenes: pressing real buttons, reading and writing fields of every
// kind, expectations and their messages, sounds and log lines, and walking with a navigation provider.
#include <string>
#include <vector>

#include "PlayerFixture.h"

namespace scripttest {
namespace {

// A command given through line() comes back as its failure message, or as an empty string when it
// worked, so each check here reads the player's own words. open() alone has to leave the game on
// DemoScene with its behaviours started.
TEST_F(ScriptPlayer, StartsAtTheFirstSceneAfterOneFrame) {
    open();
    EXPECT_EQ(player->runtime().sceneName(), "DemoScene");
    EXPECT_TRUE(behaviour<app::DemoCounter>().started());
    EXPECT_EQ(line("expect scene == DemoScene"), "");
    EXPECT_EQ(line("scene ProbeScene"), "");
    EXPECT_EQ(line("expect scene == ProbeScene"), "");
    // The message carries both the scene asked for and the path that was tried. The check after it
    // matters as much: the player has to stay usable on ProbeScene when a load fails.
    EXPECT_EQ(line("scene NoSuchScene"), "scene NoSuchScene does not load: " + content.path +
                                             "/scenes/NoSuchScene.json: cannot be read: it does not exist");
    EXPECT_EQ(player->runtime().sceneName(), "ProbeScene");  // a scene that fails leaves the current one
}

// A press goes from a handler name to the buttons bound to it, then to the first of those that a
// finger could reach. When none can be reached, the message gives a reason for each candidate,
// joined by semicolons.
TEST_F(ScriptPlayer, PressTapsOnlyWhatCanBeTappedAndSaysWhyNot) {
    open();
    lines({"scene ProbeScene"});
    struct Case {
        const char* command;
        const char* failure;  // "" when the press must work
    };
    // The cases part two kinds of failure: no button is bound to the handler at all, or buttons
    // are bound but none can be tapped. Bump has three candidates, each blocked in its own way: by
    // an inactive parent, by another object on top, and by not being interactable.
    const Case cases[] = {
        {"press ScriptProbe.Bell", ""},
        {"press Bell", ""},  // one class has it: the bare name will do
        {"press ScriptProbe.Unbound", "no button in the scene ProbeScene is bound to ScriptProbe.Unbound"},
        {"press ScriptProbe.Bump",
         "ScriptProbe.Bump cannot be tapped now: Shelf/OnShelf is hidden (Shelf is inactive); Under is "
         "covered "
         "by Lid at 0,-100; Dead is not interactable"},
        {"press Rooms.GoA", "no button in the scene ProbeScene is bound to Rooms.GoA"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.command), c.failure) << c.command;

    // Of several buttons bound to one handler, the one that can be tapped is taken; a hidden one is not.
    EXPECT_EQ(line("press ScriptProbe.Say"), "");
    // One new line shows that a single button was tapped, though several are bound to Say. Its
    // number tells which one it was.
    const std::vector<std::string>& said = player->log().lines();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "probe says 2");

    // With Lid gone nothing covers Under, so the handler refused above can now be tapped. The
    // count after the command is a number of taps: 3 gives three calls and a count of 3.
    player->runtime().find("Lid")->setActive(false);
    EXPECT_EQ(line("press ScriptProbe.Bump 3"), "");
    EXPECT_EQ(behaviour<ScriptProbe>().count, 3);

    // A press of several taps says which tap failed.
    player->runtime().find("Under")->setActive(false);
    // Under is now inactive itself, so it is reported as plain hidden, without the parent that is
    // named for Shelf/OnShelf. The first tap already finds no button, hence tap 1 of 2.
    EXPECT_EQ(line("press Bump 2"),
              "Bump cannot be tapped now: Shelf/OnShelf is hidden (Shelf is "
              "inactive); Under is hidden; Dead is not interactable (tap 1 of 2)");
}

// Taps must not pile up in one frame. With the clock at frame f, four taps have to ring at f+1,
// f+2, f+3 and f+4, so a script's timing can be counted in frames.
TEST_F(ScriptPlayer, TapsOneFrameApartEachHandledInItsFrame) {
    open();
    lines({"scene ProbeScene"});
    const std::int64_t before = player->runtime().clock().frame;
    ASSERT_EQ(line("press Bell 4"), "");
    std::vector<std::int64_t> frames;
    // Bell plays a knock as well as the ring, so the events are filtered by clip; otherwise each
    // tap would add two frames to the list.
    for (const AudioEvent& e : player->audio().events())
        if (e.clip == "se/ring") frames.push_back(e.frame);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{before + 1, before + 2, before + 3, before + 4}));
}

// The field's kind decides how the text on the right is understood, which is why 0.0 equals an int
// 0 and 1 equals a true flag. Object fields compare by the name of the object they refer to.
TEST_F(ScriptPlayer, ReadsEveryFieldKindAndComparesByKind) {
    open();
    lines({"scene ProbeScene"});
    struct Case {
        const char* expectation;
        const char* failure;
    };
    // The value 0.1 has no exact binary form, and a float holding it differs from the double 0.1,
    // so comparing as doubles would fail the speed case. List entries count from 0: with three
    // entries [2] is the last and [3] is refused instead of reading as 0. A store key that was not
    // set reads as 0.
    const Case cases[] = {
        {"expect ScriptProbe.count == 0", ""},
        {"expect ScriptProbe.count != 0", "expected ScriptProbe.count != 0, found 0"},
        {"expect ScriptProbe.count == 0.0", ""},
        {"expect ScriptProbe.speed == 0.1", ""},  // a float field compares at float precision
        {"expect ScriptProbe.speed == 0.2", "expected ScriptProbe.speed == 0.2, found 0.1"},
        {"expect ScriptProbe.flag == 1", ""},
        {"expect ScriptProbe.word == ことば", ""},
        {"expect ScriptProbe.word == \"ことば\"", ""},
        {"expect ScriptProbe.numbers[2] == 30", ""},
        {"expect ScriptProbe.numbers[3] == 0", "ScriptProbe.numbers has 3 entries, so no [3]"},
        {"expect ScriptProbe.numbers == 0",
         "ScriptProbe.numbers is a list: name an entry, ScriptProbe.numbers[i]"},
        {"expect ScriptProbe.count[0] == 0", "ScriptProbe.count is not a list"},
        {"expect ScriptProbe.words[0] == ふた", ""},
        {"expect ScriptProbe.target == BellButton", ""},
        {"expect ScriptProbe.targets[1] == Picture", ""},
        {"expect ScriptProbe.nothing == 1", "ScriptProbe has no field nothing"},
        {"expect Rooms.view == A", "no Rooms in the scene ProbeScene"},
        {"expect scene != ProbeScene", "expected scene != ProbeScene, found ProbeScene"},
        {"expect store probe.never == 0", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.expectation), c.failure) << c.expectation;
}

// Wherever a command takes an object, it can be given by name, by path, or through a field that
// refers to it. The field may be a list entry, and a field of another kind is refused with its
// kind named.
TEST_F(ScriptPlayer, ObjectsByNameOrByTheFieldThatRefersToThem) {
    open();
    lines({"scene ProbeScene"});
    struct Case {
        const char* expectation;
        const char* failure;
    };
    // Positions compare as written text: 0,-100.0 does not match 0,-100 although the numbers are
    // equal. Alpha is looser: 0x80 is 128/255, about 0.502, and still matches 0.5 and 0.50 but not
    // 0.6. A sprite may be compared with a field, and the failure then shows the field's value in
    // brackets after its name.
    const Case cases[] = {
        {"expect position Picture == 99.4,-170", ""},
        {"expect position ScriptProbe.targets[1] == 99.4,-170", ""},
        {"expect position ScriptProbe.picture == \"99.4,-170\"", ""},
        {"expect position Under == 0,-100.0", "expected position Under == 0,-100.0, found 0,-100"},
        {"expect visible Hidden == 0", ""},
        {"expect visible OnShelf == 0", ""},  // shown itself, but its parent is not
        {"expect visible Shelf/OnShelf == 0", ""},
        {"expect visible ScriptProbe.target == 1", ""},
        {"expect visible Missing == 0", "no object Missing in the scene ProbeScene"},
        {"expect visible ScriptProbe.word == 1",
         "ScriptProbe.word cannot be used as an object: it is a string field"},
        {"expect sprite Picture == items/key", ""},
        {"expect sprite Picture == ScriptProbe.frames[1]", ""},
        {"expect sprite ScriptProbe.picture == ScriptProbe.frames[0]",
         "expected sprite ScriptProbe.picture == ScriptProbe.frames[0] (items/lock), found items/key"},
        {"expect sprite Back == \"\"", ""},
        {"expect sprite Under == x", "Under has no image"},
        {"expect alpha Lid == 0.5", ""},  // #80 is 0.502
        {"expect alpha Lid == 0.50", ""},
        {"expect alpha Back == 1", ""},
        {"expect alpha Lid == 0.6", "expected alpha Lid == 0.6, found 0.5"},
        {"expect view == A", "navigation needs the game scene (the scene is ProbeScene)"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.expectation), c.failure) << c.expectation;
}

TEST_F(ScriptPlayer, SetWritesEveryWritableKind) {
    open();
    // The quotes around the word keep its space inside one value. The whole batch runs before the
    // fields are read, so a set that disturbed another field would show below.
    lines({"scene ProbeScene", "set ScriptProbe.count -7", "set ScriptProbe.speed 2.5",
           "set ScriptProbe.flag false", "set ScriptProbe.word \"二 語\"", "set ScriptProbe.numbers[0] 99",
           "set ScriptProbe.words[1] three", "set ScriptProbe.frames[0] items/open",
           "set ScriptProbe.ringClip se/ding"});
    const ScriptProbe& p = behaviour<ScriptProbe>();
    EXPECT_EQ(p.count, -7);
    EXPECT_EQ(p.speed, 2.5f);
    EXPECT_FALSE(p.flag);
    EXPECT_EQ(p.word, "二 語");
    EXPECT_EQ(p.numbers, (std::vector<std::int32_t>{99, 20, 30}));
    EXPECT_EQ(p.words, (std::vector<std::string>{"ふた", "three"}));
    EXPECT_EQ(p.frames[0], "items/open");
    EXPECT_EQ(p.ringClip, "se/ding");

    struct Case {
        const char* command;
        const char* failure;
    };
    // A refusal comes from the kind of the field, the range or the form of the value. 3000000000
    // is whole but beyond the int32 limit of 2147483647, and a quoted "1" counts as text, not as a
    // number.
    const Case refused[] = {
        {"set ScriptProbe.count 1.5", "ScriptProbe.count takes a whole number, got 1.5"},
        {"set ScriptProbe.count 3000000000", "ScriptProbe.count takes a whole number, got 3000000000"},
        {"set ScriptProbe.count \"1\"", "ScriptProbe.count takes a whole number, got \"1\""},
        {"set ScriptProbe.speed fast", "ScriptProbe.speed takes a number, got fast"},
        {"set ScriptProbe.flag maybe", "ScriptProbe.flag takes 0, 1, true or false, got maybe"},
        {"set ScriptProbe.numbers[5] 1", "ScriptProbe.numbers has 3 entries, so no [5]"},
        {"set ScriptProbe.target Under", "ScriptProbe.target cannot be set: it is an object field"},
    };
    for (const Case& c : refused) EXPECT_EQ(line(c.command), c.failure) << c.command;
    // Several of the refused commands aimed at this field. It still holds the -7 set earlier, so a
    // refused set writes nothing, not even a part of the value.
    EXPECT_EQ(behaviour<ScriptProbe>().count, -7);
}

// Each check compares the whole list of sounds since the previous check, in order, and then starts
// a new list. A sound can be named by its alias, by the field that holds the clip or by its id.
TEST_F(ScriptPlayer, SoundsByAliasFieldOrIdInOrderSinceTheLastCheck) {
    open();
    lines({"scene ProbeScene", "press Bell"});
    EXPECT_EQ(line("expect sounds RING ScriptProbe.knockClip"), "");
    // An empty list is an expectation of its own: it holds only when nothing has played since the
    // check before.
    EXPECT_EQ(line("expect sounds"), "");  // nothing new since

    lines({"press Bell"});
    // Both sounds are there but in the other order, which is enough to fail. The message shows
    // each found id with the name a script could use for it.
    EXPECT_EQ(line("expect sounds ScriptProbe.knockClip RING"),
              "expected sounds [ScriptProbe.knockClip, RING], found [se/ring (RING), se/knock "
              "(ScriptProbe.knockClip)]");
    // Two presses give four sounds, and a list matching just the first two fails. The message
    // holds four sounds and not six, so the failed check above had already used up the pair from
    // its own press.
    lines({"press Bell", "press Bell"});
    EXPECT_EQ(
        line("expect sounds RING se/knock"),
        "expected sounds [RING, se/knock], found [se/ring (RING), se/knock (ScriptProbe.knockClip), se/ring "
        "(RING), se/knock (ScriptProbe.knockClip)]");

    // Names are those of the fields when the sound played, even when the scene that held them goes
    // at the end of that very frame.
    lines({"press Leave"});
    // The press has moved the game to DemoScene by now, so no ScriptProbe is left to look the name
    // up in. The next check works only if the name was kept with the sound.
    ASSERT_EQ(player->runtime().sceneName(), "DemoScene");
    EXPECT_EQ(line("expect sounds ScriptProbe.RING"), "");
}

TEST_F(ScriptPlayer, LogLinesAreFoundInOrderSinceTheLastCheck) {
    open();
    lines({"scene ProbeScene", "press Say"});  // the first that can be tapped: SayTwo
    player->runtime().find("SayTwo")->setActive(false);
    lines({"press Say", "press Say"});  // now SayThree
    // A successful search moves the mark just past the line it found. The two equal searches for 3
    // therefore each use up one line, and the search for 2 after them has nothing left, although
    // that text stands earlier in the log.
    EXPECT_EQ(line("expect log \"probe says 2\""), "");
    EXPECT_EQ(line("expect log \"probe says 3\""), "");
    EXPECT_EQ(line("expect log \"probe says 3\""), "");
    EXPECT_EQ(line("expect log \"probe says 2\""),
              "expected a log line \"probe says 2\", found no new lines");
    // Here a new line exists but is the wrong one, so the message lists it instead of saying that
    // there are no new lines.
    lines({"press Say"});
    EXPECT_EQ(line("expect log \"probe says 2\""),
              "expected a log line \"probe says 2\", found [\"probe says 3\"]");
}

TEST_F(ScriptPlayer, TheHouseAdPlaysByItselfAndCoversTheScreenMeanwhile) {
    open();
    // The ad needs a few frames to come up; the short wait lets it open without running on to its
    // end.
    lines({"scene ProbeScene", "press Advertise", "wait 0.1"});
    EXPECT_EQ(line("expect log \"ad opening\""), "");
    // A full-screen ad blocks every button, so the message names the ad and not the state of the
    // button.
    EXPECT_EQ(line("press Bell"),
              "Bell cannot be tapped: a full-screen house advertisement covers the screen");
    // No command closes the ad: half a second of game time is enough for it to end, and Bell can
    // be tapped again.
    lines({"wait 0.5", "expect log \"ad closed\"", "press Bell"});

    // The two modes fail at different stages. With nofill the ad does not load; with failshow it
    // loads but does not open, so the log has nothing new after the loaded line.
    lines({"ads nofill", "press Advertise", "wait 0.2", "expect log \"ad failed to load\""});
    lines({"ads failshow", "press Advertise", "wait 0.2", "expect log \"ad loaded\""});
    EXPECT_EQ(line("expect log \"ad opening\""), "expected a log line \"ad opening\", found no new lines");
}

TEST_F(ScriptPlayer, TapKeyAndWaitRunFramesOfTheirOwn) {
    open();
    const std::int64_t start = player->runtime().clock().frame;
    // These checks add up from one starting frame: 1 for the zero wait, then 30 for half a second
    // at 60 frames a second, then 31 for 0.51 seconds, which makes 62.
    ASSERT_EQ(player->execute(app::script::WaitCommand{0}), std::nullopt);
    EXPECT_EQ(player->runtime().clock().frame, start + 1);  // at least one frame
    ASSERT_EQ(player->execute(app::script::WaitCommand{0.5}), std::nullopt);
    EXPECT_EQ(player->runtime().clock().frame, start + 31);  // exactly 30 frames, not 31
    ASSERT_EQ(player->execute(app::script::WaitCommand{0.51}), std::nullopt);
    EXPECT_EQ(player->runtime().clock().frame, start + 62);  // 30.6 frames round up

    ASSERT_EQ(player->execute(app::script::TapCommand{0, -150}), std::nullopt);  // the demo's push button
    EXPECT_EQ(behaviour<app::DemoCounter>().count, 1);
    // A tap at a place without a button is no failure: the command succeeds and the counter stays
    // as it was. Scripts that must hit something use press instead.
    ASSERT_EQ(player->execute(app::script::TapCommand{0, 300}), std::nullopt);  // its title: no button
    EXPECT_EQ(behaviour<app::DemoCounter>().count, 1);
}

// Validation looks names up among the registered classes, not in the running scene:
// ScriptProbe.Bell passes while DemoScene is open. It goes through the whole script and gathers
// the errors in line order instead of stopping at the first.
TEST_F(ScriptPlayer, ChecksNamesAgainstTheRegistryBeforeRunning) {
    open();
    std::vector<std::string> errors;
    const auto script = app::script::parseScript(
        "press ScriptProbe.Bell\n"
        "press Nobody.Bell\n"
        "press Whistle\n"
        "set ScriptProbe.target Under\n"
        "expect ScriptProbe.nope == 1\n"
        "expect visible ScriptProbe.count == 1\n"
        "expect visible Some.object == 1\n"  // no class Some: an object's name
        "expect sprite Picture == ScriptProbe.count\n"
        "expect sounds RING ScriptProbe.RING ScriptProbe.word se/x\n"
        "expect DemoCounter.count == 0\n",
        "t.script", errors);
    // Parsing succeeds in spite of the wrong names, since it checks only the form of the lines. A
    // caller that wants names checked has to call validate() as well.
    ASSERT_TRUE(script);
    EXPECT_EQ(player->validate(*script),
              (std::vector<std::string>{
                  "t.script:2: unknown class Nobody", "t.script:3: no class has a handler Whistle",
                  "t.script:4: ScriptProbe.target cannot be set: it is an object field",
                  "t.script:5: ScriptProbe has no field nope",
                  "t.script:6: ScriptProbe.count cannot be used as an object: it is an int field",
                  "t.script:8: ScriptProbe.count cannot be used as a sprite: it is an int field",
                  "t.script:9: ScriptProbe.word cannot be used as a sound: it is a string field"}));
}

TEST_F(ScriptPlayer, RunStopsAtTheFirstFailingLineAndNamesIt) {
    // A player of its own is used, without open(), because run() starts the game itself.
    app::script::Player p(options());
    std::vector<std::string> errors;
    const auto script = app::script::parseScript(
        "# the demo\nscene DemoScene\npress Push\nexpect DemoCounter.count == 2\npress Push\n",
        "dir/demo.script", errors);
    ASSERT_TRUE(script);
    EXPECT_EQ(p.run(*script), "dir/demo.script:4: expected DemoCounter.count == 2, found 1");
    EXPECT_FALSE(p.running());
}

// A guard is judged once, on entry. The first branch sets count to 1, which makes its own
// condition false, yet the else belonging to it must not run. The inner guard takes its else
// because flag starts out true.
TEST_F(ScriptPlayer, RunsOnlyTheBranchesWhoseComparisonHolds) {
    app::script::Player p(options());
    std::vector<std::string> errors;
    // Every branch that must not run holds a line that fails.
    const auto script = app::script::parseScript(
        "scene ProbeScene\n"
        "if ScriptProbe.count == 0\n"
        "  set ScriptProbe.count 1\n"
        "  if ScriptProbe.flag == 0\n"
        "    expect scene == Nowhere\n"
        "  else\n"
        "    set ScriptProbe.word inner\n"
        "  end\n"
        "else\n"
        "  expect scene == Nowhere\n"
        "end\n"
        "expect ScriptProbe.word == inner\n"
        "if ScriptProbe.count != 1\n"
        "  expect scene == Nowhere\n"
        "end\n"
        // A store key as a guard: the value the game holds now, committed or not.
        "if store probe.saved != 5\n"
        "  press ScriptProbe.Save\n"
        "end\n"
        "if store probe.saved == 5\n"
        "  set ScriptProbe.count 7\n"
        "end\n"
        "expect ScriptProbe.count == 7\n",
        "b.script", errors);
    // The streamed message is evaluated only when the assertion fails, so errors.front() is not
    // reached on an empty list.
    ASSERT_TRUE(script) << errors.front();
    // The scene name Nowhere passes validation, though no such scene is meant to exist: it is just
    // a value to compare with. That lets the forbidden branches be valid and still fail if they
    // run.
    ASSERT_TRUE(p.validate(*script).empty());
    EXPECT_EQ(p.run(*script), std::nullopt);
}

TEST_F(ScriptPlayer, AGuardTakesNoFrameAndFailsOnASubjectItCannotRead) {
    app::script::Player p(options());
    std::vector<std::string> errors;
    // The second guard holds a wait of a whole second. Were it run by mistake, the third ring
    // would come some 60 frames late.
    const auto script = app::script::parseScript(
        "scene ProbeScene\npress Bell\nif scene == ProbeScene\npress Bell\nend\n"
        "if scene != ProbeScene\nwait 1\nend\npress Bell\n",
        "f.script", errors);
    ASSERT_TRUE(script);
    ASSERT_EQ(p.run(*script), std::nullopt);
    std::vector<std::int64_t> frames;
    for (const AudioEvent& e : p.audio().events())
        if (e.clip == "se/ring") frames.push_back(e.frame);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0] + 1);  // the taken guard added no frame
    EXPECT_EQ(frames[2], frames[1] + 1);  // nor did the one not taken, nor the ends

    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"scene ProbeScene\n\nif Rooms.view == A\nend\n", "g.script:3: no Rooms in the scene ProbeScene"},
        {"scene ProbeScene\nif view == A\nelse\nend\n",
         "g.script:2: navigation needs the game scene (the scene is ProbeScene)"},
    };
    for (const Case& c : cases) {
        const auto g = app::script::parseScript(c.script, "g.script", errors);
        ASSERT_TRUE(g) << c.script;
        EXPECT_EQ(p.run(*g), c.failure) << c.script;
        EXPECT_FALSE(p.running());
    }

    // One line on its own cannot branch.
    open();
    EXPECT_EQ(line("if scene == DemoScene"), "if, else and end steer a whole script, not one line");
    // Guards are validated like expectations, so a misspelt field in one is found before anything
    // runs.
    const auto unknown = app::script::parseScript("if ScriptProbe.nope == 1\nend\n", "v.script", errors);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(player->validate(*unknown),
              (std::vector<std::string>{"v.script:1: ScriptProbe has no field nope"}));
}

// --- navigation ------------------------------------------------------------------------------

TEST_F(ScriptPlayer, WalksWithTheGamesNavigationAroundLinksThatDoNotWork) {
    open();
    // The provider supplies the views and the links between them; the player presses the buttons
    // and waits. Without it the commands below could not work.
    player->setNavigation(std::make_unique<RoomsNavigation>());
    lines({"scene RoomScene", "expect view == A"});
    // A to C directly is the shortest way, but its button is hidden: the walk goes through B.
    EXPECT_EQ(line("goto C"), "");
    EXPECT_EQ(line("expect view == C"), "");
    EXPECT_EQ(behaviour<Rooms>().moving, 0);  // it waited for each move to settle
    // Going to the view already shown succeeds without a move.
    EXPECT_EQ(line("goto C"), "");

    lines({"goto A"});
    // press does not walk: the button is in ViewC while the game shows A, so it fails. reach,
    // given the same handler, walks to C first and then taps, twice here.
    EXPECT_EQ(line("press Rooms.Ring"),
              "Rooms.Ring cannot be tapped now: ViewC/RingButton is hidden (ViewC is inactive)");
    EXPECT_EQ(line("reach Rooms.Ring 2"), "");
    EXPECT_EQ(behaviour<Rooms>().rung, 2);
    EXPECT_EQ(line("expect view == C"), "");
    EXPECT_EQ(line("reach Ring"), "");  // already there: just the press
    EXPECT_EQ(behaviour<Rooms>().rung, 3);

    // Two failures are told apart. D has no route at all, while B is reached from C through A, and
    // with that button hidden the message names the link that was tried.
    EXPECT_EQ(line("goto D"), "cannot get from C to D");
    player->runtime().find("CtoA")->setActive(false);
    EXPECT_EQ(line("goto B"), "cannot get from C to B (did not work: Rooms.GoA on C)");
}

TEST_F(ScriptPlayer, WithoutNavigationWalkingFailsClearly) {
    open();
    lines({"scene RoomScene"});
    EXPECT_EQ(line("goto C"), "navigation needs the game scene (the scene is RoomScene)");
    EXPECT_EQ(line("expect view == A"), "navigation needs the game scene (the scene is RoomScene)");
    // reach tries the button where the game stands before it asks for navigation, so it can work
    // without a provider.
    EXPECT_EQ(line("reach Rooms.GoB"), "");  // can be tapped where it stands: no walk needed
    // Both reasons are given, why the button cannot be tapped here and why the player cannot walk
    // to it, because curing either would be enough.
    EXPECT_EQ(line("reach Rooms.Ring"),
              "Rooms.Ring cannot be tapped now: ViewC/RingButton is hidden (ViewC is inactive); walking to "
              "it needs "
              "the game scene (the scene is RoomScene)");
    // A provider that knows no views in this scene is the same as none.
    player->setNavigation(std::make_unique<RoomsNavigation>());
    lines({"scene DemoScene"});
    EXPECT_EQ(line("goto A"), "navigation needs the game scene (the scene is DemoScene)");
}

}  // namespace
}  // namespace scripttest
