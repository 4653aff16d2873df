// A player who reads only English meets no Japanese word drawn into a picture: every picture whose
// texts carry Japanese words has an English version that the English table shows in its place, and
// that version carries none. Digits, arrows and marks read in both languages; a few single signs
// stay as they are, being ornament (福 on the daruma, 寿 on the scroll, 宝 on the treasure ship) or a
// shape the player matches by eye (百 on the cards and on the lock). The hint and answer pages have
// their words drawn at run time, so their drawings are not pictures of this kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../TestText.h"
#include "game/StringTables.h"
#include "platform/Strings.h"

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kSignsThatStay = {"福", "寿", "宝", "百"};
// The hidden developer's view is a tool, not a place a player goes.
const std::set<std::string> kPicturesLeftOut = {"views/debug"};

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The words of a picture's text elements that a player would have to read in Japanese.
std::vector<std::string> japaneseWords(const std::string& svg) {
    static const std::regex text(R"(<text[^>]*>([^<]*)</text>)");
    std::vector<std::string> words;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        const std::string word = (*it)[1];
        if (testsupport::hasJapaneseWord(word) && !kSignsThatStay.count(word)) words.push_back(word);
    }
    return words;
}

TEST(EnglishPictures, EveryPictureWithJapaneseWordsHasAnEnglishVersion) {
    platform::Strings strings;
    ASSERT_TRUE(game::loadStringTables(strings).empty());
    strings.setLanguage("en");
    const fs::path art = fs::path(ESCAPE_CONTENT_DIR) / "art";
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(art)) {
        const fs::path rel = fs::relative(entry.path(), art);
        if (entry.path().extension() != ".svg" || *rel.begin() == "hints") continue;
        const std::string sprite = rel.parent_path().string() + "/" + rel.stem().string();
        if (sprite.ends_with(".en") || kPicturesLeftOut.count(sprite)) continue;
        const std::vector<std::string> words = japaneseWords(readFile(entry.path()));
        if (words.empty()) continue;
        ++checked;
        const std::string& english = strings.picture(sprite);
        const fs::path englishFile = art / (english + ".svg");
        if (english == sprite || !fs::exists(englishFile)) {
            ADD_FAILURE() << sprite << " shows " << words.front() << " and has no English picture in its place";
            continue;
        }
        const std::vector<std::string> left = japaneseWords(readFile(englishFile));
        EXPECT_TRUE(left.empty()) << english << " still shows " << (left.empty() ? "" : left.front());
    }
    EXPECT_GT(checked, 0) << "no picture with Japanese words was found: is the art folder there?";
}

}  // namespace
