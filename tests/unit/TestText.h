#pragma once
#include <string>
#include <vector>

namespace testsupport {

// Loader and script messages, one a line, for a test's failure output.
inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& line : lines) s += line + "\n";
    return s;
}

// The code points of UTF-8 text (tests' own texts are well formed).
inline std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

// Whether text has kana or kanji: a word only a reader of Japanese reads.
inline bool hasJapaneseWord(const std::string& s) {
    for (char32_t c : codePoints(s))
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF)) return true;
    return false;
}

}  // namespace testsupport
