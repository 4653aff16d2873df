// The engine must know nothing of the game: no controller, view or save-key name in src/platform, and
// none of the game's words in its strings (texts shown to the player, reward types, clip ids).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> platformSources() {
    const fs::path root = fs::path(ESCAPE_SOURCE_DIR) / "src" / "platform";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Literal {
    int line;
    std::string text;
};

// The string literals of a C++ source, comments skipped: plain ones with their escapes kept as
// written, and raw ones R"delim(...)delim".
std::vector<Literal> stringLiterals(const std::string& src) {
    std::vector<Literal> out;
    int line = 1;
    for (std::size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            --i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const std::size_t end = src.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? src.size() : end + 2;
            for (std::size_t k = i; k < stop; ++k) line += src[k] == '\n';
            i = stop - 1;
        } else if (c == '\'') {
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
        } else if (c == '"' && i > 0 && src[i - 1] == 'R') {
            const std::size_t open = src.find('(', i);
            const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
            const std::size_t end = src.find(close, open);
            const std::size_t stop = end == std::string::npos ? src.size() : end;
            out.push_back({line, src.substr(open + 1, stop - open - 1)});
            for (std::size_t k = i; k < stop; ++k) line += src[k] == '\n';
            i = stop + close.size() - 1;
        } else if (c == '"') {
            std::string text;
            for (++i; i < src.size() && src[i] != '"' && src[i] != '\n'; ++i) {
                if (src[i] == '\\' && i + 1 < src.size()) text += src[i++];
                text += src[i];
            }
            out.push_back({line, text});
        }
    }
    return out;
}

TEST(EngineNeutrality, PlatformSourcesNameNothingOfTheGame) {
    const std::regex forbidden(
        R"(\b(MoveManager|ItemManager|ButtonPassManager|SOUND|Fifth|FifthItem|Hanamaru|Hukidasi|TitleManager|)"
        R"(AdMobBanner|AdMobinterstitial|AdmobReward|ReviewManager|Blink|fadein|fadeout|IgnoreTouch|)"
        R"(WALL_FRONT|WALL_RIGHT|WALL_BACK|WALL_LEFT|TUKUE|NIWA|HYAKUPASS|MONDAI|MAE|GameScene|TitleScene|)"
        R"(KEY_[A-Z0-9]+|wallNo|buttonNo|haveItem[0-9]+)\b)");
    const std::vector<fs::path> files = platformSources();
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (std::regex_search(line, m, forbidden))
                ADD_FAILURE() << file.string() << ":" << n << " names \"" << m.str() << "\" of the game";
        }
    }
    EXPECT_GT(files.size(), 10u);
}

// Words the player reads, the reward the game pays with and the game's clip ids are the content's.
// The engine may hold Japanese only as the line-breaking classes of its text layout.
TEST(EngineNeutrality, PlatformStringsHoldNoGameText) {
    const std::regex gameWords(R"(\b(hint|hints|answer)\b|\b(se|bgm)/[a-z])", std::regex::icase);
    const std::vector<std::string> typographyTables = {"TextLayout.cpp"};
    int literals = 0;
    for (const fs::path& file : platformSources()) {
        const bool tables = std::find(typographyTables.begin(), typographyTables.end(),
                                      file.filename().string()) != typographyTables.end();
        for (const Literal& l : stringLiterals(readAll(file))) {
            ++literals;
            const std::string where = file.string() + ":" + std::to_string(l.line) + " \"" + l.text + "\"";
            if (std::regex_search(l.text, gameWords)) ADD_FAILURE() << where << " is a word of the game";
            const bool nonAscii = std::any_of(l.text.begin(), l.text.end(),
                                              [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
            if (nonAscii && !tables)
                ADD_FAILURE() << where << " is text for the player: it belongs in content/";
        }
    }
    EXPECT_GT(literals, 100);
}

// The literal reader itself: what it must find and what it must pass over.
TEST(EngineNeutrality, StringLiteralsAreFoundOutsideCommentsOnly) {
    const std::string src =
        "// \"in a comment\"\n"
        "/* \"in a block\n comment\" */ auto a = \"one\";\n"
        "auto b = R\"x(raw \"two\")x\"; char q = '\"';\n"
        "auto c = \"esc \\\" three\";\n";
    const std::vector<Literal> found = stringLiterals(src);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].text, "one");
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[1].text, "raw \"two\"");
    EXPECT_EQ(found[1].line, 4);
    EXPECT_EQ(found[2].text, "esc \\\" three");
    EXPECT_EQ(found[2].line, 5);
}

}  // namespace
