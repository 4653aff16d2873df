/*
 * Turns script text into a list of typed commands, and commands back into text. parseScript() cuts
 * the text into lines, parseLine() checks and tokenizes one, LineParser builds its Action, and
 * BlockPairer links ifs, elses and ends by their index in the command list. A faulty line does not
 * stop the reading, so one run can report several faults, but a single fault is enough for
 * parseScript() to return no script. describe() and the text() methods write the script syntax
 * back, with quotes where a word would otherwise be read differently.
 */
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/script/Format.h"
#include "app/script/Script.h"
#include "platform/Files.h"

namespace app::script {

namespace {

// The quoted flag has to survive tokenizing because quotes change the meaning: "5" in quotes is
// text and not a number, and a quoted word is not taken as a command or a keyword such as frames.
struct Token {
    std::string text;
    bool quoted = false;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + extra, so a character cut off by the end of the
        // line is refused before the loop reads past it.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (n & 0x3F);
        }
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // The table gives the least code point that needs each length. The bytes C0 80 decode to
        // 0, which is below 0x80 for a two-byte form, so they are refused as overlong.
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The carriage return counts as space so that lines ending in CRLF parse like the others. Newlines
// do not occur here, as parseScript() has already split on them.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into words and quoted strings; stops at a `#` outside quotes (what follows it goes
// to comment, when given).
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error,
              std::string* comment = nullptr) {
    // On failure the tokens completed before the fault stay in out. opensBlock() depends on this
    // to recognise an if whose arguments are malformed.
    std::size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') {
            if (comment) *comment = std::string(line.substr(i + 1));
            break;
        }
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash at the end of the line, or before another character, is an error
                    // and is not kept as text, so a backslash in a string has to be doubled.
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "in a quoted string only \\\" and \\\\ are escapes";
                        return false;
                    }
                    t.text += line[i++];
                } else {
                    t.text += c;
                }
            }
            if (!closed) {
                error = "the quoted string is not closed";
                return false;
            }
            // Without this, "a"b would silently become two arguments. A # may follow directly, as
            // it starts the comment.
            if (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                error = "a quoted string must be followed by a space";
                return false;
            }
        } else {
            // A # ends a word even without a space before it: wait#x gives the word wait and the
            // comment x.
            while (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    error = "a quote in the middle of a word";
                    return false;
                }
                t.text += line[i++];
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The whole text must be a number: 1e3 gives 1000, but 5s stops early and is refused. from_chars
// also accepts inf and nan, which the isfinite test turns away, and it reports a value too large
// for a double as an error.
std::optional<double> parseNumber(std::string_view s) {
    double v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool isIdentifier(std::string_view s) {
    // The cast matters for bytes from 0x80 up: where char is signed they would be negative, which
    // isdigit and isalnum do not allow.
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// A second dot lands in the part after the first one and fails isIdentifier(), so A.b.c is no
// handler.
bool isHandler(std::string_view s) {
    const std::size_t dot = s.find('.');
    if (dot == std::string_view::npos) return isIdentifier(s);
    return isIdentifier(s.substr(0, dot)) && isIdentifier(s.substr(dot + 1));
}

// The written text is kept beside the number, so a message shows 1.50 as it was typed while the
// number is 1.5.
Literal literalOf(const Token& t) {
    Literal l{t.text, t.quoted, std::nullopt};
    if (!t.quoted) l.number = parseNumber(t.text);
    return l;
}

// An empty string needs quotes as well: bare, it would vanish from the line and shift the
// arguments after it.
std::string quoteIfNeeded(const std::string& s) {
    bool plain = !s.empty();
    for (char c : s)
        if (isSpace(c) || c == '"' || c == '#' || c == '\\') plain = false;
    return plain ? s : Literal{s, true, std::nullopt}.display();
}

// Thrown inside this file only, to leave a line's parse with its message.
struct Malformed {
    std::string message;
};

// The words of a comment joined by single spaces.
std::string words(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        std::size_t end = i;
        while (end < text.size() && !isSpace(text[end])) ++end;
        // The word is empty when only trailing spaces were left, and then nothing is added.
        if (end > i) out.append(out.empty() ? "" : " ").append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// Builds the Action of one line from its tokens. There must be at least one token, since parse()
// reads the first as the command without a check; parseLine() sees to that. Faults leave through
// fail(), which throws Malformed, so the code after a check can rely on it.
class LineParser {
  public:
    LineParser(std::vector<Token> tokens, std::string comment)
        : tokens(std::move(tokens)), comment(std::move(comment)) {}

    Action parse() {
        const std::string& name = tokens[0].text;
        if (tokens[0].quoted) fail("a line starts with a command, not a quoted string");
        if (name == "scene") {
            arity(1, 1, "scene NAME");
            const Token& t = arg(0);
            if (t.quoted || !isIdentifier(t.text)) fail("scene needs a plain scene name, got " + show(t));
            return SceneCommand{t.text};
        }
        if (name == "press" || name == "reach") {
            arity(1, 2, name + " HANDLER [TIMES]");
            // press and reach share one command type; the last member tells them apart, and
            // describe() reads it to choose the word.
            PressCommand c{handler(arg(0)), 1, name == "reach"};
            if (count() == 2) c.times = positiveCount(arg(1));
            return c;
        }
        if (name == "goto") {
            arity(1, 1, "goto VIEW");
            if (arg(0).text.empty()) fail("goto needs a view name");
            return GotoCommand{arg(0).text};
        }
        if (name == "tap") {
            arity(2, 2, "tap X Y");
            const double x = number(arg(0)), y = number(arg(1));
            constexpr double kFar = 1e6;  // far beyond any canvas, well inside a float
            if (std::fabs(x) > kFar || std::fabs(y) > kFar)
                fail("tap point out of range: " + show(arg(0)) + " " + show(arg(1)));
            TapCommand c{static_cast<float>(x), static_cast<float>(y), std::nullopt};
            // For tap the comment carries meaning: "# reaches Door on Hall" stores "Door on Hall"
            // with the command. Other comments are ignored, including one that merely begins with
            // a longer word such as "reachesDoor".
            const std::string said = words(comment);
            if (said == "reaches" || said.starts_with("reaches ")) {
                // "reaches" alone has 7 characters, and substr(8) would throw out_of_range. The
                // min gives an empty string instead, which then fails the WHAT on WHERE test with
                // a proper message.
                const std::string what = said.substr(std::min(said.size(), std::size_t{8}));
                if (what.find(" on ") == std::string::npos)
                    fail("a tap's comment \"reaches ...\" says WHAT on WHERE, got \"" + said + "\"");
                c.reaches = what;
            }
            return c;
        }
        if (name == "wait") {
            arity(1, 2, "wait SECONDS or wait N frames");
            const double s = number(arg(0));
            if (count() == 2) {
                if (arg(1).quoted || arg(1).text != "frames") fail("usage: wait N frames");
                // The limit is 3600 * 60 = 216000 frames. The range is tested before the cast to
                // int below, which would be undefined for a value that does not fit.
                if (s != std::floor(s) || s < 1 || s > kLongestWait * 60)
                    fail("wait N frames needs a whole number from 1 up to an hour's frames, got " +
                         show(arg(0)));
                // Both forms carry seconds, so 30 frames is 0.5 with the count 30 beside it. The
                // count lets describe() write the frames form back.
                return WaitCommand{s / 60, static_cast<int>(s)};
            }
            if (s < 0) fail("wait needs seconds of 0 or more, got " + show(arg(0)));
            if (s > kLongestWait) fail("wait of more than an hour: " + show(arg(0)));
            return WaitCommand{s, std::nullopt};
        }
        if (name == "key") {
            arity(1, 1, "key KEY");
            const Token& t = arg(0);
            // The size is in bytes, so a letter outside ASCII, which takes two or more in UTF-8,
            // is refused.
            if (t.text.size() != 1 || !std::isalnum(static_cast<unsigned char>(t.text[0])))
                fail("a key is one letter or digit, got " + show(t));
            return KeyCommand{t.text[0]};
        }
        if (name == "set") {
            arity(2, 2, "set Class.field VALUE");
            return SetCommand{fieldPath(arg(0)), literalOf(arg(1))};
        }
        if (name == "expect") return expect();
        if (name == "restart") {
            arity(0, 0, "restart");
            return RestartCommand{};
        }
        if (name == "ads") {
            arity(1, 2, "ads fill|nofill|failshow [interactive]");
            const bool interactive = count() == 2;
            if (interactive && (arg(1).quoted || arg(1).text != "interactive"))
                fail("usage: ads fill|nofill|failshow [interactive]");
            const std::string& m = arg(0).text;
            if (m == "fill") return AdsCommand{platform::AdMode::Fill, interactive};
            if (m == "nofill") return AdsCommand{platform::AdMode::NoFill, interactive};
            if (m == "failshow") return AdsCommand{platform::AdMode::FailShow, interactive};
            fail("ads mode is fill, nofill or failshow, got " + show(arg(0)));
        }
        if (name == "store") {
            // The bare word clear is special only as the sole argument: store clear 5 sets a key
            // called clear.
            if (count() == 1 && !arg(0).quoted && arg(0).text == "clear") return StoreCommand{true, "", 0};
            arity(2, 2, "store clear or store KEY VALUE");
            if (arg(0).text.empty()) fail("a store key is empty");
            const double v = number(arg(1));
            // Range and wholeness are settled while the value is still a double, since converting
            // one that does not fit to 32 bits is undefined.
            if (v != std::floor(v) || v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                fail("a store value is a 32-bit whole number, got " + show(arg(1)));
            return StoreCommand{false, arg(0).text, static_cast<std::int32_t>(v)};
        }
        if (name == "screenshot") {
            arity(1, 1, "screenshot FILE");
            if (arg(0).text.empty()) fail("screenshot needs a file name");
            return ScreenshotCommand{arg(0).text};
        }
        if (name == "if") {
            if (count() == 0) fail("usage: if SUBJECT ==|!= VALUE");
            // Where to skip to is not known until the matching end has been read; BlockPairer sets
            // it then, and likewise for an else.
            return IfCommand{comparison("if"), 0};
        }
        if (name == "else") {
            arity(0, 0, "else");
            return ElseCommand{};
        }
        if (name == "end") {
            arity(0, 0, "end");
            return EndCommand{};
        }
        // Because fail() is marked noreturn, parse() needs no return value after this line.
        fail("unknown command \"" + name + "\"");
    }

  private:
    static constexpr double kLongestWait = 3600;

    [[noreturn]] static void fail(std::string message) { throw Malformed{std::move(message)}; }
    static std::string show(const Token& t) { return "\"" + t.text + "\""; }

    std::size_t count() const { return tokens.size() - 1; }
    // There is no bounds check here, so arity() or count() has to come before an argument is read.
    const Token& arg(std::size_t i) const { return tokens[i + 1]; }

    void arity(std::size_t least, std::size_t most, const std::string& usage) const {
        if (count() < least || count() > most) fail("usage: " + usage);
    }

    static double number(const Token& t) {
        const auto v = t.quoted ? std::nullopt : parseNumber(t.text);
        if (!v) fail("bad number " + show(t));
        return *v;
    }

    static int positiveCount(const Token& t) {
        const double v = number(t);
        // The upper limit keeps the cast within an int. TIMES goes through number(), so 1e2 is
        // accepted as 100.
        if (v != std::floor(v) || v < 1 || v > 100000) fail("TIMES is a whole number from 1, got " + show(t));
        return static_cast<int>(v);
    }

    static std::string handler(const Token& t) {
        if (t.quoted || !isHandler(t.text)) fail("a handler is Class.Handler or Handler, got " + show(t));
        return t.text;
    }

    static FieldPath fieldPath(const Token& t) {
        auto f = t.quoted ? std::nullopt : parseFieldPath(t.text);
        if (!f) fail("expected Class.field or Class.list[i], got " + show(t));
        return *f;
    }

    static ObjectRef objectRef(const Token& t) {
        if (t.text.empty()) fail("an object name is empty");
        ObjectRef r{t.text, std::nullopt};
        // An unquoted name of the form Class.field is recorded both as text and as a field path.
        // Quotes force the plain object name, for objects whose own name has such a form.
        if (!t.quoted) r.field = parseFieldPath(t.text);
        return r;
    }

    Action expect() {
        if (count() == 0)
            fail("usage: expect SUBJECT == VALUE, expect sounds [NAME...], expect log \"TEXT\"");
        const Token& first = arg(0);
        // sounds and log come before comparison() because they take no operator. Without further
        // words the list of names stays empty, which is a valid command.
        if (!first.quoted && first.text == "sounds") {
            ExpectSoundsCommand c;
            for (std::size_t i = 1; i < count(); ++i) {
                const Token& t = arg(i);
                // Catches the habit of writing ==, which would otherwise be taken for a sound
                // name. A sound with that name can still be given in quotes.
                if (!t.quoted && (t.text == "==" || t.text == "!="))
                    fail("expect sounds lists names only: expect sounds [NAME...]");
                if (t.text.empty()) fail("a sound name is empty");
                c.names.push_back(t.text);
            }
            return c;
        }
        if (!first.quoted && first.text == "log") {
            arity(2, 2, "expect log \"TEXT\"");
            return ExpectLogCommand{arg(1).text};
        }
        return comparison("expect");
    }

    // SUBJECT ==|!= VALUE, the arguments of expect and of if.
    ExpectCommand comparison(const std::string& command) {
        const Token& first = arg(0);
        ExpectCommand c;
        // Index of the argument that should be the operator: 1 after a one-word subject or a
        // field, 2 after a subject followed by an object or a key.
        std::size_t next = 1;
        const std::string& s = first.text;
        if (first.quoted) fail("unknown subject " + show(first));
        if (s == "view") {
            c.subject.kind = SubjectKind::View;
        } else if (s == "scene") {
            c.subject.kind = SubjectKind::Scene;
        } else if (s == "language") {
            c.subject.kind = SubjectKind::Language;
        } else if (s == "ad") {
            c.subject.kind = SubjectKind::Ad;
        } else if (s == "visible" || s == "position" || s == "sprite" || s == "alpha" || s == "text" ||
                   s == "store") {
            if (count() < 2) fail(s + (s == "store" ? " needs a key" : " needs an object"));
            if (s == "store") {
                c.subject.kind = SubjectKind::Store;
                c.subject.key = arg(1).text;
                if (c.subject.key.empty()) fail("a store key is empty");
            } else {
                c.subject.kind = s == "visible"    ? SubjectKind::Visible
                                 : s == "position" ? SubjectKind::Position
                                 : s == "sprite"   ? SubjectKind::Sprite
                                 : s == "text"     ? SubjectKind::Text
                                                   : SubjectKind::Alpha;
                c.subject.object = objectRef(arg(1));
            }
            next = 2;
        } else if (auto f = parseFieldPath(s)) {
            // Field paths contain a dot and the fixed words above do not, so the order of these
            // tests cannot confuse them. The kind keeps the value a new Subject starts with.
            c.subject.field = *f;
        } else {
            fail("unknown subject " + show(first) +
                 " (Class.field, Class.list[i], view, scene, language, ad, visible, position, sprite, alpha, "
                 "text, store)");
        }
        // Checked before the operator and value are read. In expect alpha Door == 0.5 there are 4
        // arguments, which is next = 2 plus the operator and the value; a missing or an extra word
        // fails.
        if (count() != next + 2) fail("usage: " + command + " " + c.subject.text() + " ==|!= VALUE");
        const Token& op = arg(next);
        if (op.quoted || (op.text != "==" && op.text != "!="))
            fail("expected == or != after " + c.subject.text() + ", got " + show(op));
        c.equal = op.text == "==";
        c.value = literalOf(arg(next + 1));
        return c;
    }

    std::vector<Token> tokens;
    std::string comment;
};

}  // namespace

std::string FieldPath::text() const {
    std::string s = className + "." + field;
    if (index) s += "[" + std::to_string(*index) + "]";
    return s;
}

// The reverse of tokenize(): quotes and backslashes in a quoted literal get a backslash, so the
// result reads back as the same text.
std::string Literal::display() const {
    if (!quoted) return text;
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

std::string Subject::text() const {
    switch (kind) {
        case SubjectKind::Field:
            return field.text();
        case SubjectKind::View:
            return "view";
        case SubjectKind::Scene:
            return "scene";
        case SubjectKind::Language:
            return "language";
        case SubjectKind::Ad:
            return "ad";
        case SubjectKind::Text:
            return "text " + quoteIfNeeded(object.text);
        case SubjectKind::Visible:
            return "visible " + quoteIfNeeded(object.text);
        case SubjectKind::Position:
            return "position " + quoteIfNeeded(object.text);
        case SubjectKind::Sprite:
            return "sprite " + quoteIfNeeded(object.text);
        case SubjectKind::Alpha:
            return "alpha " + quoteIfNeeded(object.text);
        case SubjectKind::Store:
            return "store " + quoteIfNeeded(key);
    }
    return "?";
}

std::optional<FieldPath> parseFieldPath(std::string_view text) {
    // The split is at the first dot. Another dot stays in the field part, where isIdentifier()
    // refuses it at the end.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    FieldPath f;
    f.className = std::string(text.substr(0, dot));
    std::string_view rest = text.substr(dot + 1);
    if (const std::size_t open = rest.find('['); open != std::string_view::npos) {
        if (rest.back() != ']') return std::nullopt;
        // For items[12] the bracket is at 5 and the size is 9, so 2 characters are taken from
        // position 6: "12". The subtraction cannot wrap, because the last character is known to be
        // a closing bracket after the opening one.
        const std::string_view digits = rest.substr(open + 1, rest.size() - open - 2);
        std::size_t index = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The index is unsigned, so a minus sign is refused along with an empty index, trailing
        // characters and a number too large for size_t.
        if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
        f.index = index;
        rest = rest.substr(0, open);
    }
    f.field = std::string(rest);
    if (!isIdentifier(f.className) || !isIdentifier(f.field)) return std::nullopt;
    return f;
}

std::string describe(const Action& action) {
    // std::visit needs an overload for each alternative of Action, so a command type added there
    // without a printer here does not compile.
    struct Printer {
        std::string operator()(const SceneCommand& c) const { return "scene " + c.name; }
        std::string operator()(const PressCommand& c) const {
            return std::string(c.walk ? "reach " : "press ") + c.handler +
                   (c.times != 1 ? " " + std::to_string(c.times) : "");
        }
        std::string operator()(const GotoCommand& c) const { return "goto " + quoteIfNeeded(c.view); }
        std::string operator()(const TapCommand& c) const {
            // The reaches note is written back as a comment, in the form LineParser reads, so it
            // is not lost when the text is parsed again.
            return "tap " + formatNumber(c.x) + " " + formatNumber(c.y) +
                   (c.reaches ? "  # reaches " + *c.reaches : "");
        }
        std::string operator()(const WaitCommand& c) const {
            return c.frames ? "wait " + std::to_string(*c.frames) + " frames"
                            : "wait " + formatNumber(c.seconds);
        }
        std::string operator()(const KeyCommand& c) const { return std::string("key ") + c.key; }
        std::string operator()(const SetCommand& c) const {
            return "set " + c.field.text() + " " + c.value.display();
        }
        std::string operator()(const ExpectCommand& c) const {
            return "expect " + c.subject.text() + (c.equal ? " == " : " != ") + c.value.display();
        }
        std::string operator()(const ExpectSoundsCommand& c) const {
            std::string s = "expect sounds";
            for (const std::string& n : c.names) s += " " + quoteIfNeeded(n);
            return s;
        }
        std::string operator()(const ExpectLogCommand& c) const {
            return "expect log " + Literal{c.text, true, std::nullopt}.display();
        }
        std::string operator()(const RestartCommand&) const { return "restart"; }
        std::string operator()(const AdsCommand& c) const {
            const std::string how = c.interactive ? " interactive" : "";
            switch (c.mode) {
                case platform::AdMode::Fill:
                    return "ads fill" + how;
                case platform::AdMode::NoFill:
                    return "ads nofill" + how;
                case platform::AdMode::FailShow:
                    return "ads failshow" + how;
            }
            return "ads ?";
        }
        std::string operator()(const StoreCommand& c) const {
            return c.clear ? "store clear" : "store " + quoteIfNeeded(c.key) + " " + std::to_string(c.value);
        }
        std::string operator()(const ScreenshotCommand& c) const {
            return "screenshot " + quoteIfNeeded(c.file);
        }
        std::string operator()(const IfCommand& c) const {
            return "if " + c.condition.subject.text() + (c.condition.equal ? " == " : " != ") +
                   c.condition.value.display();
        }
        std::string operator()(const ElseCommand&) const { return "else"; }
        std::string operator()(const EndCommand&) const { return "end"; }
    };
    return std::visit(Printer{}, action);
}

LineResult parseLine(std::string_view line) {
    // There are three outcomes: an error, an action, or neither for a line that is blank or holds
    // just a comment. Callers have to test for the action as well as for the error.
    LineResult r;
    if (!validUtf8(line)) {
        r.error = "the line is not valid UTF-8";
        return r;
    }
    std::vector<Token> tokens;
    std::string comment;
    if (!tokenize(line, tokens, r.error, &comment)) return r;
    if (tokens.empty()) return r;
    try {
        r.action = LineParser(std::move(tokens), std::move(comment)).parse();
    } catch (const Malformed& m) {
        r.error = m.message;
    }
    return r;
}

namespace {

// Whether a line, well formed or not, is an if: a malformed one still opens a block, so that its end
// is not reported as well.
bool opensBlock(std::string_view line) {
    std::vector<Token> tokens;
    std::string ignored;
    // The result is ignored on purpose: for a line such as if "abc, with its quote left open,
    // tokenize() fails but has already stored the if.
    tokenize(line, tokens, ignored);
    return !tokens.empty() && !tokens[0].quoted && tokens[0].text == "if";
}

// The faults of one script file: the first kShown in full, the rest only counted, so that a binary
// file or a million unclosed blocks give a screenful and a total, not a million lines.
class FaultList {
  public:
    static constexpr std::size_t kShown = 20;
    void add(std::string fault) {
        if (shown.size() < kShown)
            shown.push_back(std::move(fault));
        else
            ++more;
    }
    // Looking at shown is enough, as more starts counting after shown is full.
    bool empty() const { return shown.empty(); }
    // The messages are moved out, so this is the last use of the list. With 25 faults, 20 are
    // passed on, followed by one line that says 5 more are not shown.
    void moveTo(const std::string& file, std::vector<std::string>& errors) {
        for (std::string& f : shown) errors.push_back(std::move(f));
        if (more > 0)
            errors.push_back(file + ": " + std::to_string(more) + " more fault" + (more == 1 ? "" : "s") +
                             " not shown");
    }

  private:
    std::vector<std::string> shown;
    std::size_t more = 0;
};

// Pairs the ifs, elses and ends of a script as its lines are read, and sets their skipTo.
class BlockPairer {
  public:
    // Open ifs form a stack with the innermost at the back, which is the one an else or end
    // belongs to. Commands are remembered by index, which stays valid while the script grows.
    BlockPairer(Script& script, FaultList& errors) : script(script), errors(errors) {}

    // Before the line's command (if any) is appended to the script.
    void line(int lineNo, const LineResult& r, std::string_view text) {
        // The index this line's command will get, true only because parseScript() appends it after
        // this call.
        const std::size_t here = script.commands.size();
        if (!r.ok()) {
            // This if has no command in the script, so the marker takes the place of an index; its
            // else and end are still matched.
            if (opensBlock(text)) open.push_back({kMalformed, lineNo, kNone});
            return;
        }
        if (!r.action) return;
        if (std::holds_alternative<IfCommand>(*r.action)) {
            open.push_back({here, lineNo, kNone});
        } else if (std::holds_alternative<ElseCommand>(*r.action)) {
            if (open.empty())
                error(lineNo, "else without if");
            else if (open.back().elseAt != kNone)
                error(lineNo, "a second else for the if of line " + std::to_string(open.back().line));
            else
                open.back().elseAt = here;
        } else if (std::holds_alternative<EndCommand>(*r.action)) {
            if (open.empty()) {
                error(lineNo, "end without if");
                return;
            }
            // With if at 0, else at 2 and end at 4, a false if goes on at 3, the start of the else
            // branch, and an else reached after the first branch goes on at 5. Without an else, an
            // if at 0 with its end at 2 skips to 3.
            const Block b = open.back();
            open.pop_back();
            // There is no if to update, and an else in this block keeps its unset target. That
            // does no harm, since the malformed line already makes parseScript() reject the
            // script.
            if (b.ifAt == kMalformed) return;
            // Past the else when there is one (its branch), else past this end; past the end from the else.
            std::get<IfCommand>(script.commands[b.ifAt].action).skipTo =
                b.elseAt != kNone ? b.elseAt + 1 : here + 1;
            if (b.elseAt != kNone) std::get<ElseCommand>(script.commands[b.elseAt].action).skipTo = here + 1;
        }
    }

    void finish() {
        // What is left on the stack was never closed. Faults are given at the line of the if,
        // outermost first, after those found while reading.
        for (const Block& b : open) error(b.line, "if without end");
    }

  private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The two highest values of size_t serve as markers, since no command index gets that high.
    static constexpr std::size_t kMalformed = kNone - 1;
    struct Block {
        std::size_t ifAt;  // index of the if in script.commands, or kMalformed
        int line;
        std::size_t elseAt;
    };

    void error(int lineNo, const std::string& message) {
        errors.add(script.file + ":" + std::to_string(lineNo) + ": " + message);
    }

    Script& script;
    FaultList& errors;
    std::vector<Block> open;
};

}  // namespace

std::optional<Script> parseScript(std::string_view text, const std::string& file,
                                  std::vector<std::string>& errors) {
    Script script{file, {}};
    FaultList faults;
    BlockPairer blocks(script, faults);
    int lineNo = 0;
    bool headDone = false;  // a command other than store and ads has come
    std::size_t start = 0;
    // The comparison includes the end, so empty text still counts as one blank line, and text that
    // ends in a newline gets a last blank line that adds no command.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNo;
        std::string_view line = text.substr(start, end - start);
        // Left in place, the mark would become part of the first word and make its command
        // unknown.
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // editors' BOM
        LineResult r = parseLine(line);
        if (r.ok() && r.action) {
            const bool head = std::holds_alternative<StoreCommand>(*r.action) ||
                              std::holds_alternative<AdsCommand>(*r.action);
            // ads leaves the head open, so store and ads lines may alternate there. A later ads
            // line is accepted; a later store line is not.
            if (!head) headDone = true;
            if (headDone && std::holds_alternative<StoreCommand>(*r.action))
                r.error = "store lines belong at the head of a script, before any other command but ads";
        }
        // This has to come before the command is appended: the pairer takes the current number of
        // commands as this line's index, and the action is moved away below.
        blocks.line(lineNo, r, line);
        if (!r.ok())
            faults.add(file + ":" + std::to_string(lineNo) + ": " + r.error);
        else if (r.action)
            script.commands.push_back({lineNo, std::move(*r.action)});
        if (end == text.size()) break;
        start = end + 1;
    }
    blocks.finish();
    if (!faults.empty()) {
        // The messages are added to what errors already holds, so a caller can collect the faults
        // of several scripts in one list.
        faults.moveTo(file, errors);
        return std::nullopt;
    }
    return script;
}

std::optional<Script> loadScript(const std::string& path, std::vector<std::string>& errors) {
    // A directory or a FIFO given by mistake is refused: neither is a script, and a FIFO would block.
    std::string why;
    const std::optional<std::string> text = platform::readRegularFile(path, why);
    if (!text) {
        // The reason in why completes the sentence after "it".
        errors.push_back(path + ": cannot read the script: it " + why);
        return std::nullopt;
    }
    return parseScript(*text, path, errors);
}

}  // namespace app::script
