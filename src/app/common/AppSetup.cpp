/*
 * Gathers the game's start-up steps: paths, behaviour classes, strings, language and house ads.
 * The content folder from defaultPaths decides both which scene firstScene picks and where
 * setUpHouseAds looks for its file. Faults in a strings table or in the house ads go to the log,
 * and start-up goes on.
 */
#include "app/common/AppSetup.h"

#include <cstdlib>
#include <filesystem>

#include "app/common/DemoClasses.h"
#include "app/common/LoadNotice.h"
#include "game/GameClasses.h"
#include "platform/HouseAds.h"
#include "game/StringTables.h"
#include "game/menu/Settings.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/Strings.h"

namespace app {

AppPaths defaultPaths() {
    AppPaths p{ESCAPE_CONTENT_DIR, ESCAPE_ASSET_DIR, ESCAPE_FONT_FILE};
    // A variable that is set but empty still replaces the built-in path; the font file has no
    // override.
    if (const char* c = std::getenv("ESCAPE_CONTENT_DIR")) p.contentDir = c;
    if (const char* a = std::getenv("ESCAPE_ASSET_DIR")) p.assetDir = a;
    return p;
}

void registerAllClasses(platform::ClassRegistry& registry) {
    game::registerGameClasses(registry);
    registerDemoClasses(registry);
    // The scene that loadNoticeText builds names this class, so it must be registered for the
    // notice to load.
    registry.add<LoadNotice>();
}

std::string firstScene(const AppPaths& paths) {
    if (std::filesystem::exists(paths.contentDir + "/scenes/TitleScene.json")) return "TitleScene";
    return "DemoScene";
}

std::unique_ptr<platform::Strings> loadStrings(platform::DeviceLog& log) {
    auto strings = std::make_unique<platform::Strings>();
    for (const std::string& fault : game::loadStringTables(*strings)) log.write(fault);
    strings->setLanguage(game::kDefaultLanguage);
    return strings;
}

void startLanguage(platform::Runtime& runtime, platform::SaveStore& store,
                   const std::vector<std::string>& preferred) {
    runtime.setLanguage(game::settings::startLanguage(store, preferred));
}

std::vector<std::string> allowedUrls() {
    return {ESCAPE_PRIVACY_URL, ESCAPE_STORE_URL};
}

void setUpHouseAds(platform::HouseAdNetwork& network, const AppPaths& paths, platform::DeviceLog& log) {
    // The log is set before the early return, so the network has one even when there is no
    // creatives file.
    network.setLog(&log);
    const std::string file = paths.contentDir + "/scenes/ads/house.json";
    if (!std::filesystem::exists(file)) return;  // content without house ads (the engine's demo)
    std::string error;
    if (auto creatives = platform::loadHouseAdCreatives(file, error))
        network.setCreatives(std::move(*creatives));
    else
        log.write("house ads shown blank: " + error);
}

}  // namespace app
