#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Width of a UTF-8 string in whatever unit the caller lays out in (pixels, canvas units).
using MeasureText = std::function<float(std::string_view)>;

// Breaks UTF-8 text into lines no wider than maxWidth. Latin text breaks at spaces (the spaces at a
// break are dropped); Japanese and Chinese text may break between any two characters, except that no
// line starts with a closing bracket, small kana or punctuation, and no line ends with an opening
// bracket (kinsoku: the character is carried over with its neighbour). "\n" always breaks. A word
// or kinsoku-bound run wider than a whole line is cut where it must be, one character per line at
// the least. maxWidth <= 0 means no width limit. Empty text gives no lines; malformed UTF-8 bytes
// are kept as single characters.
std::vector<std::string> breakLines(std::string_view text, float maxWidth, const MeasureText& measure);

// Width of a UTF-8 string drawn at a pixel size.
using MeasureTextAt = std::function<float(std::string_view, int pixelSize)>;

// The size a text drawn to shrink to fit its box takes: the largest pixel size, from pixelSize down,
// at which no run that breakLines may not break (a Latin word, a kinsoku-bound pair) is wider than
// maxWidth, so that wrapping never has to cut a word in two. pixelSize itself when every run fits
// or maxWidth <= 0; never below 1.
int fitPixelSize(std::string_view text, int pixelSize, float maxWidth, const MeasureTextAt& measure);

// Whether a code point is Japanese or Chinese script or full-width punctuation (may break anywhere).
bool isCjk(char32_t c);
// Kinsoku classes: may not start a line / may not end a line.
bool noLineStart(char32_t c);
bool noLineEnd(char32_t c);

}  // namespace platform
