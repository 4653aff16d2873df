/*
 * Lays out one hint or answer page on its card, working in page units that start at the card's top
 * left corner. show checks and remembers the page and language, then places the header and the
 * body; onUpdate repeats this when the language changes. Text measuring and line breaking come
 * from the page layout functions, and onCard turns their results into object positions.
 */
#include "game/hints/HintPage.h"

#include <algorithm>
#include <cstdio>

#include "game/Texts.h"
#include "game/hints/PageLayout.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/Strings.h"

namespace game {

namespace {

constexpr float kCardWidth = 340, kCardHeight = 420;
// A drawing's picture reaches 2 units past its sheet on every side, for the sheet's frame line.
constexpr float kSheetMargin = 2;
constexpr float kDrawingWidth = 296 + 2 * kSheetMargin;
// A tab's picture likewise reaches 1 unit past the tab for its outline.
constexpr float kTabOutline = 1;
// Text boxes are a little wider than what is set in them: the renderer rounds glyphs to whole
// pixels and must never break a line again.
constexpr float kBoxSlack = 20;

// Does nothing for an object that is missing or has no text part, so callers need not check the
// part.
void setText(platform::SceneObject* o, const std::string& text, float fontSize) {
    if (!o || !o->text) return;
    o->text->text = text;
    o->text->fontSize = fontSize;
}

}  // namespace

platform::ClassInfo HintPage::describe() {
    using H = HintPage;
    return platform::ClassDef<H>("HintPage")
        .field("kind", &H::kind)
        .image("card", &H::card)
        .image("tab", &H::tab)
        .sprites("tabSprites", &H::tabSprites)
        .field("tabWidths", &H::tabWidths)
        .text("label", &H::label)
        .text("title", &H::title)
        .field("lines", &H::lines)
        .image("drawing", &H::drawing)
        .field("drawingHeights", &H::drawingHeights)
        .build();
}

void HintPage::onUpdate() {
    // shownPage is -1 until the first valid show, so nothing is laid out before a page was asked
    // for.
    if (shownPage >= 0 && currentLanguage() != shownLanguage) show(shownPage);
}

// A reference, so that the check every frame allocates nothing.
const std::string& HintPage::currentLanguage() const {
    // Static because the function returns a reference, which must outlive the call when there is
    // no strings service.
    static const std::string none;
    const platform::Strings* strings = runtime().services().strings;
    return strings ? strings->language() : none;
}

platform::Vec3 HintPage::onCard(float x, float y) const {
    const platform::Vec3 origin = card ? card->position : platform::Vec3{};
    // Page y grows downwards and local y upwards, hence the minus sign. On the 340 by 420 card,
    // page point (170, 210) is the card's own position.
    return {origin.x - kCardWidth / 2 + x, origin.y + kCardHeight / 2 - y, origin.z};
}

void HintPage::show(std::int32_t page) {
    // A page out of range is ignored and the one shown before stays.
    if (page < 0 || page >= texts::kHintPages) return;
    shownPage = page;
    shownLanguage = currentLanguage();
    placeHeader(page);
    placeBody(page);
}

void HintPage::placeHeader(std::int32_t page) {
    const std::string text =
        fillNumber(runtime().text(texts::pageLabel(kind)), page + 1, runtime().text(texts::kPageDigits));
    // The narrowest tab that holds the label, or the widest there is.
    const std::size_t tabs = std::min(tabSprites.size(), tabWidths.size());
    // Stops at the last tab even if the label is wider. With tab widths 60, 80 and 100 and a label
    // needing 75, the second is picked. Writing pick + 1 < tabs also keeps an empty list from
    // wrapping below zero.
    std::size_t pick = 0;
    while (pick + 1 < tabs && fixedPitchWidth(text, kLabelFontSize) + 2 * kTabPadding > tabWidths[pick])
        ++pick;
    const float tabWidth = tabs ? static_cast<float>(tabWidths[pick]) : 0;
    if (tab && tab->image && tabs) {
        tab->image->sprite = tabSprites[pick];
        tab->position = onCard(kTabLeft + tabWidth / 2, kTabTop + kTabHeight / 2);
        tab->size = {tabWidth + 2 * kTabOutline, kTabHeight + 2 * kTabOutline};
    }
    if (label) {
        setText(label, text, kLabelFontSize);
        label->position = onCard(kTabLeft + tabWidth / 2, textCentre(kHeaderBaseline, kLabelFontSize));
        label->size = {tabWidth, kTabHeight};
    }
    if (title) {
        const std::string name = runtime().text(texts::pageTitle(page));
        const float size = titleFontSize(name, tabWidth);
        // The title starts after the chosen tab, so a wider tab leaves it less room. The slack
        // widens the box to the right only.
        const float left = kTabLeft + tabWidth + kTitleGap, width = kTitleRight - left + kBoxSlack;
        setText(title, name, size);
        title->position = onCard(left + width / 2, textCentre(kHeaderBaseline, size));
        title->size = {width, kTabHeight};
    }
}

void HintPage::placeBody(std::int32_t page) {
    const auto index = static_cast<std::size_t>(page);
    // A page without a listed height gets a picture height of 0, and the text then has the body to
    // itself.
    const float pictureHeight = index < drawingHeights.size() ? static_cast<float>(drawingHeights[index]) : 0;
    const PageBody body = layOutBody(runtime().text(texts::pageText(kind, page)),
                                     std::max(pictureHeight - 2 * kSheetMargin, 0.f), lines.size());
    // The page is still set when it does not fit; the note only makes the overflow visible in the
    // log.
    if (!body.fits && runtime().services().log) {
        char note[96];
        std::snprintf(note, sizeof note, "%s page %d does not fit its card", kind.c_str(), page);
        runtime().services().log->write(note);
    }
    const float width = kPageTextWidth + kBoxSlack;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        platform::SceneObject* line = lines[i];
        if (!line) continue;
        const bool used = i < body.lines.size();
        // Unused lines are emptied, or the end of a longer page shown earlier would remain on the
        // card.
        setText(line, used ? body.lines[i].text : std::string(), body.fontSize);
        const float baseline = used ? body.lines[i].baseline : body.textBottom;
        line->position = onCard(kPageTextLeft + width / 2, textCentre(baseline, body.fontSize));
        // The height equals the line pitch of 1.5 em, so the boxes of neighbouring lines meet
        // without overlapping.
        line->size = {width, 1.5f * body.fontSize};
    }
    if (drawing) {
        drawing->size = {kDrawingWidth, pictureHeight};
        // drawingTop is the top of the sheet, and the picture begins 2 units above it. With
        // drawingTop 180 and a picture 204 high, the centre is at 280 and the sheet spans 180 to
        // 380.
        drawing->position = onCard(kCardWidth / 2, body.drawingTop - kSheetMargin + pictureHeight / 2);
    }
}

}  // namespace game
