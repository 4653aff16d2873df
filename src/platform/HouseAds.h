#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace platform {

// What the house ad network shows and pays. The engine only lays it out: the pictures, the words and
// the reward are the game's, read from a file of its content.
struct AdText {
    std::string text;  // UTF-8; in the countdown, "{seconds}" stands for the seconds left
    Rect box;          // canvas units: a banner's relative to the banner's centre, others to the canvas
    float fontSize = 16;
    Color color{0, 0, 0, 1};
    TextAlign align = TextAlign::Center;
    std::string id;  // the strings-table id of its words in other languages; empty: text as it stands
};

struct AdCreative {
    Color background{0, 0, 0, 1};  // behind everything (the banner: its strip)
    std::string picture;           // a sprite id; empty for none
    Rect pictureBox;
    std::vector<AdText> texts;
};

struct HouseAdCreatives {
    AdCreative banner;
    AdCreative interstitial;
    AdCreative rewarded;
    AdText countdown;  // while the close control waits
    AdText closeHint;  // once it shows
    double rewardAmount = 0;
    std::string rewardType;
};

class Strings;

// The words an ad text shows in the current language: its entry in the strings tables, or its own
// text where there are no tables or no such entry.
const std::string& shownText(const AdText& text, const Strings* strings);

// The countdown's words for a number of seconds (in the current language, given the tables).
std::string countdownText(const AdText& countdown, int seconds, const Strings* strings = nullptr);

// The strings ids of every text of the creatives, in the order they are drawn.
std::vector<std::string> textIds(const HouseAdCreatives& creatives);

// Reads the creatives file (JSON); on a fault, nothing, and `error` says what is wrong.
std::optional<HouseAdCreatives> loadHouseAdCreatives(const std::string& file, std::string& error);

}  // namespace platform
