#pragma once
// The scripted player's command language: one command a line, `#` starts a comment, words, numbers
// and "quoted strings" (UTF-8). The parser only checks the shape of a line; names are checked
// against the class registry by the player before anything runs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Ads.h"

namespace app::script {

// Class.field or Class.list[i].
struct FieldPath {
    std::string className;
    std::string field;
    std::optional<std::size_t> index;

    std::string text() const;
};

// A value as written: a number, a bare word or a "quoted string".
struct Literal {
    std::string text;
    bool quoted = false;
    std::optional<double> number;  // set for an unquoted number

    std::string display() const;  // as it would be written back
};

// OBJ: an object's name or path, or a controller field that refers to one. Which of the two it is
// depends on the registry (a name that looks like Class.field is a field only when Class exists).
struct ObjectRef {
    std::string text;
    std::optional<FieldPath> field;
};

enum class SubjectKind { Field, View, Scene, Language, Ad, Visible, Position, Sprite, Alpha, Text, Store };

struct Subject {
    SubjectKind kind = SubjectKind::Field;
    FieldPath field;   // Field
    ObjectRef object;  // Visible, Position, Sprite, Alpha
    std::string key;   // Store

    std::string text() const;
};

struct SceneCommand {
    std::string name;
};
// press, and reach (walk first) when walk is set.
struct PressCommand {
    std::string handler;  // "Class.Handler" or "Handler"
    int times = 1;
    bool walk = false;
};
struct GotoCommand {
    std::string view;
};
// A recorded tap carries what it reached ("MoveManager.AAATukue on WALL_LEFT", see TapReport.h) in
// its comment, `tap X Y  # reaches ...`; a replay that reaches something else fails there.
struct TapCommand {
    float x = 0, y = 0;
    std::optional<std::string> reaches;
};
// `wait SECONDS`, or `wait N frames` (recordings count game time in frames).
struct WaitCommand {
    double seconds = 0;
    std::optional<int> frames;
};
struct KeyCommand {
    char key = 0;
};
struct SetCommand {
    FieldPath field;
    Literal value;
};
struct ExpectCommand {
    Subject subject;
    bool equal = true;  // == or !=
    Literal value;
};
struct ExpectSoundsCommand {
    std::vector<std::string> names;
};
struct ExpectLogCommand {
    std::string text;
};
struct RestartCommand {};
// `ads MODE [interactive]`: interactive, a shown advertisement counts down and waits for a tap on its
// close control, as in the game's window. At the head of a script it holds from the first frame.
struct AdsCommand {
    platform::AdMode mode = platform::AdMode::Fill;
    bool interactive = false;
};
// `store clear` or `store KEY VALUE`, only at the head of a script: the save the game starts from.
struct StoreCommand {
    bool clear = false;
    std::string key;
    std::int32_t value = 0;
};
struct ScreenshotCommand {
    std::string file;
};
// if SUBJECT ==|!= VALUE ... [else ...] end: the lines of a branch run only when it is taken, so one
// script can carry on from whatever a store holds. parseScript pairs the three; skipTo is the index in
// Script::commands where play goes on past a branch not taken (for else: past its end).
struct IfCommand {
    ExpectCommand condition;
    std::size_t skipTo = 0;
};
struct ElseCommand {
    std::size_t skipTo = 0;
};
struct EndCommand {};

using Action = std::variant<SceneCommand, PressCommand, GotoCommand, TapCommand, WaitCommand, KeyCommand,
                            SetCommand, ExpectCommand, ExpectSoundsCommand, ExpectLogCommand, RestartCommand,
                            AdsCommand, StoreCommand, ScreenshotCommand, IfCommand, ElseCommand, EndCommand>;

// One line in canonical form: the tests compare it, failure messages quote it.
std::string describe(const Action& action);

struct Command {
    int line = 0;
    Action action;
};

struct Script {
    std::string file;  // as given on the command line; messages start with it
    std::vector<Command> commands;
};

// A line's outcome: a command, nothing (blank or comment), or what is wrong with it.
struct LineResult {
    std::optional<Action> action;
    std::string error;
    bool ok() const { return error.empty(); }
};
LineResult parseLine(std::string_view line);

// Parses a whole script. Every malformed line adds "FILE:LINE: message" to errors (all of them, not
// just the first), and so does an if, else or end that does not pair up; the script is returned only
// when there were none, its blocks paired.
std::optional<Script> parseScript(std::string_view text, const std::string& file,
                                  std::vector<std::string>& errors);
// Reads and parses a script file; an unreadable file is reported as "FILE: cannot read ...".
std::optional<Script> loadScript(const std::string& path, std::vector<std::string>& errors);

// Class.field / Class.list[i] when text has that shape, else nothing.
std::optional<FieldPath> parseFieldPath(std::string_view text);

}  // namespace app::script
