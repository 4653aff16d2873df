// The title screen: what the saved-game marker offers, the start-up cover, the three ways into the
// game with their sound, cover and 5-second scene change, the confirmation over a saved game, and
// the privacy link.
#include "TitleFixture.h"

namespace titletest {
namespace {

using game::TitleManager;

// Counted from the end of press(), which itself runs the frame that handles the tap.
constexpr int kStartFrames = 300;  // 5 s at 60 Hz

// Each case builds its own world and stores the marker before the scene loads, so that the title
// controller starts with it already in place. The marker then shows in three ways: the
// controller's Date2, the Continue button, and what New Game does.
TEST(TitleStart, OnlyASavedGameMarkerOfOneOffersContinueAndTheConfirmation) {
    struct Case {
        const char* what;
        std::optional<std::int32_t> marker;  // "KEY_DATE2"; nullopt: missing (a first launch)
        bool saved;
    };
    const Case cases[] = {
        {"first launch", std::nullopt, false},
        {"marker 0", 0, false},
        {"marker 1", 1, true},
        {"marker 2 is not a saved game", 2, false},
        {"marker -1 is not a saved game", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TitleWorld w;
        // An unset optional leaves the key out of the store altogether, which keeps a first launch
        // apart from a stored 0.
        if (c.marker) w.store.set("KEY_DATE2", *c.marker);
        w.titleReady();
        EXPECT_EQ(w.behaviour<TitleManager>().Date2, c.saved ? 1 : 0);
        EXPECT_EQ(w.object("ContinueButton").button->interactable, c.saved);

        // New Game opens either the confirmation or the black cover, not both, and the clip
        // differs with it. The sound cursor is still at its start here, so a clip played during
        // the start-up cover would show in the list as well.
        ASSERT_TRUE(w.press("NewGameButton"));
        EXPECT_EQ(w.visible("NewGameCheck"), c.saved);
        EXPECT_EQ(w.visible("Fadewall"), !c.saved);
        EXPECT_EQ(w.sounds(), std::vector<std::string>{c.saved ? "se/push2" : "se/game"});
    }
}

TEST(TitleStart, TheStartUpCoverGoesAtTwoAndAHalfSeconds) {
    TitleWorld w;
    w.load("TitleScene");
    EXPECT_FALSE(w.visible("Buttons"));
    // The scene text has Buttons inactive, so it takes the first frame to bring them up, still
    // beneath the cover.
    w.frame();
    EXPECT_TRUE(w.visible("Buttons"));
    w.frames(149);  // frame 149, 2.483 s
    EXPECT_TRUE(w.visible("Fadeinwall"));
    // A refused press returns before it runs a frame. The clock therefore still shows 149/60 s,
    // and until() has a single frame left to reach 2.5 s.
    EXPECT_FALSE(w.press("NewGameButton")) << "the cover takes the taps";
    w.until(kCoverSeconds);
    EXPECT_FALSE(w.visible("Fadeinwall"));
    EXPECT_TRUE(w.press("NewGameButton"));
}

TEST(TitleStart, EachStartPlaysTheSoundShowsTheCoverAndEntersTheGameFiveSecondsLater) {
    struct Case {
        const char* what;
        bool saved;
        std::vector<const char*> presses;
        std::vector<std::string> sounds;
        bool progressKept;
    };
    const Case cases[] = {
        {"New Game on a first launch", false, {"NewGameButton"}, {"se/game"}, false},
        {"New Game over a saved game, confirmed",
         true,
         {"NewGameButton", "YesButton"},
         {"se/push2", "se/game"},
         false},
        {"Continue", true, {"ContinueButton"}, {"se/game"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TitleWorld w;
        w.store.set("KEY_T1OPEN", 1);
        w.store.set("KEY_HAVEITEM3", 1);
        w.store.set("KEY_SETTING_BGM_OFF", 1);  // the player's settings outlive a new game
        w.store.set("KEY_SETTING_LANGUAGE", 2);
        if (c.saved) w.store.set("KEY_DATE2", 1);
        w.titleReady();
        // The order matters: YesButton lies in the inactive NewGameCheck panel and can be tapped
        // only once NewGameButton has opened it.
        for (const char* p : c.presses) ASSERT_TRUE(w.press(p)) << p;
        EXPECT_EQ(w.store.get("KEY_SETTING_BGM_OFF", 0), 1);
        EXPECT_EQ(w.store.get("KEY_SETTING_LANGUAGE", 0), 2);
        // Reading the clips moves the cursor on, so the empty list expected at the end covers just
        // the five seconds of waiting and the scene change.
        EXPECT_EQ(w.sounds(), c.sounds);
        EXPECT_TRUE(w.visible("Fadewall"));
        EXPECT_FALSE(w.visible("NewGameCheck"));
        EXPECT_EQ(w.store.get("KEY_T1OPEN", 0), c.progressKept ? 1 : 0) << "erased at the press";

        // 299 frames after the press the title must still be there; the 300th brings the game
        // scene.
        w.frames(kStartFrames - 1);
        EXPECT_EQ(w.scene(), "TitleScene") << "one frame before 5 s";
        w.frame();
        EXPECT_EQ(w.scene(), "GameScene");
        // On a first launch nothing had stored this marker, so the 1 has to come from the start
        // itself.
        EXPECT_EQ(w.store.get("KEY_DATE2", 0), 1);
        EXPECT_EQ(w.store.get("KEY_T1OPEN", 0), c.progressKept ? 1 : 0);
        EXPECT_EQ(w.store.get("KEY_HAVEITEM3", 0), c.progressKept ? 1 : 0);
        EXPECT_TRUE(w.sounds().empty());
    }
}

TEST(NewGame, DecliningTheConfirmationKeepsTheSavedGame) {
    TitleWorld w;
    w.store.set("KEY_DATE2", 1);
    w.store.set("KEY_T5OPEN", 1);
    w.titleReady();
    ASSERT_TRUE(w.press("NewGameButton"));
    ASSERT_TRUE(w.visible("NewGameCheck"));
    ASSERT_TRUE(w.press("NoButton"));
    EXPECT_FALSE(w.visible("NewGameCheck"));
    // One clip is for opening the confirmation, the other for declining it.
    EXPECT_EQ(w.sounds(), (std::vector<std::string>{"se/push2", "se/push2"}));
    // 360 frames go one second past the start delay, so a scene change left pending by the first
    // press would show.
    w.frames(kStartFrames + 60);
    EXPECT_EQ(w.scene(), "TitleScene");
    EXPECT_FALSE(w.visible("Fadewall"));
    EXPECT_EQ(w.store.get("KEY_DATE2", 0), 1);
    EXPECT_EQ(w.store.get("KEY_T5OPEN", 0), 1);
    // The player can still change their mind and continue.
    EXPECT_TRUE(w.press("ContinueButton"));
    EXPECT_TRUE(w.visible("Fadewall"));
}

TEST(Continue, DoesNothingWithoutASavedGame) {
    TitleWorld w;
    w.titleReady();
    // The button is not interactive, and the handler refuses by itself too.
    ASSERT_TRUE(w.press("ContinueButton"));
    w.runtime->call(w.behaviour<TitleManager>(), "PushLoadGame");
    w.frames(kStartFrames + 60);
    EXPECT_EQ(w.scene(), "TitleScene");
    EXPECT_FALSE(w.visible("Fadewall"));
    EXPECT_TRUE(w.sounds().empty());
    // The default of 0 also stands for a missing key, so this tells only that no marker was set to
    // something else.
    EXPECT_EQ(w.store.get("KEY_DATE2", 0), 0);
}

TEST(Privacy, OpensTheConfiguredAddress) {
    TitleWorld w;
    w.titleReady();
    ASSERT_TRUE(w.press("PrivacyButton"));
    // The whole list is compared, so a second opening or the store address would fail the test
    // too.
    EXPECT_EQ(w.urls.opened(), std::vector<std::string>{ESCAPE_PRIVACY_URL});
    EXPECT_EQ(w.scene(), "TitleScene");
}

}  // namespace
}  // namespace titletest
