#pragma once
// The licence of the game's font (IPA Gothic), as the system's package ships it: the licence
// paragraph that its copyright file gives for the font files, in pages for the credits panel.
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The built-in copyright file (Debian's machine-readable format).
const char* fontCopyrightFile();

// From a copyright file: the text of the licence named by the "Files: *.ttf" paragraph, without
// the format's one-space indent, "." lines as blank lines. Empty when there is none.
std::string fontLicenceText(std::string_view copyrightFile);

// Lines into pages of at most linesPerPage, each page ending at a blank line where one lies in
// its second half, so that paragraphs are seldom cut.
std::vector<std::string> intoPages(std::string_view text, int linesPerPage);

// The built-in licence in the credits panel's pages.
const std::vector<std::string>& fontLicencePages();

}  // namespace game
