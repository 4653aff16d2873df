// The strings tables: reading them, looking texts and pictures up, and texts that follow the language.
#include "platform/Strings.h"

#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/FrameDrawing.h"

namespace enginetest {
namespace {

// One input mixes good and bad lines, which shows that a bad line is reported and skipped while
// parsing carries on to the end.
TEST(StringTable, ReadsEntriesEscapesAndCommentsAndReportsEveryBadLine) {
    std::vector<std::string> errors;
    // The byte order mark has to be skipped before the first line is recognised as a comment. The
    // \r\n ending on the title.new line must not leave a \r in its text. C++ unescapes first, so
    // \\n here reaches the parser as a backslash and an n.
    const auto entries = parseStringTable(
        "\xEF\xBB\xBF# a comment\n"
        "\n"
        "title.new = はじめから\r\n"
        "  spaced   =   two words  \n"
        "dialog.text = first\\nsecond \\\\ end\n"
        "no equals sign here\n"
        "bad.escape = a \\t tab\n"
        "two words = x\n"
        "title.new = again\n"
        "empty.text = \n"
        "trailing.backslash = oops\\\n",
        "ja.txt", errors);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"title.new", "はじめから"}, {"spaced", "two words"}, {"dialog.text", "first\nsecond \\ end"}};
    EXPECT_EQ(entries, want);
    // Line numbers count comments and blank lines too, so the first bad line is 6. Each bad line
    // gives one error, in file order, prefixed with the file name passed in.
    const std::vector<std::string> wantErrors = {
        "ja.txt:6: expected \"id = text\"",           "ja.txt:7: a backslash is only \\n or \\\\",
        "ja.txt:8: an id is one word before \" = \"", "ja.txt:9: \"title.new\" is given twice",
        "ja.txt:10: expected \"id = text\"",          "ja.txt:11: a backslash is only \\n or \\\\"};
    EXPECT_EQ(errors, wantErrors);
}

TEST(Strings, LooksUpTheCurrentLanguageAndShowsAMissingIdAsItself) {
    Strings s;
    std::vector<std::string> errors;
    s.addTable("ja", "a = あ\nonly.ja = だけ\npicture:ui/btn = ui/never\n", "ja.txt", errors);
    s.addTable("en", "a = A\npicture:ui/btn = ui/btn.en\n", "en.txt", errors);
    // Both tables append to the same list, so one check covers them.
    ASSERT_TRUE(errors.empty());
    s.setLanguage("ja");
    EXPECT_EQ(s.text("a"), "あ");
    EXPECT_EQ(s.picture("ui/other"), "ui/other");
    s.setLanguage("en");
    EXPECT_EQ(s.text("a"), "A");
    // The id exists in the Japanese table, but a lookup reads the current language alone and does
    // not fall back to another.
    EXPECT_EQ(s.text("only.ja"), "only.ja");
    // A picture is looked up under its name with "picture:" in front; a name without such an entry
    // comes back unchanged.
    EXPECT_EQ(s.picture("ui/btn"), "ui/btn.en");
    EXPECT_EQ(s.picture("ui/other"), "ui/other");
    EXPECT_EQ(s.picture(""), "");
    s.setLanguage("fr");  // no table: every id reads as itself
    EXPECT_EQ(s.text("a"), "a");
    // These queries name their language, so they answer the same while the current one is "fr".
    EXPECT_TRUE(s.has("ja", "only.ja"));
    EXPECT_FALSE(s.has("en", "only.ja"));
    EXPECT_EQ(s.ids("en"), (std::vector<std::string>{"a", "picture:ui/btn"}));
}

// What a painter was asked to draw.
class RecordingPainter : public Painter {
  public:
    Letterbox letterbox() const override { return Letterbox::fit(400, 760, 400, 760); }
    void clear() override {}
    void clip(const PixelRect&) override {}
    // Only the sprite name is kept, copied into a string because the view may not outlive the
    // call.
    void quad(const Affine&, float, float, float, float, std::string_view sprite, Color) override {
        sprites.emplace_back(sprite);
    }
    void text(const Affine&, Vec2, const Text& t, float) override { texts.push_back(t.text); }
    std::vector<std::string> sprites, texts;
};

TEST(Strings, TextsByIdAndPicturesFollowTheLanguageAtOnceAndInLaterScenes) {
    World w;
    std::vector<std::string> errors;
    w.strings.addTable("ja", "greeting = こんにちは\nbye = さようなら\n", "ja.txt", errors);
    w.strings.addTable("en", "greeting = Hello\nbye = Goodbye\npicture:ui/sign = ui/sign.en\n", "en.txt",
                       errors);
    // Set before loading, so that Label's id is resolved to Japanese as the scene is read.
    w.runtime->setLanguage("ja");
    const std::string scene = R"({"scene": "Test", "objects": [
        {"name": "Label", "size": [200, 40], "text": {"id": "greeting"}},
        {"name": "Fixed", "size": [200, 40], "text": {"text": "固定"}},
        {"name": "Set", "size": [200, 40], "text": {"text": ""}},
        {"name": "Sign", "size": [50, 50], "image": {"sprite": "ui/sign"}}]})";
    w.load(scene);
    EXPECT_EQ(w.object("Label").text->text, "こんにちは");
    // Replaces the literal text from the scene with an id, which the language switch below then
    // resolves again.
    w.runtime->setTextId(w.object("Set"), "bye");
    EXPECT_EQ(w.object("Set").text->text, "さようなら");

    w.runtime->setLanguage("en");
    EXPECT_EQ(w.object("Label").text->text, "Hello");
    EXPECT_EQ(w.object("Set").text->text, "Goodbye");      // a text the code set by id follows too
    EXPECT_EQ(w.object("Fixed").text->text, "固定");       // one without an id is left alone
    EXPECT_EQ(w.object("Sign").image->sprite, "ui/sign");  // the scene's sprite stays what it is...
    RecordingPainter painter;
    drawFrame(painter, *w.runtime, nullptr);
    EXPECT_EQ(painter.sprites, std::vector<std::string>{"ui/sign.en"});  // ...and draws as its English one
    // Texts are drawn in the order the scene lists their objects.
    EXPECT_EQ(painter.texts, (std::vector<std::string>{"Hello", "固定", "Goodbye"}));

    w.load(scene);  // a scene loaded later reads its texts in the language now current
    EXPECT_EQ(w.object("Label").text->text, "Hello");
}

TEST(SceneLoader, RefusesATextWithBothAnIdAndATextOfItsOwn) {
    World w;
    const auto errors = w.loadErrors(R"({"scene": "Bad", "objects": [
        {"name": "Both", "text": {"id": "greeting", "text": "hi"}}]})");
    // Stops the test here on a wrong count, since errors[0] below needs an element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("either \"text\" or the strings id \"id\""), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace enginetest
