// The rewarded advertisement of the game scene on the three modes of the house network, its exact
// log lines, the replacement after every close (which reports failures as the first one does), and
// the review hook of the ending.
#include "../title/TitleFixture.h"
#include "game/ads/AdmobReward.h"

namespace titletest {
namespace {

using game::AdmobReward;

const std::string kLoaded = "HandleRewardedAdLoaded event received";
const std::string kFailedToLoad = "HandleRewardedAdFailedToLoad event received with message: ";
const std::string kOpening = "HandleRewardedAdOpening event received";
const std::string kFailedToShow = "HandleRewardedAdFailedToShow event received with message: ";
const std::string kClosed = "HandleRewardedAdClosed event received";
const std::string kRewarded = "HandleRewardedAdRewarded event received for ";
const std::string kPage = MoveManagerStandIn::kPageLine;

using Lines = std::vector<std::string>;

// The game scene, run until its first advertisement has had time to load, then one accept press.
struct GameRun {
    explicit GameRun(AdMode mode) {
        w.ads.network.setMode(mode);
        w.load("GameScene");
        w.frames(12);
    }
    void watch() {
        EXPECT_TRUE(w.press("WatchButton"));
        w.frames(60);  // the house network's shown advertisement is over within 0.5 s
    }
    AdmobReward& reward() { return w.behaviour<AdmobReward>(); }
    MoveManagerStandIn& move() { return w.behaviour<MoveManagerStandIn>(); }
    TitleWorld w;
};

TEST(RewardedAd, TheThreeModesOfTheHouseNetwork) {
    struct Case {
        const char* what;
        AdMode mode;
        Lines lines;
        std::int32_t loadMiss;
        int pages;
    };
    const Case cases[] = {
        {"fill: the page opens, then the reward is logged, and a new advertisement loads",
         AdMode::Fill,
         {kLoaded, kOpening, kPage, kRewarded + "1 hint", kClosed, kLoaded},
         0,
         1},
        {"nofill: the pages become free and the accept control does nothing",
         AdMode::NoFill,
         {kFailedToLoad + "No fill"},
         1,
         0},
        {"failshow: loads, fails at the accept press", AdMode::FailShow, {kLoaded, kFailedToShow}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run(c.mode);
        run.watch();
        EXPECT_EQ(run.w.newLines(), c.lines);
        EXPECT_EQ(run.reward().LoadMiss, c.loadMiss);
        EXPECT_EQ(run.move().pagesOpened, c.pages);
    }
}

TEST(RewardedAd, EveryClosedAdvertisementIsReplacedForTheSameUnit) {
    GameRun run(AdMode::Fill);
    run.w.newLines();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const int before = run.reward().rewardedAd;
        run.watch();
        // A replacement reports every notification as the first one does, its opening included.
        EXPECT_EQ(run.w.newLines(), (Lines{kOpening, kPage, kRewarded + "1 hint", kClosed, kLoaded}));
        EXPECT_NE(run.reward().rewardedAd, before);
        EXPECT_EQ(run.move().pagesOpened, n);
    }
    EXPECT_EQ(run.w.ads.unitsOf(AdKind::Rewarded), Lines(4, ESCAPE_AD_REWARD_UNIT));
}

// A network that stops filling after the first advertisement: the replacement's failure is noticed
// exactly as the first one's would be, so the pages become free instead of the dialogs going dead.
TEST(RewardedAd, AReplacementThatFailsMakesThePagesFree) {
    struct Case {
        AdMode later;
        Lines afterFirstCycle;  // the first advertisement watched, its replacement requested
        Lines atSecondAccept;   // the accept control pressed again
    };
    const Case cases[] = {
        {AdMode::NoFill, {kOpening, kPage, kRewarded + "1 hint", kClosed, kFailedToLoad + "No fill"}, {}},
        {AdMode::FailShow, {kOpening, kPage, kRewarded + "1 hint", kClosed, kLoaded}, {kFailedToShow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.later));
        GameRun run(AdMode::Fill);
        run.w.newLines();
        ASSERT_TRUE(run.w.press("WatchButton"));
        run.w.ads.network.setMode(c.later);  // the replacement is requested when this one closes
        run.w.frames(60);
        EXPECT_EQ(run.w.newLines(), c.afterFirstCycle);
        run.watch();
        EXPECT_EQ(run.w.newLines(), c.atSecondAccept);
        EXPECT_EQ(run.reward().LoadMiss, 1);
        EXPECT_EQ(run.move().pagesOpened, 1);
    }
}

TEST(RewardedAd, EachNotificationWritesItsLine) {
    struct Case {
        AdEvent event;
        Lines lines;
        std::int32_t loadMiss;
    };
    const Case cases[] = {
        {{AdEventType::Loaded}, {kLoaded}, 0},
        {{AdEventType::FailedToLoad, "Network error"}, {kFailedToLoad + "Network error"}, 1},
        {{AdEventType::FailedToLoad, ""}, {kFailedToLoad}, 1},
        {{AdEventType::Opening}, {kOpening}, 0},
        {{AdEventType::FailedToShow, "Internal error"}, {kFailedToShow}, 1},
        {{AdEventType::EarnedReward, "", 2.5, "coins"}, {kPage, kRewarded + "2.5 coins"}, 0},
        {{AdEventType::EarnedReward, "", 10, "hint"}, {kPage, kRewarded + "10 hint"}, 0},
        {{AdEventType::Closed}, {kClosed}, 0},
    };
    // The first advertisement of the scene, and a replacement requested when the first one closed.
    for (bool replacement : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.lines.back() + (replacement ? " (replacement)" : " (first)"));
            TitleWorld w;
            w.load("GameScene");
            w.frame();  // start-up: the first advertisement is requested, not yet loaded
            AdmobReward& reward = w.behaviour<AdmobReward>();
            if (replacement) {
                const int first = reward.rewardedAd;
                w.ads.emit(first, {AdEventType::Closed});
                ASSERT_NE(reward.rewardedAd, first);
            }
            w.newLines();
            w.ads.emit(reward.rewardedAd, c.event);
            EXPECT_EQ(w.newLines(), c.lines);
            EXPECT_EQ(reward.LoadMiss, c.loadMiss);
        }
    }
}

TEST(RewardedAd, ANotificationAfterItsSceneIsGoneIsIgnored) {
    TitleWorld w;
    w.load("GameScene");
    w.frame();
    w.runtime->requestScene("TitleScene");
    w.frame();
    ASSERT_EQ(w.scene(), "TitleScene");
    w.frames(30);  // the game scene's advertisement finishes loading meanwhile
    EXPECT_EQ(w.newLines(), Lines{});
}

TEST(Review, TheReviewMomentIsScheduledOnlyOnceTheLastDoorIsOpen) {
    for (std::int32_t door : {0, 1, 2}) {
        SCOPED_TRACE(door);
        TitleWorld w;
        w.load("GameScene");
        w.frame();
        w.behaviour<MoveManagerStandIn>().door = door;
        ASSERT_TRUE(w.press("ReviewButton"));
        ASSERT_EQ(w.runtime->pendingCalls(), door == 1 ? 1u : 0u);
        if (door != 1) continue;
        w.frames(599);
        EXPECT_EQ(w.runtime->pendingCalls(), 1u);
        w.frame();
        EXPECT_EQ(w.runtime->pendingCalls(), 0u) << "PushButtonReview_1 at 10 s";
    }
}

}  // namespace
}  // namespace titletest
