// The strings check of `escape-script --check`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/script/StringCheck.h"

namespace {

TEST(StringCheck, ReportsMissingAndUnusedEntriesAndPicturesThatDoNotExist) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path assets = fs::temp_directory_path() / ("string-check-" + std::to_string(::getpid()));
    fs::create_directories(assets / "art/ui");
    // Empty files are enough, as only their existence matters here. There is no door.en.png and no
    // gone.png, which the last two faults rest on.
    for (const char* picture : {"ui/sign.png", "ui/sign.en.png", "ui/door.png"})
        std::ofstream(assets / "art" / picture);

    platform::Strings strings;
    std::vector<std::string> errors;
    strings.addTable("ja", "title = 題\nmenu = メニュー\nold.text = 古い\n", "ja.txt", errors);
    strings.addTable("en",
                     "title = Title\n"
                     "picture:ui/sign = ui/sign.en\n"
                     "picture:ui/door = ui/door.en\n"
                     "picture:ui/gone = ui/sign.en\n",
                     "en.txt", errors);
    ASSERT_TRUE(errors.empty());
    // The second text of each pair says who uses the id and comes back in the message, as in
    // "(used by the code)".
    const std::vector<std::string> faults = app::script::checkStrings(
        strings, {"ja", "en"}, {{"title", "a scene"}, {"menu", "the code"}}, assets.string());
    // The order counts, since whole lists are compared: ja before en, as the languages were
    // passed. "picture:ui/sign" is absent because both its pictures exist.
    const std::vector<std::string> want = {
        "content/strings/ja.txt: \"old.text\" is used by no scene and no code",
        "content/strings/en.txt: no entry \"menu\" (used by the code)",
        "content/strings/en.txt: \"picture:ui/door\" shows the missing picture \"ui/door.en\"",
        "content/strings/en.txt: \"picture:ui/gone\" replaces a picture the game does not have",
    };
    EXPECT_EQ(faults, want);
    fs::remove_all(assets);
}

// The game's own tables and scenes pass; scene_check runs the same through escape-script --check.
TEST(StringCheck, TheGamesTablesCoverEveryIdOfTheCode) {
    // With empty lists and a folder that does not exist, other faults may well come up, so only
    // missing entries are ruled out.
    const std::vector<std::string> faults = app::script::checkGameStrings({}, {}, "/nonexistent");
    for (const std::string& f : faults) EXPECT_EQ(f.find("no entry"), std::string::npos) << f;
}

}  // namespace
