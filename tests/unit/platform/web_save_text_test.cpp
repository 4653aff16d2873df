// The browser save's text: what is read as a save, what is refused as a whole, what per entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/web/SaveText.h"

namespace platform::web {
namespace {

// Entries go in through set() in list order, so a test can build the same content in two different
// orders.
SaveTable tableOf(std::initializer_list<std::pair<const char*, std::int32_t>> entries) {
    SaveTable t;
    for (const auto& [key, value] : entries) t.set(key, value);
    return t;
}

TEST(WebSaveText, WrittenTableReadsBackTheSame) {
    // The values include zero and both ends of the int32 range. One key is outside ASCII, and
    // another holds a quote and a backslash, which JSON must escape to give them back unchanged.
    const SaveTable written = tableOf({{"a", 1},
                                       {"flag", 0},
                                       {"low", std::numeric_limits<std::int32_t>::min()},
                                       {"high", std::numeric_limits<std::int32_t>::max()},
                                       {"鍵", -7},
                                       {"quote\"and\\slash", 3}});
    SaveTable read;
    std::vector<std::string> skipped;
    // An empty result means the text was accepted; anything else is the reason for the refusal.
    // ASSERT ends the test here because the tables are only worth comparing after a successful
    // read.
    ASSERT_EQ(parseSaveText(formatSaveText(written), read, skipped), "");
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(read.values, written.values);
    EXPECT_TRUE(read.unusable.empty());
}

TEST(WebSaveText, EmptyTableIsASave) {
    // Starts filled to tell replacing from merging: reading an empty save has to remove "stale" as
    // well.
    SaveTable read = tableOf({{"stale", 1}});
    std::vector<std::string> skipped;
    ASSERT_EQ(parseSaveText(formatSaveText(SaveTable{}), read, skipped), "");
    EXPECT_TRUE(read.values.empty());
}

TEST(WebSaveText, SameContentGivesSameText) {
    // The same three pairs set as b, a, c and as c, a, b, so the text may not depend on the order
    // of the calls.
    const SaveTable one = tableOf({{"b", 2}, {"a", 1}, {"c", 3}});
    const SaveTable other = tableOf({{"c", 3}, {"a", 1}, {"b", 2}});
    EXPECT_EQ(formatSaveText(one), formatSaveText(other));
}

TEST(WebSaveText, TextsThatAreNoSaveAreRefusedWholeAndLeaveTheTableAlone) {
    // The cases go from unreadable text through a wrong top-level type and a bad version to a bad
    // table of values. A version has to be an integer, so 1.0 and "1" count as none.
    // 18446744073709551615 is the largest unsigned 64-bit number: squeezed into a signed one it
    // would turn into -1 and get the "not a save" reason instead of "newer version".
    const struct {
        const char* text;
        const char* why;  // a part of the reason given
    } cases[] = {
        {"", "not JSON"},
        {"{\"version\": 1, \"values\": {\"a\": 1}", "not JSON"},
        {"\xff\xfe garbage", "not JSON"},
        {"[1, 2]", "an array, not an object"},
        {"42", "a number, not an object"},
        {"{}", "no version number"},
        {"{\"version\": \"1\", \"values\": {}}", "no version number"},
        {"{\"version\": 1.0, \"values\": {}}", "no version number"},
        {"{\"version\": 2, \"values\": {}}", "newer version of the game (version 2"},
        {"{\"version\": 18446744073709551615, \"values\": {}}", "newer version"},
        {"{\"version\": 0, \"values\": {}}", "not a save of this game (version 0)"},
        {"{\"version\": -1, \"values\": {}}", "not a save of this game (version -1)"},
        {"{\"version\": 1}", "no table of values"},
        {"{\"version\": 1, \"values\": [[\"a\", 1]]}", "no table of values"},
    };
    for (const auto& c : cases) {
        // Filled anew for each case, so a parser that cleared or changed the table before finding
        // the fault is caught by the size or the value.
        SaveTable table = tableOf({{"kept", 5}});
        std::vector<std::string> skipped;
        const std::string why = parseSaveText(c.text, table, skipped);
        EXPECT_NE(why.find(c.why), std::string::npos) << "text: " << c.text << "\nwhy: " << why;
        EXPECT_EQ(table.values.size(), 1u) << c.text;
        EXPECT_EQ(table.values.at("kept"), 5) << c.text;
        EXPECT_TRUE(skipped.empty()) << c.text;
    }
}

TEST(WebSaveText, EntriesThatAreNo32BitIntegerAreSkippedOneByOne) {
    // Each value is pasted into the text as raw JSON. 2147483648 is one above the int32 maximum
    // and -2147483649 one below the minimum. The object is written with a space but expected back
    // as {"n":1}, so the message shows the parsed value, not the source characters.
    const struct {
        const char* value;
        const char* why;
    } cases[] = {
        {"1.5", "value 1.5 is not an integer"},
        {"3.0", "value 3.0 is not an integer"},
        {"\"3\"", "value \"3\" is not an integer"},
        {"true", "value true is not an integer"},
        {"null", "value null is not an integer"},
        {"[1]", "value [1] is not an integer"},
        {"{\"n\": 1}", "value {\"n\":1} is not an integer"},
        {"2147483648", "value 2147483648 is outside the 32-bit range"},
        {"-2147483649", "value -2147483649 is outside the 32-bit range"},
        {"18446744073709551615", "value 18446744073709551615 is outside the 32-bit range"},
    };
    for (const auto& c : cases) {
        // The bad entry stands between two usable ones, and both must survive it. "edge" is the
        // lowest value that still fits.
        const std::string text =
            std::string("{\"version\": 1, \"values\": {\"good\": 7, \"bad\": ") + c.value + ", \"edge\": -2147483648}}";
        SaveTable table;
        std::vector<std::string> skipped;
        ASSERT_EQ(parseSaveText(text, table, skipped), "") << text;
        EXPECT_EQ(table.values.size(), 2u) << text;
        EXPECT_EQ(table.values.at("good"), 7) << text;
        EXPECT_EQ(table.values.at("edge"), std::numeric_limits<std::int32_t>::min()) << text;
        EXPECT_EQ(table.values.count("bad"), 0u) << text;
        // Must be an ASSERT: skipped[0] below is undefined on an empty vector.
        ASSERT_EQ(skipped.size(), 1u) << text;
        EXPECT_NE(skipped[0].find(std::string("key \"bad\": ") + c.why), std::string::npos) << skipped[0];
        // Left out of values but remembered here, which is what lets the entry be written back
        // later.
        EXPECT_EQ(table.unusable.count("bad"), 1u) << text;
    }
}

TEST(WebSaveText, UnusableEntriesAreCarriedOverUntilTheGameSetsTheKeyOrWipes) {
    SaveTable table;
    std::vector<std::string> skipped;
    // One usable entry and two that are not: a fraction and a string.
    ASSERT_EQ(parseSaveText(R"({"version": 1, "values": {"a": 1, "odd": 2.5, "text": "x"}})", table, skipped), "");

    // Written back as they were: the next start sees the same entries, and skips the same ones.
    SaveTable again;
    std::vector<std::string> skippedAgain;
    ASSERT_EQ(parseSaveText(formatSaveText(table), again, skippedAgain), "");
    EXPECT_EQ(again.values, table.values);
    EXPECT_EQ(again.unusable, table.unusable);
    EXPECT_EQ(skippedAgain.size(), 2u);

    // The game's own value replaces what the save held under the key.
    table.set("odd", 9);
    SaveTable afterSet;
    std::vector<std::string> skippedAfterSet;
    ASSERT_EQ(parseSaveText(formatSaveText(table), afterSet, skippedAfterSet), "");
    EXPECT_EQ(afterSet.values.at("odd"), 9);
    EXPECT_EQ(afterSet.unusable.count("odd"), 0u);
    // Of the two messages only the one for "text" remains, since "odd" now holds an integer.
    EXPECT_EQ(skippedAfterSet.size(), 1u);

    // clear() has to drop the unusable entries along with the values, or "text" would be back in
    // the save after a wipe.
    table.clear();
    SaveTable wiped;
    std::vector<std::string> skippedWiped;
    ASSERT_EQ(parseSaveText(formatSaveText(table), wiped, skippedWiped), "");
    EXPECT_TRUE(wiped.values.empty());
    EXPECT_TRUE(wiped.unusable.empty());
    EXPECT_TRUE(skippedWiped.empty());
}

}  // namespace
}  // namespace platform::web
