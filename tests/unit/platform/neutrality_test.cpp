// The engine must know nothing of the game: no controller, view or save-key name in src/platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

TEST(EngineNeutrality, PlatformSourcesNameNothingOfTheGame) {
    const std::regex forbidden(
        R"(\b(MoveManager|ItemManager|ButtonPassManager|SOUND|Fifth|FifthItem|Hanamaru|Hukidasi|TitleManager|)"
        R"(AdMobBanner|AdMobinterstitial|AdmobReward|ReviewManager|Blink|fadein|fadeout|IgnoreTouch|)"
        R"(WALL_FRONT|WALL_RIGHT|WALL_BACK|WALL_LEFT|TUKUE|NIWA|HYAKUPASS|MONDAI|MAE|GameScene|TitleScene|)"
        R"(KEY_[A-Z0-9]+|wallNo|buttonNo|haveItem[0-9]+)\b)");
    const std::filesystem::path root = std::filesystem::path(ESCAPE_SOURCE_DIR) / "src" / "platform";
    ASSERT_TRUE(std::filesystem::exists(root));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (std::regex_search(line, m, forbidden))
                ADD_FAILURE() << entry.path().string() << ":" << n << " names \"" << m.str() << "\" of the game";
        }
    }
    EXPECT_GT(files, 10);
}

}  // namespace
