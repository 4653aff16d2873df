/*
 * Checks how breakLines cuts UTF-8 text into lines, and how fitPixelSize lowers a font size until
 * the widest piece that can't be broken fits. Both take the measuring function as an argument, so
 * the tests pass simple counting functions and need no font. A table pins down exact lines for
 * short texts. The property tests then run longer texts through several widths and check rules
 * that must hold for each resulting line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextLayout.h"

namespace {

using platform::breakLines;

// Every character is one unit wide, so a case's widths can be counted by eye.
float charCount(std::string_view s) {
    float n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx, so the mask leaves 0x80 for them and they are
    // skipped: "あ" is three bytes but counts as 1. A stray 0xFF byte also counts as 1.
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

struct Case {
    const char* what;
    const char* text;
    // Measured in characters here, because charCount does the measuring; 0 means no limit.
    float width;
    // No lines and one empty line are different results: empty text expects {}, while "a\n\nb"
    // expects "" in the middle.
    std::vector<std::string> lines;
};

class BreakLines : public ::testing::TestWithParam<Case> {};

TEST_P(BreakLines, Splits) {
    const Case& c = GetParam();
    EXPECT_EQ(breakLines(c.text, c.width, charCount), c.lines) << c.what;
}

// Take "あいう。えお" at width 3: a cut after う would put 。 at the start of a line, so the break moves
// back and う goes down with it, giving "あい", "う。え", "お".
const Case kCases[] = {
    {"empty text has no lines", "", 10, {}},
    {"short text stays whole", "abc", 10, {"abc"}},
    {"exact fit stays whole", "abcd", 4, {"abcd"}},
    {"latin breaks at spaces", "the quick brown fox", 10, {"the quick", "brown fox"}},
    {"spaces at a break are dropped", "ab    cd", 3, {"ab", "cd"}},
    {"a trailing space does not count against the width", "abc de", 3, {"abc", "de"}},
    {"a word longer than a line is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"latin words are not split mid-word", "aa bbbb", 5, {"aa", "bbbb"}},
    {"kana break anywhere", "あいうえおかき", 3, {"あいう", "えおか", "き"}},
    {"full stop is carried with its word", "あいう。えお", 3, {"あい", "う。え", "お"}},
    {"comma never starts a line", "あいう、え", 3, {"あい", "う、え"}},
    {"closing bracket never starts a line", "あいう」え", 3, {"あい", "う」え"}},
    {"opening bracket never ends a line", "あい「う」え", 3, {"あい", "「う」", "え"}},
    {"small kana never start a line", "かちょっと", 3, {"か", "ちょっ", "と"}},
    {"long vowel mark never starts a line", "あいコーヒ", 3, {"あい", "コーヒ"}},
    {"iteration mark never starts a line", "あい人々", 3, {"あい", "人々"}},
    {"question and exclamation marks stay", "なにか？！", 3, {"なに", "か？！"}},
    {"latin next to kana may break", "Push押す", 4, {"Push", "押す"}},
    {"ascii closer after kana stays", "あいう)", 3, {"あい", "う)"}},
    {"explicit newline breaks", "あい\nう", 10, {"あい", "う"}},
    {"empty paragraph is an empty line", "a\n\nb", 10, {"a", "", "b"}},
    {"carriage return before newline is dropped", "a\r\nb", 10, {"a", "b"}},
    {"no width limit", "the quick brown fox", 0, {"the quick brown fox"}},
    {"run longer than a line is cut as a last resort", "「「「あ", 2, {"「「", "「あ"}},
    {"malformed bytes are kept",
     "a\xff"
     "b",
     10,
     {"a\xff"
      "b"}},
};

// Cases are named by their index; the description is printed with any failure.
INSTANTIATE_TEST_SUITE_P(Cases, BreakLines, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

// Whatever the text, no line is wider than the limit (unless it is one character), and nothing
// but break spaces is lost.
TEST(BreakLinesProperty, LinesFitAndKeepEveryCharacter) {
    const char* texts[] = {
        "扉の鍵は、机の引き出しの中にある。「赤い箱」を開けてみよう！",
        "Find the key, then open the door (it is locked).",
        "ヒント：まずは「ちょっと」右を見てください。ーーー",
        "混在 mixed テキスト text、です。",
    };
    // At width 1 a closing mark has no room beside its word, so this test checks only fit and
    // content, not which characters begin or end a line.
    for (const char* text : texts)
        for (float width : {1.f, 2.f, 3.f, 5.f, 8.f, 13.f}) {
            const auto lines = breakLines(text, width, charCount);
            std::string joined, original;
            for (const auto& l : lines) {
                EXPECT_TRUE(charCount(l) <= width || charCount(l) == 1) << text << " @" << width << ": " << l;
                // Spaces are left out on both sides because a break may drop them. Going byte by
                // byte is fine, since a space byte never occurs inside a multi-byte UTF-8
                // character.
                for (char c : l)
                    if (c != ' ') joined += c;
            }
            for (const char* p = text; *p; ++p)
                if (*p != ' ') original += *p;
            EXPECT_EQ(joined, original) << text << " @" << width;
        }
}

TEST(BreakLinesProperty, KinsokuHoldsWhenThereIsRoom) {
    const std::string text = "彼は「ちょっと待って」と言った。それから、ドアを開けた。";
    // The longest run without an allowed break is 「ちょっ, four characters, so at 4 or more no forced
    // cut is needed.
    for (float width : {4.f, 5.f, 6.f, 7.f, 9.f}) {
        const auto lines = breakLines(text, width, charCount);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            // An empty line would pass both checks below unnoticed, so it has to be ruled out
            // first.
            ASSERT_FALSE(l.empty());
            EXPECT_FALSE(i > 0 && (l.starts_with("。") || l.starts_with("、") || l.starts_with("」") ||
                                   l.starts_with("ょ") || l.starts_with("っ")))
                << "line starts with a closer at width " << width << ": " << l;
            EXPECT_FALSE(l.ends_with("「")) << "line ends with an opener at width " << width << ": " << l;
        }
    }
}

}  // namespace

namespace {

// A character is a tenth of the pixel size wide: at size 10 a word of six letters is 6 wide.
float tenthOfSize(std::string_view s, int size) {
    return charCount(s) * static_cast<float>(size) / 10.f;
}

TEST(FitPixelSize, ShrinksOnlyUntilTheWidestWordFits) {
    struct FitCase {
        const char* what;
        const char* text;
        int size;
        float width;
        int fitted;
    };
    // "Winter" has six letters, so at size 64 it is 38.4 wide; the limit of 30 is met exactly at
    // size 50.
    const FitCase cases[] = {
        {"a word that fits keeps its size", "Spring", 10, 6, 10},
        {"a longer word is drawn smaller", "Autumn", 20, 6, 10},
        {"the size is the largest that fits, not a guess", "Winter", 64, 30, 50},
        {"words that each fit wrap instead of shrinking", "the way out", 10, 3, 10},
        {"the widest word decides", "go everywhere", 10, 5, 5},
        {"every line of several counts", "ab\nabcdefgh", 10, 4, 5},
        {"Japanese may break anywhere: no shrinking", "はるなつあきふゆ", 20, 2, 20},
        {"a kinsoku pair stays whole", "あ。", 20, 2, 10},
        {"no width limit", "Autumn", 20, 0, 20},
        {"never below one pixel", "Autumn", 20, 0.1f, 1},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(platform::fitPixelSize(c.text, c.size, c.width, tenthOfSize), c.fitted) << c.what;
}

}  // namespace
