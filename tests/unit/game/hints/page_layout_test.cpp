// The hint and answer pages as the game lays them out: the layout rules on pages drawn by hand,
// and every page of the game in every language set on the real page panels, within the card and
// clear of its drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../GameFixture.h"
#include "game/Texts.h"
#include "game/hints/HintPage.h"
#include "game/hints/PageLayout.h"

namespace {

using namespace gametest;
using nlohmann::json;
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Pages that were set by hand before the texts came from the strings tables: the first baseline
// and the top of the drawing's sheet that the layout rules gave them.
TEST(PageLayout, SetsTheTextAndDrawingAsOnTheHandMadePages) {
    struct Case {
        const char* text;
        float sheetHeight;
        float firstBaseline, drawingTop;
    };
    const Case cases[] = {
        {"門の前の橋に五つの灯籠。\n「はし」はもう一つあります。\n机の祝い箸を見ましょう。", 110, 125.04f,
         249.52f},
        {"格子の戸の四つの目盛りを、\n左から "
         "つらら３本・２本・\n１本にします。四つ目は\nどれでもかまいません。\n"
         "錠をタップして開けます。\n〈石の玉〉を取ります。",
         100, 102.64f, 288.32f},
        // Not enough left over: the text starts at the top of the body, the drawing ends at its bottom.
        {"上の引き出しの八つの灯り。\n左上・上・右上・左・右下を\n点け、右・下・左下は消す。\n真ん中のつまみ"
         "をタップ。\n"
         "〈帆の駒〉を取ります。",
         172, 92, 230},
    };
    for (const Case& c : cases) {
        const game::PageBody body = game::layOutBody(c.text, c.sheetHeight, 10);
        ASSERT_TRUE(body.fits) << c.text;
        EXPECT_EQ(body.fontSize, 20) << c.text;
        EXPECT_NEAR(body.lines.front().baseline, c.firstBaseline, 0.01) << c.text;
        EXPECT_NEAR(body.drawingTop, c.drawingTop, 0.01) << c.text;
        for (std::size_t i = 1; i < body.lines.size(); ++i)
            EXPECT_FLOAT_EQ(body.lines[i].baseline - body.lines[i - 1].baseline, 30) << c.text;
    }
}

TEST(PageLayout, ShrinksTheTextAStepRatherThanOverlapTheDrawing) {
    const std::string text =
        "Set the dials of the box to red, blue and gold from the left, then tap the clasp.";
    const game::PageBody roomy = game::layOutBody(text, 100, 10);
    EXPECT_EQ(roomy.fontSize, 20);
    // A drawing that leaves less than half an em under three lines at 20: the text is set at 18
    // (pitch 27).
    const game::PageBody tight = game::layOutBody(text, 240, 10);
    ASSERT_TRUE(tight.fits);
    EXPECT_EQ(tight.fontSize, 18);
    EXPECT_FLOAT_EQ(tight.lines[1].baseline - tight.lines[0].baseline, 27);
    EXPECT_LE(tight.lines.back().baseline + 0.12f * 18 + 9, tight.drawingTop);
    // Too few line objects for the text counts as not fitting, as does a drawing taller than the body.
    EXPECT_FALSE(game::layOutBody(text, 100, 2).fits);
    EXPECT_FALSE(game::layOutBody(text, 330, 10).fits);
}

TEST(PageLayout, FillsInTheStepNumberInTheLanguagesDigits) {
    struct Case {
        const char* label;
        int number;
        const char* digits;
        const char* expected;
    };
    const Case cases[] = {
        {"ヒント{n}", 1, "０１２３４５６７８９", "ヒント１"},
        {"こたえ{n}", 29, "０１２３４５６７８９", "こたえ２９"},
        {"Hint {n}", 10, "0123456789", "Hint 10"},
        {"Answer {n}", 7, "0123", "Answer 7"},  // not ten digits: ASCII ones
        {"Hint", 3, "0123456789", "Hint"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::fillNumber(c.label, c.number, c.digits), c.expected) << c.label;
}

TEST(PageLayout, CountsHalfAndFullWidthsOfTheFixedPitchFont) {
    EXPECT_FLOAT_EQ(game::fixedPitchWidth("Hint 10", 24), 7 * 12);
    EXPECT_FLOAT_EQ(game::fixedPitchWidth("ヒント１０", 24), 5 * 24);
    EXPECT_FLOAT_EQ(game::fixedPitchWidth("red\u00a0●, ｱ", 20), 6 * 10 + 20 + 10);
}

// The two page panels of the game scene, loaded on their own.
class GamePages : public ::testing::Test {
  protected:
    void SetUp() override {
        const json panels =
            json::parse(readFile(fs::path(ESCAPE_SOURCE_DIR) / "content/scenes/game/hints.json"));
        json scene = {{"scene", "PagesScene"}, {"objects", json::array()}};
        for (json o : panels) {
            if (o["name"] != "Hint_Wall_Go" && o["name"] != "Anser_Wall_Go") continue;
            for (json& child : o["children"]) child.erase("button");  // the close controls need the game
            scene["objects"].push_back(o);
        }
        world.load(scene);
    }

    game::HintPage& page(const std::string& panel) {
        for (platform::Behaviour* b : world.object(panel).behaviours())
            if (auto* p = dynamic_cast<game::HintPage*>(b)) return *p;
        throw std::runtime_error("no HintPage on " + panel);
    }

    GameWorld world;
};

// An object's centre in page units (x right, y down from the card's top left).
Vec2 onPage(const SceneObject& card, const SceneObject& o) {
    return {o.position.x - (card.position.x - card.size.x / 2),
            (card.position.y + card.size.y / 2) - o.position.y};
}

std::string withoutSpaces(std::string s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

TEST_F(GamePages, EveryPageFitsItsCardInEveryLanguage) {
    for (const std::string language : {"ja", "en"}) {
        world.strings.setLanguage(language);
        for (const char* panel : {"Hint_Wall_Go", "Anser_Wall_Go"}) {
            game::HintPage& p = page(panel);
            for (int n = 0; n < game::texts::kHintPages; ++n) {
                SCOPED_TRACE(language + " " + p.kind + " page " + std::to_string(n));
                p.show(n);
                const SceneObject& card = *p.card;
                const float drawingTop = onPage(card, *p.drawing).y - p.drawing->size.y / 2;
                const float drawingBottom = onPage(card, *p.drawing).y + p.drawing->size.y / 2;
                EXPECT_GE(drawingTop, game::kPageBodyTop);
                EXPECT_LE(drawingBottom, game::kPageBodyBottom + 2);
                std::string shown;
                int used = 0;
                for (const SceneObject* line : p.lines) {
                    if (line->text->text.empty()) continue;
                    ++used;
                    shown += line->text->text;
                    const float size = line->text->fontSize, centre = onPage(card, *line).y;
                    EXPECT_GE(size, 16);
                    if (language == "ja") {
                        EXPECT_EQ(size, 20);  // the Japanese pages keep their size
                    }
                    EXPECT_LE(game::fixedPitchWidth(line->text->text, size), game::kPageTextWidth)
                        << line->text->text;
                    EXPECT_GE(centre - size / 2, game::kPageBodyTop) << line->text->text;
                    EXPECT_LT(centre + size / 2, drawingTop) << line->text->text;
                    EXPECT_FLOAT_EQ(onPage(card, *line).x - line->size.x / 2, game::kPageTextLeft);
                }
                EXPECT_GT(used, 0);
                // Nothing of the text is lost to too few lines.
                EXPECT_EQ(withoutSpaces(shown),
                          withoutSpaces(world.strings.text(game::texts::pageText(p.kind, n))));
                // The header: the label on its tab, the title after it and within the rule's length.
                const float tabWidth = p.tab->size.x - 2;  // the picture's outline reaches 1 past the tab
                EXPECT_LE(game::fixedPitchWidth(p.label->text->text, p.label->text->fontSize) + 20, tabWidth)
                    << p.label->text->text;
                const float titleLeft = onPage(card, *p.title).x - p.title->size.x / 2;
                EXPECT_FLOAT_EQ(titleLeft, game::kTabLeft + tabWidth + game::kTitleGap);
                EXPECT_LE(titleLeft + game::fixedPitchWidth(p.title->text->text, p.title->text->fontSize),
                          game::kTitleRight)
                    << p.title->text->text;
                EXPECT_EQ(p.label->text->text.find("{n}"), std::string::npos);
            }
        }
    }
    EXPECT_EQ(world.log.lines().size(), 0u) << GameWorld::join(world.log.lines());
}

TEST_F(GamePages, AShownPageReadsAgainInANewLanguage) {
    world.object("Hint_Wall_Go").setActive(true);
    game::HintPage& p = page("Hint_Wall_Go");
    p.show(9);
    world.frame();
    EXPECT_EQ(p.label->text->text, "ヒント１０");
    EXPECT_EQ(p.title->text->text, "橋の灯籠");
    world.strings.setLanguage("en");
    world.frame();
    EXPECT_EQ(p.label->text->text, "Hint 10");
    EXPECT_EQ(p.lines.front()->text->text.substr(0, 4), "Five");
}

// The scene gives each drawing's height, as its picture has it.
TEST(PageDrawings, HeightsInTheSceneAreThoseOfThePictures) {
    const json panels = json::parse(readFile(fs::path(ESCAPE_SOURCE_DIR) / "content/scenes/game/hints.json"));
    const std::regex height(R"re(<svg[^>]*\sheight="([0-9.]+)")re");
    int checked = 0;
    for (const json& o : panels) {
        if (!o.contains("behaviours")) continue;
        const json& fields = o["behaviours"][0]["fields"];
        const std::string kind = fields["kind"];
        ASSERT_EQ(fields["drawingHeights"].size(), static_cast<std::size_t>(game::texts::kHintPages)) << kind;
        for (int n = 0; n < game::texts::kHintPages; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "%s_%02d.svg", kind.c_str(), n);
            const std::string svg = readFile(fs::path(ESCAPE_SOURCE_DIR) / "content/art/hints" / name);
            std::smatch m;
            ASSERT_TRUE(std::regex_search(svg, m, height)) << name;
            EXPECT_EQ(std::stoi(m[1]), fields["drawingHeights"][static_cast<std::size_t>(n)].get<int>())
                << name;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2 * game::texts::kHintPages);
}

}  // namespace
