// The game's house advertisement as a player sees it: a promotion of the studio's other games in
// Japanese, plainly marked as an advertisement on every screen, and nothing of the developer's
// (no unit id, no English working words); the reward it pays is the hint pages'.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../TestText.h"
#include "../GameHouseAds.h"
#include "game/StringTables.h"
#include "platform/Strings.h"

namespace {

using platform::AdCreative;

bool hasLatinLetters(const std::string& s) {
    for (char c : s)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return false;
}

TEST(GameHouseAd, EveryScreenIsMarkedAndSpeaksJapaneseOnly) {
    const platform::HouseAdCreatives ads = testsupport::gameHouseAds();
    const std::vector<std::string> units = {ESCAPE_AD_BANNER_UNIT, ESCAPE_AD_INTERSTITIAL_UNIT,
                                            ESCAPE_AD_REWARD_UNIT};
    const struct {
        const char* name;
        const AdCreative& creative;
    } screens[] = {{"banner", ads.banner}, {"interstitial", ads.interstitial}, {"rewarded", ads.rewarded}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        bool marked = false;
        for (const platform::AdText& t : s.creative.texts) {
            marked = marked || t.text == "広告";
            EXPECT_FALSE(hasLatinLetters(t.text)) << t.text;
            for (const std::string& unit : units) EXPECT_EQ(t.text.find(unit), std::string::npos) << t.text;
        }
        EXPECT_TRUE(marked) << "no 広告 mark";
        ASSERT_FALSE(s.creative.picture.empty());
        const std::filesystem::path svg =
            std::filesystem::path(ESCAPE_CONTENT_DIR) / "art" / (s.creative.picture + ".svg");
        EXPECT_TRUE(std::filesystem::exists(svg)) << svg;
    }
    EXPECT_FALSE(hasLatinLetters(ads.closeHint.text));
    EXPECT_EQ(platform::countdownText(ads.countdown, 5), "あと 5 秒");
    EXPECT_EQ(ads.rewardAmount, 1);
    EXPECT_EQ(ads.rewardType, "hint");
}

// The same screens follow the player's language: every text has its words in both tables, the
// Japanese ones are the creatives' own, and the English ones carry no Japanese and the mark "Ad".
TEST(GameHouseAd, EveryScreenSpeaksThePlayersLanguage) {
    const platform::HouseAdCreatives ads = testsupport::gameHouseAds();
    platform::Strings strings;
    ASSERT_TRUE(game::loadStringTables(strings).empty());
    std::vector<const platform::AdText*> texts = {&ads.countdown, &ads.closeHint};
    for (const AdCreative* c : {&ads.banner, &ads.interstitial, &ads.rewarded})
        for (const platform::AdText& t : c->texts) texts.push_back(&t);
    for (const platform::AdText* t : texts) {
        SCOPED_TRACE(t->text);
        ASSERT_FALSE(t->id.empty()) << "a text without a strings id stays Japanese in English";
        strings.setLanguage("ja");
        EXPECT_EQ(platform::shownText(*t, &strings), t->text);
        strings.setLanguage("en");
        const std::string english = platform::shownText(*t, &strings);
        EXPECT_TRUE(strings.has("en", t->id));
        EXPECT_FALSE(testsupport::hasJapaneseWord(english)) << english;
    }
    for (const AdCreative* c : {&ads.banner, &ads.interstitial, &ads.rewarded}) {
        bool marked = false;
        for (const platform::AdText& t : c->texts)
            marked = marked || platform::shownText(t, &strings) == "Ad";
        EXPECT_TRUE(marked) << c->picture << ": no Ad mark in English";
    }
    EXPECT_EQ(platform::countdownText(ads.countdown, 5, &strings), "5 s left");
    EXPECT_EQ(platform::shownText(ads.closeHint, nullptr), ads.closeHint.text)
        << "no tables: the creative's own";
}

}  // namespace
