#include "platform/TextLayout.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

struct Char {
    char32_t code;
    std::size_t offset, length;
};

// Malformed sequences come out as one character per byte, so nothing is ever lost.
std::vector<Char> decode(std::string_view s) {
    std::vector<Char> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        bool ok = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            n = 1;
            c = b;
        }
        out.push_back({c, i, n});
        i += n;
    }
    return out;
}

bool isBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

bool inList(char32_t c, std::u32string_view list) {
    return list.find(c) != std::u32string_view::npos;
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Whether a line may break between chars[i - 1] and chars[i].
bool breakBefore(const std::vector<Char>& chars, std::size_t i) {
    const char32_t prev = chars[i - 1].code, cur = chars[i].code;
    if (isBreakSpace(cur)) return false;  // spaces stay on the line they end
    if (noLineStart(cur)) return false;
    if (isBreakSpace(prev)) return true;
    if (noLineEnd(prev)) return false;
    return isCjk(prev) || isCjk(cur);
}

class ParagraphBreaker {
  public:
    ParagraphBreaker(float maxWidth, const MeasureText& measure, std::vector<std::string>& out)
        : maxWidth(maxWidth), measure(measure), out(out) {}

    void run(std::string_view text) {
        const std::vector<Char> chars = decode(text);
        std::size_t start = 0;
        for (std::size_t i = 1; i <= chars.size(); ++i) {
            if (i < chars.size() && !breakBefore(chars, i)) continue;
            const std::size_t end = i < chars.size() ? chars[i].offset : text.size();
            add(text.substr(chars[start].offset, end - chars[start].offset));
            start = i;
        }
        out.emplace_back(trimEnd(line));
    }

  private:
    bool fits(std::string_view s) const { return maxWidth <= 0 || measure(trimEnd(s)) <= maxWidth; }

    // One unbreakable run: it goes on the current line if it fits, else starts the next one.
    void add(std::string_view unit) {
        if (!line.empty() && !fits(line + std::string(unit))) flush();
        if (!line.empty() || fits(unit)) {
            line += unit;
            return;
        }
        // Wider than a whole line: cut it, keeping at least one character per line.
        for (const Char& c : decode(unit)) {
            const std::string_view piece = unit.substr(c.offset, c.length);
            if (!line.empty() && !fits(line + std::string(piece))) flush();
            line += piece;
        }
    }

    // A line of nothing but leading spaces is dropped rather than shown as an empty line.
    void flush() {
        if (!trimEnd(line).empty()) out.emplace_back(trimEnd(line));
        line.clear();
    }

    float maxWidth;
    const MeasureText& measure;
    std::vector<std::string>& out;
    std::string line;
};

// The runs breakLines never breaks inside, without the spaces between them.
std::vector<std::string_view> unbreakableRuns(std::string_view text) {
    std::vector<std::string_view> runs;
    const std::vector<Char> chars = decode(text);
    std::size_t start = 0;
    for (std::size_t i = 1; i <= chars.size(); ++i) {
        const bool end = i == chars.size() || chars[i].code == U'\n' || chars[i - 1].code == U'\n' ||
                         breakBefore(chars, i);
        if (!end) continue;
        const std::size_t stop = i < chars.size() ? chars[i].offset : text.size();
        std::string_view run = trimEnd(text.substr(chars[start].offset, stop - chars[start].offset));
        if (!run.empty() && run != "\n") runs.push_back(run);
        start = i;
    }
    return runs;
}

}  // namespace

int fitPixelSize(std::string_view text, int pixelSize, float maxWidth, const MeasureTextAt& measure) {
    if (maxWidth <= 0 || pixelSize <= 1) return std::max(pixelSize, 1);
    const std::vector<std::string_view> runs = unbreakableRuns(text);
    auto widest = [&](int size) {
        float w = 0;
        for (std::string_view run : runs) w = std::max(w, measure(run, size));
        return w;
    };
    const float atFull = widest(pixelSize);
    if (atFull <= maxWidth) return pixelSize;
    // Widths grow about in proportion to the size: start from that guess, then step to the exact one.
    int size = std::clamp(static_cast<int>(pixelSize * maxWidth / atFull), 1, pixelSize - 1);
    while (size > 1 && widest(size) > maxWidth) --size;
    while (size + 1 < pixelSize && widest(size + 1) <= maxWidth) ++size;
    return size;
}

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
           (c >= 0x3000 && c <= 0x303F) ||  // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) ||  // hiragana, katakana
           (c >= 0x31F0 && c <= 0x31FF) ||  // small katakana extension
           (c >= 0x3200 && c <= 0x33FF) ||  // enclosed letters, compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // vertical forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width and half-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

bool noLineStart(char32_t c) {
    static constexpr std::u32string_view list =
        U"。、，．・：；？！ー」』）〕］｝〉》】〙〗〟’”"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々ゝゞヽヾ〜‥…"
        U"｡､･ｰ｣ﾞﾟｧｨｩｪｫｯｬｭｮ"
        U")]},.!?:;%";
    return inList(c, list) || (c >= 0x31F0 && c <= 0x31FF);
}

bool noLineEnd(char32_t c) {
    static constexpr std::u32string_view list = U"「『（〔［｛〈《【〘〖〝‘“｢([{";
    return inList(c, list);
}

std::vector<std::string> breakLines(std::string_view text, float maxWidth, const MeasureText& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        ParagraphBreaker(maxWidth, measure, lines).run(paragraph);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace platform
