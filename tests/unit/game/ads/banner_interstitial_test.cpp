// The banner that serves the whole run, the title interstitial timed against the start presses, and
// the unit identifiers taken from the build unless a scene sets its own.
#include "../title/TitleFixture.h"
#include "game/ads/AdMobBanner.h"

namespace titletest {
namespace {

using game::AdMobBanner;

TEST(Banner, ASecondVisitOfTheTitleSceneKeepsTheOneBanner) {
    TitleWorld w;
    w.titleReady();
    AdMobBanner* first = &w.behaviour<AdMobBanner>();
    EXPECT_TRUE(w.ads.network.bannerShown());

    ASSERT_TRUE(w.press("NewGameButton"));
    w.frames(300);
    ASSERT_EQ(w.scene(), "GameScene");
    w.frames(10);
    EXPECT_EQ(&w.behaviour<AdMobBanner>(), first) << "the banner outlives the title scene";
    EXPECT_TRUE(w.ads.network.bannerShown());

    w.runtime->requestScene("TitleScene");  // as the ending's last screen does
    w.frame();
    ASSERT_EQ(w.scene(), "TitleScene");
    w.frames(10);
    EXPECT_EQ(w.count<AdMobBanner>(), 1);
    EXPECT_EQ(&w.behaviour<AdMobBanner>(), first);
    EXPECT_EQ(w.runtime->find("AdMobBanner"), &first->object());
    EXPECT_EQ(w.ads.unitsOf(AdKind::Banner).size(), 1u);
    // The game written on the first visit is offered again.
    EXPECT_TRUE(w.object("ContinueButton").button->interactable);

    // Destroying the one banner leaves none showing: no second one hides behind it.
    w.runtime->call(*first, "PushdestroyButton");
    EXPECT_FALSE(w.ads.network.bannerShown());
}

// After Continue the advertisement comes half a second before the game scene; after New Game the
// story on the start cover is read to its end first, so it comes with the game scene.
TEST(Interstitial, ShownAfterAStartPressOnlyWhenLoadedAndNotOverTheStory) {
    struct Case {
        const char* what;
        AdMode mode;
        bool saved;
        std::vector<const char*> presses;
        std::optional<int> shownAtFrame;  // frames after the last press
        bool upAsTheGameSceneComes;
    };
    const Case cases[] = {
        {"New Game on a first launch", AdMode::Fill, false, {"NewGameButton"}, 300, true},
        {"Continue with a saved game", AdMode::Fill, true, {"ContinueButton"}, 270, false},
        {"New Game over a saved game asks first",
         AdMode::Fill,
         true,
         {"NewGameButton", "YesButton"},
         std::nullopt,
         false},
        {"nothing loaded", AdMode::NoFill, false, {"NewGameButton"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TitleWorld w;
        w.ads.network.setMode(c.mode);
        if (c.saved) w.store.set("KEY_DATE2", 1);
        w.titleReady();
        for (const char* p : c.presses) ASSERT_TRUE(w.press(p)) << p;
        std::optional<int> shownAt;
        for (int f = 1; f <= 300 && w.scene() == "TitleScene"; ++f) {
            w.frame();
            if (!shownAt && w.ads.interstitialShowing()) shownAt = f;
        }
        EXPECT_EQ(shownAt, c.shownAtFrame);
        EXPECT_EQ(w.scene(), "GameScene");
        EXPECT_EQ(w.ads.interstitialShowing(), c.upAsTheGameSceneComes);
        w.frames(30);
        EXPECT_FALSE(w.ads.interstitialShowing()) << "played out by itself within half a second";
        EXPECT_EQ(w.ads.unitsOf(AdKind::Interstitial).size(), 1u) << "one per visit, never reloaded";
    }
}

TEST(UnitIdentifiers, AreTheBuildSettingsUnlessTheSceneSetsThem) {
    const char* plain = R"({"scene": "Units", "objects": [
      {"name": "AdMobBanner", "behaviours": [{"class": "AdMobBanner"}]},
      {"name": "Interstitial", "behaviours": [{"class": "AdMobinterstitial"}]},
      {"name": "AdmobReward", "behaviours": [{"class": "AdmobReward"}]}]})";
    const char* set = R"({"scene": "Units", "objects": [
      {"name": "AdMobBanner", "behaviours": [{"class": "AdMobBanner", "fields": {"Android_Banner": "b-7"}}]},
      {"name": "Interstitial",
       "behaviours": [{"class": "AdMobinterstitial", "fields": {"Android_Interstitial": "i-7"}}]},
      {"name": "AdmobReward", "behaviours": [{"class": "AdmobReward", "fields": {"Android_Reward": "r-7"}}]}]})";
    struct Case {
        const char* scene;
        std::string banner, interstitial, reward;
    };
    const Case cases[] = {
        {plain, ESCAPE_AD_BANNER_UNIT, ESCAPE_AD_INTERSTITIAL_UNIT, ESCAPE_AD_REWARD_UNIT},
        {set, "b-7", "i-7", "r-7"},
    };
    for (const Case& c : cases) {
        TitleWorld w;
        w.scenes["Units"] = c.scene;
        w.load("Units");
        w.frame();
        EXPECT_EQ(w.ads.unitsOf(AdKind::Banner), std::vector<std::string>{c.banner});
        EXPECT_EQ(w.ads.unitsOf(AdKind::Interstitial), std::vector<std::string>{c.interstitial});
        EXPECT_EQ(w.ads.unitsOf(AdKind::Rewarded), std::vector<std::string>{c.reward});
    }
}

}  // namespace
}  // namespace titletest
