#include "game/hints/PageLayout.h"

#include <algorithm>
#include <iterator>

#include "platform/TextLayout.h"

namespace game {

namespace {

constexpr float kPitch = 1.5f;      // line pitch in em
constexpr float kBlockEnds = 1.1f;  // from the block's top to the first baseline, and below the last
constexpr float kShareAbove = 0.28f, kShareBetween = 0.36f;
constexpr float kFontAscent = 0.88f, kFontDescent = 0.12f;
constexpr float kSlack = 0.01f;  // rounding of the sums below; a page that fits exactly fits
// A text too long for the split starts at the top of the body and the drawing sits at its bottom,
// as long as this much stays between the last line's descent and the drawing.
constexpr float kLeastGap = 0.5f;

// Advances over a UTF-8 sequence: the lead byte says how long it is.
template <class F>
void forEachCodePoint(std::string_view s, F&& f) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 1;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        f(cp, s.substr(i, n));
        i += n;
    }
}

bool halfWidth(char32_t c) {
    return (c >= 0x20 && c <= 0x7E) || c == 0xA0 || (c >= 0xFF61 && c <= 0xFF9F);
}

}  // namespace

float fixedPitchWidth(std::string_view text, float fontSize) {
    float ems = 0;
    forEachCodePoint(text, [&](char32_t c, std::string_view) { ems += halfWidth(c) ? 0.5f : 1.f; });
    return ems * fontSize;
}

PageBody layOutBody(std::string_view text, float sheetHeight, std::size_t maxLines) {
    PageBody body;
    for (float size : kPageFontSizes) {
        const std::vector<std::string> lines = platform::breakLines(
            text, kPageTextWidth, [size](std::string_view s) { return fixedPitchWidth(s, size); });
        const float pitch = kPitch * size;
        const float block =
            lines.empty() ? 0 : 2 * kBlockEnds * size + pitch * static_cast<float>(lines.size() - 1);
        const float left = kPageBodyBottom - kPageBodyTop - block - sheetHeight;
        const float room = std::max(left, 0.f);
        body.fontSize = size;
        body.textTop = kPageBodyTop + kShareAbove * room;
        body.textBottom = body.textTop + block;
        body.drawingTop = left >= 0 ? body.textBottom + kShareBetween * room : kPageBodyBottom - sheetHeight;
        const float lastDescent = body.textBottom - (kBlockEnds - kFontDescent) * size;
        body.fits = (left >= -kSlack || body.drawingTop - lastDescent >= kLeastGap * size) &&
                    lines.size() <= maxLines;
        body.lines.clear();
        for (std::size_t i = 0; i < lines.size(); ++i)
            body.lines.push_back(
                {lines[i], body.textTop + kBlockEnds * size + pitch * static_cast<float>(i)});
        if (body.fits) break;
    }
    return body;
}

float titleFontSize(std::string_view title, float tabWidth) {
    const float room = kTitleRight - (kTabLeft + tabWidth + kTitleGap);
    for (float size : kTitleFontSizes)
        if (fixedPitchWidth(title, size) <= room) return size;
    return std::end(kTitleFontSizes)[-1];
}

std::string fillNumber(std::string_view label, int number, std::string_view digits) {
    std::vector<std::string> glyphs;
    forEachCodePoint(digits, [&](char32_t, std::string_view bytes) { glyphs.emplace_back(bytes); });
    if (glyphs.size() != 10) glyphs = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::string written;
    for (char d : std::to_string(number))
        if (d >= '0' && d <= '9') written += glyphs[static_cast<std::size_t>(d - '0')];
    std::string out(label);
    if (const std::size_t at = out.find("{n}"); at != std::string::npos) out.replace(at, 3, written);
    return out;
}

float textCentre(float baseline, float fontSize) {
    return baseline - (kFontAscent - kFontDescent) / 2 * fontSize;
}

}  // namespace game
