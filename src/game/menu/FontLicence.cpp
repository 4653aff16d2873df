#include "game/menu/FontLicence.h"
#include <algorithm>

namespace game {

namespace {

constexpr int kLinesPerPage = 16;

// The views point into text, which must outlive them. A final newline adds no empty line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// Empty both when the line is another field and when the field has no value.
std::string_view fieldValue(std::string_view line, std::string_view field) {
    if (line.substr(0, field.size()) != field) return {};
    line.remove_prefix(field.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

std::string fontLicenceText(std::string_view copyrightFile) {
    const std::vector<std::string_view> all = lines(copyrightFile);
    // The licence the font files' paragraph names...
    std::string_view licence;
    bool inFonts = false;
    for (std::string_view l : all) {
        // Stays in force until the next line with a "Files:" value, so the "License:" line that
        // follows is judged by it.
        if (std::string_view files = fieldValue(l, "Files:"); !files.empty()) inFonts = files.find(".ttf") != files.npos;
        if (std::string_view name = fieldValue(l, "License:"); inFonts && !name.empty()) {
            licence = name;
            break;
        }
    }
    // Needed before the second pass: fieldValue gives an empty result for unrelated lines, so an
    // empty name would match the first line of an ordinary paragraph.
    if (licence.empty()) return {};
    // ...and its own stand-alone paragraph: "License: NAME" with no "Files:" before it in the
    // paragraph, then indented lines up to the next paragraph.
    std::string text;
    bool inParagraph = false, inLicence = false;
    for (std::string_view l : all) {
        if (l.empty() || l == "\r") {
            if (inLicence) break;
            inParagraph = false;
            continue;
        }
        const bool continuation = l.front() == ' ' || l.front() == '\t';
        if (inLicence) {
            if (!continuation) break;
            l.remove_prefix(1);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            // A blank line inside the licence is stored as " ."; without its indent it is "." and
            // becomes empty.
            text += l == "." ? std::string_view{} : l;
            text += '\n';
            continue;
        }
        // Only a paragraph's first line can match, which rules out the "License:" line below a
        // "Files:" line.
        if (!continuation && !inParagraph && fieldValue(l, "License:") == licence) inLicence = true;
        inParagraph = true;
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::vector<std::string> intoPages(std::string_view text, int linesPerPage) {
    std::vector<std::string> pages;
    const std::vector<std::string_view> all = lines(text);
    std::size_t at = 0;
    // At least 1, so that each round moves forward.
    const std::size_t perPage = static_cast<std::size_t>(std::max(1, linesPerPage));
    while (at < all.size()) {
        while (at < all.size() && all[at].empty()) ++at;  // no page starts with a blank line
        if (at >= all.size()) break;
        std::size_t end = std::min(at + perPage, all.size());
        // With 16 lines per page starting at 0, b runs from 16 down to 9. A blank line at index 11
        // sets end to 12, and the next page starts there.
        if (end < all.size())
            for (std::size_t b = end; b > at + perPage / 2; --b)
                if (all[b - 1].empty()) {
                    end = b;
                    break;
                }
        std::string page;
        for (std::size_t i = at; i < end; ++i) {
            page += all[i];
            page += '\n';
        }
        while (!page.empty() && page.back() == '\n') page.pop_back();
        pages.push_back(std::move(page));
        at = end;
    }
    return pages;
}

const std::vector<std::string>& fontLicencePages() {
    // Built on the first call and then kept, so the reference stays valid.
    static const std::vector<std::string> pages = intoPages(fontLicenceText(fontCopyrightFile()), kLinesPerPage);
    return pages;
}

}  // namespace game
