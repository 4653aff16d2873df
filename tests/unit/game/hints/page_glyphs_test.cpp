// Every character the game writes, in the strings tables and in the words of the hint drawings, is
// one the game's font has: none is drawn as an empty box.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "game/StringTables.h"
#include "platform/Strings.h"

namespace {

namespace fs = std::filesystem;

std::u32string decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
        out += c;
        i += n;
    }
    return out;
}

std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

TEST(Glyphs, TheFontHasEveryCharacterOfTheTextsAndTheHintDrawings) {
    // SDL_ttf is quit again only when this test started it.
    const bool started = !TTF_WasInit() && TTF_Init() == 0;
    ASSERT_TRUE(TTF_WasInit()) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont(ESCAPE_FONT_FILE, 20);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    // Each character with one place it is written, for the message.
    std::map<char32_t, std::string> written;
    platform::Strings strings;
    game::loadStringTables(strings);
    for (const std::string& language : strings.languages())
        for (const std::string& id : strings.ids(language))
            if (const std::string* text = strings.find(language, id))
                for (char32_t c : decode(*text)) written.emplace(c, language + " " + id);
    const std::regex word(R"re(<text[^>]*>([^<]+)</text>)re");
    for (const auto& entry : fs::directory_iterator(fs::path(ESCAPE_SOURCE_DIR) / "content/art/hints")) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string svg = ss.str();
        for (std::sregex_iterator m(svg.begin(), svg.end(), word), end; m != end; ++m)
            for (char32_t c : decode((*m)[1])) written.emplace(c, entry.path().filename().string());
    }
    ASSERT_GT(written.size(), 100u);  // the texts were found: the Japanese ones alone use more
    for (const auto& [c, where] : written) {
        if (c < 0x20) continue;  // line breaks
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << hex(c) << " in " << where;
    }
    TTF_CloseFont(font);
    if (started) TTF_Quit();
}

}  // namespace
