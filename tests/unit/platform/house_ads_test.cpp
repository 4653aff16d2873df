// The house ad network's creatives: read from a file of the content, laid out by the engine, and
// what the network pays and logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Ads.h"
#include "platform/DeviceLog.h"
#include "platform/HouseAds.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Has loadHouseAdCreatives read small JSON files from the temporary directory and checks the
// parsed creatives, or the text left in its error argument when it refuses. `file` builds a
// complete document around one banner and one reward, so a case varies just the part it is about.
// The last test needs no file: it hands creatives to a HouseAdNetwork, takes an ad through create,
// setListener, load and show with updates between, then reads back the collected events and log
// lines.
std::string writeFile(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / ("escape-house-ads-" + name + ".json");
    std::ofstream(path) << text;
    return path.string();
}

const std::string kText = R"({"text": "T", "box": [1, 2, 3, 4]})";
std::string file(const std::string& banner, const std::string& reward = R"({"amount": 2, "type": "coins"})") {
    // The arguments are pasted in as raw JSON, so each has to be a whole value. The fixed parts
    // are valid, so a refusal comes from the argument.
    return R"({"banner": )" + banner + R"(, "interstitial": {}, "rewarded": {}, "countdown": )" + kText +
           R"(, "closeHint": )" + kText + R"(, "reward": )" + reward + "}";
}

TEST(HouseAdCreatives, ReadsPicturesWordsAndTheReward) {
    const std::string banner =
        R"({"background": "#ff000080", "picture": "ads/b", "pictureBox": [0, 0, 320, 50],
        "texts": [{"text": "あ", "box": [-10, 5, 100, 20], "fontSize": 11, "color": "#00ff00", "align": "left"}]})";
    std::string error;
    const auto c = loadHouseAdCreatives(writeFile("good", file(banner)), error);
    ASSERT_TRUE(c) << error;
    // The last two hex digits are alpha: 0x80 is 128, so 128/255, about 0.502.
    EXPECT_EQ(c->banner.background, (Color{1, 0, 0, 128 / 255.f}));
    EXPECT_EQ(c->banner.picture, "ads/b");
    EXPECT_FLOAT_EQ(c->banner.pictureBox.w, 320);
    // Ends the test here if the count is wrong, because texts[0] below would read past the end.
    ASSERT_EQ(c->banner.texts.size(), 1u);
    const AdText& t = c->banner.texts[0];
    EXPECT_EQ(t.text, "あ");
    EXPECT_FLOAT_EQ(t.box.cx, -10);
    EXPECT_FLOAT_EQ(t.box.cy, 5);
    EXPECT_FLOAT_EQ(t.fontSize, 11);
    EXPECT_EQ(t.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(t.align, TextAlign::Left);
    EXPECT_TRUE(c->interstitial.texts.empty());
    EXPECT_EQ(c->rewardAmount, 2);
    EXPECT_EQ(c->rewardType, "coins");
}

TEST(HouseAdCreatives, RefusesAFaultyFileSayingWhatIsWrong) {
    // Each `says` is a fragment the message must contain. Messages count texts from 1: a fault in
    // the first entry is reported as "banner text 1 box".
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"not-json", "{", "parse"},
        {"no-banner", R"({"interstitial": {}})", "\"banner\""},
        {"short-box", file(R"({"texts": [{"text": "T", "box": [1, 2, 3]}]})"), "banner text 1 box"},
        {"bad-colour", file(R"({"background": "red"})"), "banner background"},
        {"bad-align", file(R"({"texts": [{"text": "T", "box": [1, 2, 3, 4], "align": "up"}]})"), "align"},
        {"picture-without-box", file(R"({"picture": "ads/b"})"), "pictureBox"},
        {"reward-type", file("{}", R"({"amount": 1, "type": 3})"), "reward type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new string for each case, so a message left by an earlier one cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(loadHouseAdCreatives(writeFile(c.name, c.text), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(loadHouseAdCreatives("/nonexistent/house.json", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(HouseAdCreatives, TheCountdownNamesTheSecondsWhereItsTextSays) {
    EXPECT_EQ(countdownText({"あと {seconds} 秒"}, 4), "あと 4 秒");
    EXPECT_EQ(countdownText({"{seconds}"}, 12), "12");
    EXPECT_EQ(countdownText({"お待ちください"}, 3), "お待ちください");
}

TEST(HouseAdNetwork, PaysTheCreativesRewardAndLogsTheUnitOfEachShownAd) {
    HouseAdNetwork network;
    MemoryLog log;
    network.setLog(&log);
    HouseAdCreatives creatives;
    creatives.rewardAmount = 3;
    creatives.rewardType = "coins";
    network.setCreatives(creatives);
    network.setAutoPlay(true);
    const int ad = network.create(AdKind::Rewarded, "unit-r");
    std::vector<AdEvent> events;
    network.setListener(ad, [&](const AdEvent& e) { events.push_back(e); });
    network.load(ad);
    network.update(0.2);
    network.show(ad);
    network.update(0.5);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "house ad shown for unit unit-r");
    // The checks in the loop also pass when no EarnedReward event came at all; this flag makes
    // that fail.
    bool paid = false;
    for (const AdEvent& e : events)
        if (e.type == AdEventType::EarnedReward) {
            paid = true;
            EXPECT_EQ(e.amount, 3);
            EXPECT_EQ(e.rewardType, "coins");
        }
    EXPECT_TRUE(paid);
}

}  // namespace
