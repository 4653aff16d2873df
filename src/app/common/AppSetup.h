#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Behaviour.h"
#include "platform/DeviceLog.h"

namespace platform {
class DeviceLog;
class Runtime;
class SaveStore;
class Strings;
}  // namespace platform

namespace app {

// The portrait logical canvas every position of the scenes is given in (origin at the centre, y up).
inline constexpr float kCanvasWidth = 400;
inline constexpr float kCanvasHeight = 760;

struct AppPaths {
    std::string contentDir;  // scenes (content/scenes)
    std::string assetDir;    // built pictures and clips (assets/art, assets/sound)
    std::string fontFile;    // the Japanese font
};

// Paths of this build; the environment variables ESCAPE_CONTENT_DIR and ESCAPE_ASSET_DIR override them
// (the tests point them at fixtures).
AppPaths defaultPaths();

// Every behaviour class a scene may name: the game's, the platform demo's and the load notice's.
void registerAllClasses(platform::ClassRegistry& registry);

// The scene the game starts with: the title scene when the game's scenes exist, else the demo.
std::string firstScene(const AppPaths& paths);

// The game's strings tables; a fault in a table is logged, and its other entries still serve.
std::unique_ptr<platform::Strings> loadStrings(platform::DeviceLog& log);

// Sets the runtime's language from the player's setting, or on a first start from the system's
// preferred languages (most preferred first: "ja-JP", "en-US"), before the first scene loads.
void startLanguage(platform::Runtime& runtime, platform::SaveStore& store,
                   const std::vector<std::string>& preferred);

// Addresses the game may open (privacy page, store page).
std::vector<std::string> allowedUrls();

// The house ad network's creatives (content/scenes/ads/house.json: pictures, words, the reward; it
// lives beside the scenes so that every build ships it) and its log,
// where each shown ad names its unit.
void setUpHouseAds(platform::HouseAdNetwork& network, const AppPaths& paths, platform::DeviceLog& log);

}  // namespace app
