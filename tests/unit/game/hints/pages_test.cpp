// Which hint and answer page the progress gives: the decision list row by row, the panel pieces,
// everything done, and a scene that lacks what the pages refer to.
#include "HintFixture.h"

namespace hinttest {
namespace {

enum class Owner { Move, Item };

// The game's steps in order, as the walkthrough pages follow them.
struct Step {
    Owner owner;
    const char* flag;
    std::int32_t page;
    std::int32_t caption;
};
constexpr Step kSteps[] = {
    {Owner::Move, "t1open", 0, 0},    {Owner::Move, "t2open", 1, 0},   {Owner::Item, "tama2_In", 2, 1},
    {Owner::Move, "t3open", 3, 0},    {Owner::Move, "t4open", 4, 0},   {Owner::Move, "t5open", 5, 0},
    {Owner::Item, "tama7_In", 6, 1},  {Owner::Move, "t6open", 7, 0},   {Owner::Move, "t24open", 8, 0},
    {Owner::Move, "t8open", 9, 0},    {Owner::Move, "t9open", 10, 0},  {Owner::Move, "t22open", 11, 0},
    {Owner::Item, "tama3_In", 12, 1}, {Owner::Item, "key_In", 13, 1},  {Owner::Move, "t10open", 14, 0},
    {Owner::Move, "t13open", 15, 0},  {Owner::Move, "t14open", 16, 0}, {Owner::Item, "PanelA_In", 17, 1},
    {Owner::Move, "t11open", 18, 0},  {Owner::Move, "t12open", 19, 0}, {Owner::Move, "t19open", 20, 0},
    {Owner::Move, "t20open", 21, 0},  {Owner::Move, "t21open", 22, 0}, {Owner::Move, "t23open", 23, 0},
    {Owner::Move, "t15open", 24, 0},  {Owner::Move, "t18open", 25, 0}, {Owner::Move, "t16open", 26, 0},
    {Owner::Item, "tama6_In", 27, 0}, {Owner::Move, "t17open", 28, 0},
};

class HintPages : public ::testing::Test {
  protected:
    void SetUp() override { h.start(); }

    void setStep(const Step& s, bool done) {
        const std::int32_t v = done ? 1 : 0;
        if (std::string_view(s.flag) == "PanelA_In")
            field<std::vector<std::int32_t>>(h.items(), s.flag) = {v, v, v};
        else if (s.owner == Owner::Move)
            field<std::int32_t>(h.mm(), s.flag) = v;
        else
            field<std::int32_t>(h.items(), s.flag) = v;
    }
    void setAll(bool done) {
        for (const Step& s : kSteps) setStep(s, done);
    }
    // Clears what the pages show, so that only what the next display writes is seen.
    void blankPages() {
        h.world.object("HintPage").image->sprite = "";
        h.world.object("AnserPage").image->sprite = "";
        h.world.object("HintCaption").text->text = "";
    }
    void expectPage(std::int32_t page, std::int32_t caption) {
        EXPECT_EQ(h.mm().Kouryaku_Page_In, page);
        EXPECT_EQ(h.mm().Hint_text_In, caption);
        EXPECT_EQ(h.sprite("HintPage"), hintPicture(page));
        EXPECT_EQ(h.sprite("AnserPage"), answerPicture(page));
        EXPECT_EQ(h.caption(), caption == 1 ? kItemCaption : kLockCaption);
    }

    HintWorld h;
};

TEST_F(HintPages, TheFirstUnfinishedStepGivesThePageAndCaption) {
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        // Later steps done or not, the earliest unfinished one decides.
        for (bool laterDone : {false, true}) {
            SCOPED_TRACE(std::string(kSteps[i].flag) + (laterDone ? ", later steps done" : ""));
            for (std::size_t j = 0; j < std::size(kSteps); ++j)
                setStep(kSteps[j], j < i || (j > i && laterDone));
            h.mm().Kouryaku_Page_In = 99;
            h.mm().Hint_text_In = 7;
            blankPages();
            h.mm().Kouryaku_Display();
            expectPage(kSteps[i].page, kSteps[i].caption);
        }
    }
}

// The caption is read from the strings in the language now current, and follows a change at once.
TEST_F(HintPages, TheCaptionReadsInTheCurrentLanguage) {
    setAll(false);
    h.mm().Kouryaku_Display();
    EXPECT_EQ(h.caption(), kLockCaption);
    h.world.runtime->setLanguage("en");
    EXPECT_EQ(h.caption(), "Solve the puzzle here with the hint");
    setStep(kSteps[0], true);
    setStep(kSteps[1], true);
    h.mm().Kouryaku_Display();
    EXPECT_EQ(h.caption(), "Use an item here");
    h.world.runtime->setLanguage("ja");
    EXPECT_EQ(h.caption(), kItemCaption);
}

// Only 0 is unfinished: a flag a tool set to another value counts as done.
TEST_F(HintPages, AnyValueOtherThan0IsDone) {
    for (std::int32_t v : {2, -1}) {
        SCOPED_TRACE(v);
        h.mm().t1open = v;
        h.mm().Kouryaku_Display();
        EXPECT_EQ(h.mm().Kouryaku_Page_In, 1);
    }
}

TEST_F(HintPages, AnyMissingPanelPieceKeepsThePanelPage) {
    setAll(true);
    h.mm().t11open = 0;
    using Pieces = std::vector<std::int32_t>;
    const std::pair<Pieces, std::int32_t> cases[] = {
        {{0, 1, 1}, 17}, {{1, 0, 1}, 17}, {{1, 1, 0}, 17}, {{0, 0, 0}, 17}, {{1, 1, 1}, 18}};
    for (const auto& [pieces, page] : cases) {
        SCOPED_TRACE(::testing::PrintToString(pieces));
        h.items().PanelA_In = pieces;
        h.mm().Kouryaku_Display();
        EXPECT_EQ(h.mm().Kouryaku_Page_In, page);
    }
}

TEST_F(HintPages, WithEverythingDoneTheLastComputedPageIsShownAgain) {
    // A freshly loaded scene has computed nothing yet: page 0 with the lock caption.
    setAll(true);
    blankPages();
    h.mm().Kouryaku_Display();
    expectPage(0, 0);

    // The key step carries the item caption; both stay once the last step is done.
    setAll(false);
    for (const Step& s : kSteps) {
        if (s.page == 13) break;
        setStep(s, true);
    }
    h.mm().Kouryaku_Display();
    expectPage(13, 1);
    setAll(true);
    blankPages();
    h.mm().Kouryaku_Display();
    expectPage(13, 1);

    // A caption flag that is neither caption leaves the text as it is; the pictures are still set.
    h.mm().Hint_text_In = 5;
    blankPages();
    h.world.object("HintCaption").text->text = "as it was";
    h.mm().Kouryaku_Display();
    EXPECT_EQ(h.caption(), "as it was");
    EXPECT_EQ(h.sprite("HintPage"), hintPicture(13));
    EXPECT_EQ(h.sprite("AnserPage"), answerPicture(13));
}

// A scene that lacks the item controller, the advertisement and every hint object is the scene's
// fault; the handlers still run, the item steps are passed over, and the pages are free.
TEST(HintPagesWithoutTheirScene, HandlersRunAndSkipWhatIsMissing) {
    GameWorld w;
    w.load(json{{"scene", "Bare"},
                {"objects", {{{"name", "MoveManager"}, {"behaviours", {{{"class", "MoveManager"}}}}}}}});
    w.frame();
    auto& mm = w.behaviour<game::MoveManager>();
    mm.t1open = mm.t2open = 1;
    mm.Hint_or_Anser_Check();
    mm.Hint_Check();
    EXPECT_EQ(mm.Kouryaku_Check_In, 1);
    EXPECT_EQ(mm.Kouryaku_Page_In, 3) << "the screw step of the item controller is passed over";
    mm.Anser_Check();
    EXPECT_EQ(mm.Kouryaku_Check_In, 2);
    mm.Minai();
    mm.Hint_or_Anser_Check_Close();
    mm.AAPush_Review();
}

}  // namespace
}  // namespace hinttest
