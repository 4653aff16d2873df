#pragma once
// Where the parts of a hint or answer page go. Page units: the card is 340 x 420, origin at its top
// left, y down. The card's header holds the tab with the page's label and the step's title; the
// body below the rule holds the page's text and, under it, the drawing.
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Width of UTF-8 text at fontSize in the game's font. IPA Gothic is fixed-pitch: every glyph is half
// or full width. ASCII, the no-break space and half-width kana count half, everything else full,
// which is never narrower than the font draws it (a few Latin letters beyond ASCII are half width).
float fixedPitchWidth(std::string_view text, float fontSize);

struct PageLine {
    std::string text;
    float baseline = 0;  // the text starts at kPageTextLeft
};

struct PageBody {
    float fontSize = 0;
    float textTop = 0, textBottom = 0;  // the block the lines take, descents included
    std::vector<PageLine> lines;
    float drawingTop = 0;  // the top of the drawing's sheet
    bool fits = false;     // false: even the smallest size overflows the body or has too many lines
};

inline constexpr float kPageTextLeft = 30;
inline constexpr float kPageTextWidth = 280;  // no line reaches past x = 310
inline constexpr float kPageBodyTop = 70, kPageBodyBottom = 402;
// The sizes the text is tried at, largest first; the line pitch is 1.5 em.
inline constexpr float kPageFontSizes[] = {20, 18, 16};

// Breaks text into lines at the page's width and sets the block and the drawing (sheetHeight
// high) into the body: of the space left over, 28 % above the text, 36 % between the text and
// the drawing, 36 % below. With nothing left over the text starts at the top of the body and the
// drawing ends at its bottom, which may take the space under the last line down to half an em
// above the drawing. The first size whose text and drawing fit in at most maxLines lines is taken;
// when none does, the smallest, with fits false.
PageBody layOutBody(std::string_view text, float sheetHeight, std::size_t maxLines);

// The header: the tab from x 20 and the title 14 units right of it, both on the baseline.
inline constexpr float kTabLeft = 20, kTabTop = 18, kTabHeight = 38;
inline constexpr float kHeaderBaseline = 45.6f;
inline constexpr float kLabelFontSize = 24;
inline constexpr float kTabPadding = 10;  // on each side of the label
inline constexpr float kTitleGap = 14, kTitleRight = 320;
inline constexpr float kTitleFontSizes[] = {24, 22, 20, 18, 16};

// The size the title is set at so that it ends by x 320 (the smallest when none does).
float titleFontSize(std::string_view title, float tabWidth);

// The label with "{n}" replaced by number, written in digits (the ten digits 0 to 9 as UTF-8
// characters; when digits does not hold ten, ASCII digits).
std::string fillNumber(std::string_view label, int number, std::string_view digits);

// The centre of a line of text set on baseline at fontSize (the font's ascent is 0.88 em, its
// descent 0.12 em).
float textCentre(float baseline, float fontSize);

}  // namespace game
