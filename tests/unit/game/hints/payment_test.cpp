// Paying for the hint and answer pages: the payment states, the dialogs, the rewarded advertisement
// in the three modes of the house network, and a progress step that makes the pages cost again.
#include "HintFixture.h"

namespace hinttest {
namespace {

const std::string kRewardedLine = "HandleRewardedAdRewarded event received for 1 hint";

bool logged(const MemoryLog& log, const std::string& line) {
    for (const std::string& l : log.lines())
        if (l == line) return true;
    return false;
}

TEST(HintPayment, AChoiceOpensItsPageWhenFreeAndItsDialogOtherwise) {
    struct Case {
        std::int32_t loadMiss, paidBefore;
        const char* choice;
        Panels shown;
        std::int32_t paidAfter;
    };
    const Case cases[] = {
        {0, 0, "HintChoice", {"Choice", "HintCheck"}, 0},
        {0, 0, "AnserChoice", {"Choice", "AnserCheck"}, 0},
        {0, 1, "HintChoice", {"Choice", "HintWall"}, 1},
        {0, 1, "AnserChoice", {"Choice", "AnserCheck"}, 1},  // a paid hint does not pay the answer
        {0, 2, "HintChoice", {"Choice", "HintWall"}, 2},     // a paid answer covers the hint
        {0, 2, "AnserChoice", {"Choice", "AnserWall"}, 2},
        // Once advertising has failed every page is free, and what was shown is still recorded.
        {1, 0, "HintChoice", {"Choice", "HintWall"}, 1},
        {1, 0, "AnserChoice", {"Choice", "AnserWall"}, 2},
        {1, 1, "HintChoice", {"Choice", "HintWall"}, 1},
        {1, 1, "AnserChoice", {"Choice", "AnserWall"}, 2},
        {1, 2, "HintChoice", {"Choice", "HintWall"}, 2},
        {1, 2, "AnserChoice", {"Choice", "AnserWall"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "LoadMiss " << c.loadMiss << ", paid " << c.paidBefore << ", " << c.choice);
        HintWorld h;
        h.start();
        h.mm().t1open = 1;  // page 1, so that a shown page is told from an untouched picture
        h.reward().LoadMiss = c.loadMiss;
        h.mm().Kouryaku_Check_In = c.paidBefore;
        h.press({"HintButton"});
        EXPECT_EQ(h.shownPanels(), Panels{"Choice"});
        h.press({c.choice});
        EXPECT_EQ(h.shownPanels(), c.shown);
        EXPECT_EQ(h.mm().Kouryaku_Check_In, c.paidAfter);
        const bool answer = std::string_view(c.choice) == "AnserChoice";
        EXPECT_EQ(h.mm().Hint_or_Anser_In, answer ? 1 : 0);
        const bool opened = c.shown.back() == "HintWall" || c.shown.back() == "AnserWall";
        EXPECT_EQ(h.sprite(answer ? "AnserPage" : "HintPage"),
                  opened ? (answer ? answerPicture(1) : hintPicture(1)) : "");
    }
}

TEST(HintPayment, DeclineHidesTheDialogsAndCloseHidesEverything) {
    HintWorld h;
    h.start();
    h.press({"HintButton", "HintChoice", "HintDecline"});
    EXPECT_EQ(h.shownPanels(), Panels{"Choice"});
    h.press({"AnserChoice", "AnserDecline"});
    EXPECT_EQ(h.shownPanels(), Panels{"Choice"});
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 0);

    // Every panel and dialog at once, as after a paid page whose dialog stayed up.
    for (const char* p : kPanels) h.world.object(p).setActive(true);
    h.mm().Kouryaku_Check_In = 2;
    h.press({"AnserWallClose"});
    EXPECT_EQ(h.shownPanels(), Panels{});
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 2) << "closing keeps what was paid";
}

TEST(HintPayment, FillTheRewardOpensThePageAndEachPageIsPaidOnItsOwn) {
    HintWorld h;
    h.start(AdMode::Fill);
    h.waitForTheNetwork();
    h.press({"HintButton", "HintChoice", "HintWatch"});
    // The house advertisement earns its reward 0.3 s after it is shown.
    h.world.frames(16);
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "HintCheck"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 0);
    h.world.frames(2);
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "HintCheck", "HintWall"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 1);
    EXPECT_EQ(h.sprite("HintPage"), hintPicture(0));
    EXPECT_EQ(h.caption(), kLockCaption);
    EXPECT_TRUE(logged(h.world.log, kRewardedLine));
    h.waitForTheNetwork();  // the advertisement closes and its replacement loads

    // The hint alone is paid: the answer still costs an advertisement.
    h.press({"HintWallClose", "HintButton", "AnserChoice"});
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "AnserCheck"}));
    h.press({"AnserWatch"});
    h.waitForTheNetwork();
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "AnserCheck", "AnserWall"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 2);
    EXPECT_EQ(h.sprite("AnserPage"), answerPicture(0));

    // With the answer paid, both pages open at once.
    h.press({"AnserWallClose"});
    for (const auto& [choice, wall] : {std::pair{"HintChoice", "HintWall"}, {"AnserChoice", "AnserWall"}}) {
        SCOPED_TRACE(choice);
        h.press({"HintButton", choice});
        EXPECT_EQ(h.shownPanels(), (Panels{"Choice", wall}));
        h.press({std::string_view(choice) == "HintChoice" ? "HintWallClose" : "AnserWallClose"});
    }
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 2);
}

TEST(HintPayment, FillAcceptingBeforeTheAdvertisementHasLoadedDoesNothing) {
    HintWorld h;
    h.start(AdMode::Fill);
    h.press({"HintButton", "HintChoice", "HintWatch"});  // 0.05 s into the scene; loads take 0.1 s
    h.waitForTheNetwork();
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "HintCheck"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 0);
    EXPECT_EQ(h.reward().LoadMiss, 0);
    h.press({"HintWatch"});
    h.waitForTheNetwork();
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "HintCheck", "HintWall"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 1);
}

TEST(HintPayment, NoFillMakesBothPagesFree) {
    HintWorld h;
    h.start(AdMode::NoFill);
    h.waitForTheNetwork();
    ASSERT_EQ(h.reward().LoadMiss, 1);
    h.press({"HintButton", "HintChoice"});
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "HintWall"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 1);
    h.press({"HintWallClose", "HintButton", "AnserChoice"});
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "AnserWall"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 2);
    EXPECT_EQ(h.sprite("AnserPage"), answerPicture(0));
}

TEST(HintPayment, FailShowLeavesTheDialogAndFreesThePages) {
    HintWorld h;
    h.start(AdMode::FailShow);
    h.waitForTheNetwork();
    ASSERT_EQ(h.reward().LoadMiss, 0);
    h.press({"HintButton", "HintChoice", "HintWatch"});
    h.waitForTheNetwork();
    EXPECT_EQ(h.reward().LoadMiss, 1);
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "HintCheck"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 0);
    h.press({"HintDecline", "HintChoice"});
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "HintWall"}));
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 1);
}

TEST(HintPayment, AProgressStepMakesTheNextPageCostAgain) {
    HintWorld h;
    h.start(AdMode::Fill);
    h.mm().t1open = h.mm().t2open = 1;
    h.waitForTheNetwork();
    h.press({"HintButton", "HintChoice", "HintWatch"});
    h.waitForTheNetwork();
    ASSERT_EQ(h.mm().Kouryaku_Check_In, 1);
    EXPECT_EQ(h.sprite("HintPage"), hintPicture(2));
    EXPECT_EQ(h.caption(), kItemCaption);
    h.press({"HintWallClose"});

    // The first screw goes in: a step of progress.
    h.items().tama1_In = 1;
    h.items().item_Flame_Set = 1;
    h.items().AENezi_ari();
    ASSERT_EQ(h.items().tama2_In, 1);
    h.press({"HintButton", "HintChoice"});
    EXPECT_EQ(h.shownPanels(), (Panels{"Choice", "HintCheck"}));
    h.press({"HintWatch"});
    h.waitForTheNetwork();
    EXPECT_EQ(h.mm().Kouryaku_Check_In, 1);
    EXPECT_EQ(h.sprite("HintPage"), hintPicture(3));
    EXPECT_EQ(h.caption(), kLockCaption);
}

TEST(StoreLink, OpensTheConfiguredStorePage) {
    ASSERT_TRUE(std::string_view(ESCAPE_STORE_URL).starts_with("https://"))
        << "the backends refuse any other address";
    HintWorld h;
    h.start();
    h.press({"ReviewButton", "ReviewButton"});
    EXPECT_EQ(h.urls.opened(), (std::vector<std::string>(2, ESCAPE_STORE_URL)));
}

}  // namespace
}  // namespace hinttest
