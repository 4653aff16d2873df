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

// The countdown's words for a number of seconds.
std::string countdownText(const AdText& countdown, int seconds);

// Reads the creatives file (JSON); on a fault, nothing, and `error` says what is wrong.
std::optional<HouseAdCreatives> loadHouseAdCreatives(const std::string& file, std::string& error);

}  // namespace platform
