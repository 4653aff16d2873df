// The font licence of the credits: found in a copyright file as its package ships it, and paged.
#include <gtest/gtest.h>

#include "game/menu/FontLicence.h"

namespace {

TEST(FontLicence, IsTheLicenceTheFontFilesNameInItsOwnParagraph) {
    const char* copyright =
        "Format: https://example.org/copyright-format/1.0/\n"
        "\n"
        "Files: *.ttf\n"
        "Copyright: 2020 Someone\n"
        "License: FONT-1\n"
        "\n"
        "Files: debian/*\n"
        "License: OTHER-2\n"
        "\n"
        "License: OTHER-2\n"
        " The other licence.\n"
        "\n"
        "License: FONT-1\n"
        " First line of the font licence.\n"
        " .\n"
        "  An indented line keeps its indent.\n"
        "\n"
        "License: FONT-1-NOT\n"
        " Not this one.\n";
    EXPECT_EQ(game::fontLicenceText(copyright),
              "First line of the font licence.\n\n An indented line keeps its indent.");
    EXPECT_EQ(game::fontLicenceText("Files: *.otf\nLicense: X\n\nLicense: X\n text\n"), "");
    // The licence the game ships with, as built in: both its languages, to its last article.
    const std::string shipped = game::fontLicenceText(game::fontCopyrightFile());
    EXPECT_NE(shipped.find("IPA Font License Agreement v1.0"), std::string::npos);
    EXPECT_NE(shipped.find("Article 5"), std::string::npos);
    EXPECT_EQ(shipped.find("GNU General Public License"), std::string::npos);
}

TEST(FontLicence, PagesEndAtABlankLineInTheirSecondHalfAndNeverStartWithOne) {
    const struct {
        const char* text;
        int perPage;
        std::vector<std::string> pages;
    } cases[] = {
        {"a\nb\nc\nd\ne", 2, {"a\nb", "c\nd", "e"}},
        {"a\nb\nc\n\nd\ne\nf", 4, {"a\nb\nc", "d\ne\nf"}},      // ends at the blank line
        {"a\n\nb\nc\nd\ne", 4, {"a\n\nb\nc", "d\ne"}},          // a blank in the first half is no end
        {"\n\na\n\n\nb\n", 3, {"a", "b"}},
        {"", 3, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(game::intoPages(c.text, c.perPage), c.pages) << c.text;
    EXPECT_GT(game::fontLicencePages().size(), 5u);
}

}  // namespace
