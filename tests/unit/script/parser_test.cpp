// The scripted player's command language: what each line means, and which lines are refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/script/Script.h"

namespace app::script {
namespace {

// One accepted line and its normal form. Comparing describe() with the meaning checks the parsed
// command as a whole without taking each command type apart.
struct GoodLine {
    const char* line;
    const char* meaning;  // describe() of the parsed command; "" for a line with no command
};

TEST(ScriptParser, ReadsEveryCommandOfTheLanguage) {
    // describe() brings different spellings to one form: spaces and tabs shrink to one space, a
    // count of 1 is dropped because it is the default, and -0 becomes 0. So "  press   Push\t3   #
    // three taps" reads back as "press Push 3", and "press Push 1" as "press Push". A comment is
    // dropped unless it has the form "reaches WHAT on WHERE" after a tap, which is kept as part of
    // the command.
    const GoodLine cases[] = {
        {"scene GameScene", "scene GameScene"},
        {"press DemoCounter.Push", "press DemoCounter.Push"},
        {"  press   Push\t3   # three taps", "press Push 3"},
        {"press Push 1", "press Push"},
        {"reach AAATukue 2", "reach AAATukue 2"},
        {"goto WALL_LEFT", "goto WALL_LEFT"},
        {"tap -12.5 300", "tap -12.5 300"},
        {"tap 0 -0", "tap 0 0"},
        {"tap 1.5 -2  #  reaches   MoveManager.AAATukue  on WALL_LEFT ",
         "tap 1.5 -2  # reaches MoveManager.AAATukue on WALL_LEFT"},
        {"tap 0 0 # reaches nothing on TitleScene", "tap 0 0  # reaches nothing on TitleScene"},
        {"tap 3 4 # the lantern, reaches for it", "tap 3 4"},  // any other comment is only a comment
        {"wait 12 frames", "wait 12 frames"},
        {"store clear", "store clear"},
        {"store KEY_T1OPEN -3", "store KEY_T1OPEN -3"},
        {"store \"two words\" 1", "store \"two words\" 1"},
        {"ads fill interactive", "ads fill interactive"},
        {"wait 0", "wait 0"},
        {"wait 1.25", "wait 1.25"},
        {"key d", "key d"},
        {"key 7", "key 7"},
        {"set MoveManager.t24open 1", "set MoveManager.t24open 1"},
        {"set ItemManager.names[2] \"赤い 鍵\"", "set ItemManager.names[2] \"赤い 鍵\""},
        {"expect DemoCounter.count == 3", "expect DemoCounter.count == 3"},
        {"expect ItemManager.Item_Kesi[12] != 0", "expect ItemManager.Item_Kesi[12] != 0"},
        {"expect view == TUKUE", "expect view == TUKUE"},
        {"expect ad == none", "expect ad == none"},
        {"expect scene == \"GameScene\"", "expect scene == \"GameScene\""},
        {"expect visible MoveManager.No_Back == 1", "expect visible MoveManager.No_Back == 1"},
        {"expect visible Root/Panel/Close == 0", "expect visible Root/Panel/Close == 0"},
        {"expect visible \"two words\" == 0", "expect visible \"two words\" == 0"},
        {"expect position Box == -8400,716", "expect position Box == -8400,716"},
        {"expect sprite ItemManager.Item_Kesi[2] == ItemManager.item1[6]",
         "expect sprite ItemManager.Item_Kesi[2] == ItemManager.item1[6]"},
        {"expect alpha Fade_Go == 0.5", "expect alpha Fade_Go == 0.5"},
        {"expect store t24open == 0", "expect store t24open == 0"},
        {"expect sounds", "expect sounds"},
        {"expect sounds UNLOCK TitleManager.GAME se/open", "expect sounds UNLOCK TitleManager.GAME se/open"},
        {"expect log \"a # inside \\\"quotes\\\" stays\"  # but this goes",
         "expect log \"a # inside \\\"quotes\\\" stays\""},
        {"expect log 無音で続けます", "expect log \"無音で続けます\""},
        {"restart", "restart"},
        {"ads failshow", "ads failshow"},
        {"ads nofill", "ads nofill"},
        {"screenshot out/title.png", "screenshot out/title.png"},
        {"screenshot \"with space.png\"", "screenshot \"with space.png\""},
        {"if view == TUKUE", "if view == TUKUE"},
        {"  if store KEY_T1OPEN != 1  # guarded", "if store KEY_T1OPEN != 1"},
        {"if ItemManager.PanelA_In[2] == 0", "if ItemManager.PanelA_In[2] == 0"},
        {"if visible \"two words\" == 0", "if visible \"two words\" == 0"},
        {"    else", "else"},
        {"end # of the step", "end"},
        {"", ""},
        {"   \t ", ""},
        {"# only a comment", ""},
        {"wait 1# comment right after a word", "wait 1"},
    };
    for (const GoodLine& c : cases) {
        const LineResult r = parseLine(c.line);
        // Stops at the first refused line and prints the parser's reason, since comparing the
        // meaning of a line that did not parse would say nothing.
        ASSERT_TRUE(r.ok()) << c.line << ": " << r.error;
        // A blank line or a lone comment is accepted but has no action, so the action is tested
        // before it is dereferenced and such a line counts as "".
        EXPECT_EQ(r.action ? describe(*r.action) : "", c.meaning) << c.line;
    }
}

TEST(ScriptParser, KeepsTheValueKindsApart) {
    // A number, a word that merely starts like one, and a quoted number are three different values.
    const auto number = std::get<ExpectCommand>(*parseLine("expect store k == -3").action);
    // number is optional and is set only when the whole unquoted word reads as a number. The check
    // is fatal because dereferencing an empty optional on the next line would be undefined.
    ASSERT_TRUE(number.value.number);
    EXPECT_EQ(*number.value.number, -3);
    const auto word = std::get<ExpectCommand>(*parseLine("expect position Box == 0,-170").action);
    // "0,-170" begins with a valid number, but the comma makes it a word. Reading only the leading
    // 0 would lose the second coordinate of a position.
    EXPECT_FALSE(word.value.number);
    EXPECT_EQ(word.value.text, "0,-170");
    const auto quoted = std::get<ExpectCommand>(*parseLine("expect Door.code == \"0042\"").action);
    EXPECT_FALSE(quoted.value.number);
    // The quotes are remembered apart from the text, so "0042" keeps its leading zeros. Read as a
    // number it would be 42 and could no longer be told from an unquoted 42.
    EXPECT_TRUE(quoted.value.quoted);
    EXPECT_EQ(quoted.value.text, "0042");

    const auto list = std::get<ExpectCommand>(*parseLine("expect Item.slots[10] == 1").action);
    EXPECT_EQ(list.subject.field.className, "Item");
    EXPECT_EQ(list.subject.field.field, "slots");
    // The index is optional too, so a plain field and element 0 of a list stay different subjects.
    ASSERT_TRUE(list.subject.field.index);
    EXPECT_EQ(*list.subject.field.index, 10u);
    // OBJ that looks like Class.field keeps both readings; the registry decides later.
    const auto obj = std::get<ExpectCommand>(*parseLine("expect visible MoveManager.No_Back == 1").action);
    // The field reading exists beside the full text, which must stay unsplit in case it turns out
    // to be the name of an object.
    ASSERT_TRUE(obj.subject.object.field);
    EXPECT_EQ(obj.subject.object.field->field, "No_Back");
    EXPECT_EQ(obj.subject.object.text, "MoveManager.No_Back");
}

// One refused line and a piece of its message. Only a piece is compared, so the rest of the
// wording can change without touching the table.
struct BadLine {
    const char* line;
    const char* error;  // part of the message
};

TEST(ScriptParser, RefusesMalformedLinesSayingWhy) {
    // Grouped roughly by command, with the limits of each. Numbers are plain finite decimals: nan,
    // 0x10 and the overflowing 1e999 are refused, as is a quoted "1". A store value must fit 32
    // bits, and 4294967296 is 2 to the power of 32, just too large. A wait may be 0 seconds but
    // not 0 frames, and 7200 seconds is over the limit of an hour. The bytes E3 81 are the start
    // of a three-byte character that is cut short.
    const BadLine cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"Press Push", "unknown command"},
        {"\"press\" Push", "starts with a command"},
        {"scene", "usage: scene NAME"},
        {"scene Game Scene", "usage: scene NAME"},
        {"scene ../etc", "plain scene name"},
        {"press", "usage: press HANDLER [TIMES]"},
        {"press Push 0", "TIMES is a whole number"},
        {"press Push 2.5", "TIMES is a whole number"},
        {"press Push many", "bad number \"many\""},
        {"press Demo.Counter.Push", "a handler is"},
        {"press \"Push\"", "a handler is"},
        {"tap 10", "usage: tap X Y"},
        {"tap 10 twenty", "bad number \"twenty\""},
        {"tap 1e999 0", "bad number"},
        {"tap nan 0", "bad number"},
        {"tap 0x10 0", "bad number"},
        {"wait soon", "bad number \"soon\""},
        {"wait -1", "0 or more"},
        {"wait 7200", "more than an hour"},
        {"wait \"1\"", "bad number"},
        {"wait 0 frames", "whole number from 1"},
        {"wait 1.5 frames", "whole number from 1"},
        {"wait 3 seconds", "usage: wait N frames"},
        {"tap 1 2 # reaches MoveManager.AAATukue", "WHAT on WHERE"},
        {"store", "usage: store clear or store KEY VALUE"},
        {"store KEY", "usage: store clear"},
        {"store KEY 1.5", "32-bit whole number"},
        {"store KEY 4294967296", "32-bit whole number"},
        {"ads fill always", "usage: ads"},
        {"key", "usage: key KEY"},
        {"key ab", "one letter or digit"},
        {"key !", "one letter or digit"},
        {"set count 1", "Class.field or Class.list[i]"},
        {"set A.b[x] 1", "Class.field or Class.list[i]"},
        {"set A.b[-1] 1", "Class.field or Class.list[i]"},
        {"set A.b", "usage: set"},
        {"expect", "usage: expect"},
        {"expect count == 1", "unknown subject \"count\""},
        {"expect A.b = 1", "expected == or !="},
        {"expect A.b == ", "usage: expect A.b ==|!= VALUE"},
        {"expect A.b == 1 2", "usage: expect A.b"},
        {"expect view TUKUE", "usage: expect view"},
        {"expect visible", "visible needs an object"},
        {"expect store", "store needs a key"},
        {"expect sounds == UNLOCK", "names only"},
        {"expect log", "usage: expect log"},
        {"expect log \"a\" \"b\"", "usage: expect log"},
        {"expect log \"unclosed", "not closed"},
        {"expect log \"bad \\n escape\"", "only \\\" and \\\\ are escapes"},
        {"expect log \"a\"b", "followed by a space"},
        {"screenshot a\"b", "quote in the middle"},
        {"restart now", "usage: restart"},
        {"ads sometimes", "fill, nofill or failshow"},
        {"if", "usage: if SUBJECT ==|!= VALUE"},
        {"if view TUKUE", "usage: if view ==|!= VALUE"},
        {"if A.b = 1", "expected == or !="},
        {"if count == 1", "unknown subject \"count\""},
        {"if sounds UNLOCK", "unknown subject \"sounds\""},  // checks since the last check: no guard
        {"if log \"x\"", "unknown subject \"log\""},
        {"else if view == A", "usage: else"},
        {"end now", "usage: end"},
        {"expect log \"\xE3\x81\"", "not valid UTF-8"},
        {"expect log \"\xC0\xAF\"", "not valid UTF-8"},      // an overlong '/'
        {"expect log \"\xED\xA0\x80\"", "not valid UTF-8"},  // a surrogate
    };
    for (const BadLine& c : cases) {
        const LineResult r = parseLine(c.line);
        // When a bad line gets through, the message shows what it was taken for, which points to
        // the rule that let it pass.
        EXPECT_FALSE(r.ok()) << c.line << " was accepted as " << (r.action ? describe(*r.action) : "nothing");
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.line << ": " << r.error;
    }
}

TEST(ScriptParser, ReportsEveryBadLineOfAFileWithItsLineNumber) {
    const std::string text =
        "\xEF\xBB\xBF# a walkthrough\n"
        "scene GameScene\n"
        "wait soon\n"
        "\n"
        "press Push\r\n"
        "fly away\n"
        "expect A.b == 1";
    std::vector<std::string> errors;
    // One bad line is enough for no script to be returned, but reading goes on after it, so a
    // single run reports both faults.
    EXPECT_FALSE(parseScript(text, "dir/walk.script", errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("dir/walk.script:3: bad number", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("dir/walk.script:6: unknown command", 0), 0u) << errors[1];

    // parseScript adds to the list and does not empty it, so the two faults above would otherwise
    // remain.
    errors.clear();
    const auto script =
        parseScript("# header\nscene GameScene\n\npress Push\r\nexpect A.b == 1", "w.script", errors);
    ASSERT_TRUE(script) << errors.front();
    // Five lines give three commands: the comment and the blank line leave nothing behind, yet the
    // commands keep their true line numbers 2, 4 and 5.
    ASSERT_EQ(script->commands.size(), 3u);
    EXPECT_EQ(script->commands[0].line, 2);
    EXPECT_EQ(script->commands[1].line, 4);
    EXPECT_EQ(describe(script->commands[1].action), "press Push");  // the \r of a Windows line is a space
    EXPECT_EQ(script->commands[2].line, 5);
}

TEST(ScriptParser, TheSaveIsSetOnlyAtTheHeadOfAScript) {
    std::vector<std::string> errors;
    EXPECT_TRUE(parseScript("# a recording\nstore clear\nads nofill\nstore KEY_A 1\nwait 1\ntap 0 0\n",
                            "ok.script", errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(
        parseScript("store clear\nwait 1\nstore KEY_A 1\nads fill\nstore KEY_B 2\n", "late.script", errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("late.script:3: store lines belong at the head", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("late.script:5: store lines belong at the head", 0), 0u) << errors[1];
}

TEST(ScriptParser, PairsNestedBlocksAndPointsEachPastWhatItSkips) {
    std::vector<std::string> errors;
    const auto script = parseScript(
        "scene ProbeScene\n"  // 0
        "if A.b == 1\n"       // 1: not taken, on to the else branch (7)
        "  press Push\n"      // 2
        "  if view == A\n"    // 3: not taken, past its end (6)
        "    press Bell\n"    // 4
        "  end\n"             // 5
        "else\n"              // 6: the first branch ran, past the end (9)
        "  # a comment\n"
        "  press Push 2\n"  // 7
        "end\n"             // 8
        "if scene == A\n"   // 9: an empty block, past its end (11)
        "end\n"             // 10
        "wait 1\n",         // 11
        "b.script", errors);
    ASSERT_TRUE(script) << errors.front();
    const std::vector<Command>& c = script->commands;
    ASSERT_EQ(c.size(), 12u);
    // An if that is not taken goes to 7, one past the else at 6. Landing on the else itself would
    // jump on to 9 and skip both branches.
    EXPECT_EQ(std::get<IfCommand>(c[1].action).skipTo, 7u);
    EXPECT_EQ(std::get<IfCommand>(c[3].action).skipTo, 6u);
    // The else is reached by running only when the first branch was taken, so it leads past the
    // end at 8 to command 9.
    EXPECT_EQ(std::get<ElseCommand>(c[6].action).skipTo, 9u);
    // With nothing between if and end the target is still the command after end, so both outcomes
    // carry on at "wait 1".
    EXPECT_EQ(std::get<IfCommand>(c[9].action).skipTo, 11u);
    EXPECT_EQ(c[6].line, 7);
    EXPECT_EQ(describe(c[3].action), "if view == A");
}

TEST(ScriptParser, RefusesBlocksThatDoNotPairUp) {
    std::vector<std::string> errors;
    EXPECT_FALSE(
        parseScript("if view == A\n"
                    "else\n"
                    "else\n"  // 3
                    "end\n"
                    "end\n"      // 5
                    "else\n"     // 6
                    "if view\n"  // 7: malformed, but it still opens a block: its end is not reported
                    "end\n"
                    "if A.b == 1\n"  // 9
                    "  if A.b == 2\n"
                    "  end\n",
                    "p.script", errors));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "p.script:3: a second else for the if of line 1",
                          "p.script:5: end without if",
                          "p.script:6: else without if",
                          "p.script:7: usage: if view ==|!= VALUE",
                          "p.script:9: if without end",
                      }));
}

// A script is a regular file: a missing one, a directory or a FIFO (which would block the read for
// ever) is refused at once, each saying why.
TEST(ScriptParser, SaysWhenTheFileCannotBeRead) {
    // mkdtemp writes the name it chose over the six X characters, so the path must be in a string
    // that can be changed, and dir holds the real folder afterwards.
    std::string dir = (std::filesystem::temp_directory_path() / "parser_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::filesystem::create_directory(dir + "/folder.script");
    // Nothing ever writes to this pipe, so a loader that opened it in the ordinary blocking way
    // would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir + "/pipe.script").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/walk.script",
         "cannot read the script: it does not exist"},
        {dir + "/folder.script", "cannot read the script: it is a directory"},
        {dir + "/pipe.script", "cannot read the script: it is not a regular file"},
    };
    for (const auto& [path, why] : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(loadScript(path, errors));
        // Exactly one message, made of the path and the reason. It has no line number, since no
        // line was read.
        EXPECT_EQ(errors, std::vector<std::string>{path + ": " + why});
    }
    std::filesystem::remove_all(dir);
}

// A file full of faults (a binary file given by mistake, a million unclosed blocks) reports its first
// 20 faults and a count of the rest; 20 faults are all shown.
TEST(ScriptParser, ShowsTheFirstTwentyFaultsAndCountsTheRest) {
    std::string binary;
    // Each of the 375 lines is refused once, so 20 are shown and 355 are left to count.
    for (int i = 0; i < 375; ++i) binary += std::string("\xff\xfe\x01 ", 4) + "\n";
    std::string unclosed;
    for (int i = 0; i < 1000000; ++i) unclosed += "if view == HASI\n";
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "wait soon\n";
    // text is a reference to the strings built above, which spares a copy of the large one. lines
    // is the number of messages expected: 20 faults and the count make 21, while exactly 20 faults
    // need no count.
    const struct {
        const char* what;
        const std::string& text;
        std::string first, last;
        std::size_t lines;
    } cases[] = {
        {"binary", binary, "b.script:1: ", "b.script: 355 more faults not shown", 21},
        {"unclosed", unclosed, "b.script:1: if without end", "b.script: 999980 more faults not shown", 21},
        {"twenty", twenty, "b.script:1: bad number \"soon\"", "b.script:20: bad number \"soon\"", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list starts with a message from another file to show that it is kept and does not
        // use up one of the 20 places of this file.
        std::vector<std::string> errors{"an earlier file's fault"};
        EXPECT_FALSE(parseScript(c.text, "b.script", errors));
        // The extra 1 is the earlier message. The check is fatal because the lines below read
        // errors[1], which would be out of range if nothing had been added.
        ASSERT_EQ(errors.size(), c.lines + 1);
        EXPECT_EQ(errors[0], "an earlier file's fault");
        EXPECT_EQ(errors[1].substr(0, c.first.size()), c.first);
        EXPECT_EQ(errors.back(), c.last);
    }
}

}  // namespace
}  // namespace app::script
