/*
 * Turns the text description of a sound into a Clip, one line at a time. parseClip splits each
 * line into words, wraps them in a Reader and picks the meaning from the first word and the
 * context that earlier lines have set: top, layer, instrument or track. Layer properties go on to
 * parseLayerLine and rows of notes to parseRow, both of which write straight into the clip being
 * built. The Reader hands out the words in order and checks ranges, and its errors carry the line
 * number. Order matters: the meter, the scale and a track's step must stand before the rows that
 * are checked against them.
 */
#include "Description.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace synth {

namespace {

using Tokens = std::vector<std::string>;

// Reads the line's tokens one after another, failing with the line number on anything unexpected.
class Reader {
  public:
    Reader(Tokens tokens, int line) : line(line), tokens(std::move(tokens)) {}

    bool done() const { return index >= tokens.size(); }
    // Valid only while done() is false; there is no check here, unlike in next().
    const std::string& peek() const { return tokens[index]; }
    // Needs at least one token, which holds because parseClip skips empty lines before it makes a
    // Reader.
    const std::string& keyword() const { return tokens[0]; }
    // The text in what is only for the error message: "missing frequency", for example.
    std::string next(const char* what) {
        if (done()) fail(std::string("missing ") + what);
        return tokens[index++];
    }
    // Consumes the word only on a match, so a caller can try one optional word after another
    // without losing its place.
    bool accept(const std::string& word) {
        if (!done() && tokens[index] == word) {
            ++index;
            return true;
        }
        return false;
    }
    double number(const char* what) { return parseNumber(next(what), what); }
    // Both limits are allowed values: a pan of exactly -1 or 1 passes.
    double number(const char* what, double low, double high) {
        double value = number(what);
        if (value < low || value > high) {
            std::ostringstream out;
            out << what << " must be between " << low << " and " << high;
            fail(out.str());
        }
        return value;
    }
    double positive(const char* what) {
        double value = number(what);
        if (value <= 0.0) fail(std::string(what) + " must be above zero");
        return value;
    }
    double nonNegative(const char* what) {
        double value = number(what);
        if (value < 0.0) fail(std::string(what) + " must not be negative");
        return value;
    }
    // from_chars ignores the locale, so the decimal sign is a point on every machine. It stops at
    // the first character that does not fit, hence the comparison with the end of the text: "3x"
    // is refused instead of read as 3. It also reads "inf" and "nan", which the isfinite test
    // turns away.
    double parseNumber(const std::string& text, const char* what) const {
        double value = 0.0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            fail(std::string("expected a number for ") + what + ", got '" + text + "'");
        return value;
    }
    // Called once a line has been read, so that a surplus word is an error instead of being
    // silently ignored.
    void finish() const {
        if (!done()) fail("unexpected '" + tokens[index] + "' after " + tokens[0]);
    }
    // Being noreturn lets functions such as parseColour end in a call to it without a return
    // value.
    [[noreturn]] void fail(const std::string& message) const { throw DescriptionError(line, message); }

    // Public because parseRow copies it into every step it makes.
    int line;

  private:
    Tokens tokens;
    // Starts behind the keyword, which stays reachable through keyword().
    std::size_t index = 1;
};

// Semitones above c within an octave. The letter must lie between 'a' and 'g'; noteNumber tests
// that before it calls.
int pitchClassOf(char letter) {
    static const int classes[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    return classes[letter - 'a'];
}

// A note name as a MIDI number.
std::optional<int> noteNumber(const std::string& name) {
    // Two characters are the shortest name, a letter and an octave digit, and this also makes
    // reading name[1] below valid.
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') return std::nullopt;
    int semitone = pitchClassOf(name[0]);
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        --semitone;
        ++i;
    }
    // Exactly one digit must be left, so octaves run from 0 to 9. The length is compared first,
    // which keeps name[i] inside the text for a name like "c#".
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    // c4 gives 12 * 5 + 0 = 60 and eb4 gives 60 + 4 - 1 = 63.
    return 12 * (name[i] - '0' + 1) + semitone;
}

// Equal temperament around a4, number 69, at 440 Hz: twelve semitones up, 81, give 880.
double midiToHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A frequency: Hz, a note name, "note" or "note*R" (a multiple of the playing note).
Value parseFrequency(const Reader& reader, const std::string& text) {
    // The second member of the result tells a multiple of the playing note (true) from a fixed
    // frequency in Hz (false).
    if (text == "note") return {1.0, true};
    if (text.rfind("note*", 0) == 0) {
        double ratio = reader.parseNumber(text.substr(5), "note ratio");
        if (ratio <= 0.0) reader.fail("note ratio must be above zero");
        return {ratio, true};
    }
    // Names are tried before numbers. The two cannot be confused, because a note starts with a
    // letter from a to g and a number accepted here does not.
    if (auto hz = noteFrequency(text)) return {*hz, false};
    double hz = reader.parseNumber(text, "frequency");
    if (hz <= 0.0) reader.fail("frequency must be above zero");
    return {hz, false};
}

// "F", "F -> G [in T] [lin|exp]" or "path t:F t:F ...".
ParamSpec parseParam(Reader& reader) {
    ParamSpec param;
    if (reader.accept("path")) {
        // The path ends at the first word without a colon, which leaves "lin", "exp" and options
        // such as "q" for the code that follows.
        while (!reader.done() && reader.peek().find(':') != std::string::npos) {
            std::string point = reader.next("path point");
            std::size_t colon = point.find(':');
            double time = reader.parseNumber(point.substr(0, colon), "path time");
            // Strictly increasing, so two points never share a time. The first point has no
            // predecessor, and the test below catches it when it is negative.
            if (!param.points.empty() && time <= param.points.back().time)
                reader.fail("path times must increase");
            if (time < 0.0) reader.fail("path time must not be negative");
            param.points.push_back({time, parseFrequency(reader, point.substr(colon + 1))});
        }
        if (param.points.size() < 2) reader.fail("a path needs at least two time:value points");
    } else {
        // A plain value is a path of a single point at time 0.
        param.points.push_back({0.0, parseFrequency(reader, reader.next("frequency"))});
        if (reader.accept("->")) {
            Value to = parseFrequency(reader, reader.next("frequency after ->"));
            // The -1 marks a sweep without "in T". It cannot be mistaken for a given time, since
            // positive() refuses zero and below.
            double time = -1.0;
            if (reader.accept("in")) time = reader.positive("sweep time");
            param.points.push_back({time, to});
        }
    }
    if (reader.accept("lin")) {
        param.exponential = false;
    } else {
        // The result is ignored on purpose: "exp" is just consumed, and with or without it the
        // default of the ParamSpec stands.
        reader.accept("exp");
    }
    return param;
}

NoiseColour parseColour(Reader& reader) {
    std::string name = reader.next("noise colour");
    if (name == "white") return NoiseColour::White;
    if (name == "pink") return NoiseColour::Pink;
    if (name == "brown") return NoiseColour::Brown;
    reader.fail("unknown noise colour '" + name + "' (white, pink or brown)");
}

// "key value" options after a source or filter; each key may be given once.
template <typename Handler>
void parseOptions(Reader& reader, Handler handle) {
    // The handler gets the key and reads the value itself from the same reader, which is why the
    // lambdas capture it by reference. Returning false means the key is unknown to it. The loop
    // runs to the end of the line, so nothing else can follow the options.
    while (!reader.done()) {
        std::string key = reader.next("option");
        if (!handle(key)) reader.fail("unknown option '" + key + "' for " + reader.keyword());
    }
}

// Runs before the source's own values are read. The source lines of a layer therefore exclude one
// another, and a second line of the same kind is refused too.
void setSource(Reader& reader, LayerSpec& layer, Source source) {
    if (layer.source != Source::None) reader.fail("a layer has one source; start another layer for more");
    layer.source = source;
}

// One property line of a layer; false when the keyword is not a layer property.
bool parseLayerLine(Reader& reader, LayerSpec& layer) {
    // Refers to the reader's own token, which stays in place while later words are read.
    const std::string& key = reader.keyword();
    if (key == "sine" || key == "triangle" || key == "square" || key == "saw") {
        setSource(reader, layer,
                  key == "sine"       ? Source::Sine
                  : key == "triangle" ? Source::Triangle
                  : key == "square"   ? Source::Square
                                      : Source::Saw);
        layer.freq = parseParam(reader);
        // The source is already set at this point, so "width" is known to a square wave only and
        // is an unknown option for the other three.
        parseOptions(reader, [&](const std::string& option) {
            if (option != "width" || layer.source != Source::Square) return false;
            layer.width = reader.number("width", 0.01, 0.99);
            return true;
        });
    } else if (key == "noise") {
        setSource(reader, layer, Source::Noise);
        layer.colour = parseColour(reader);
    } else if (key == "pluck") {
        setSource(reader, layer, Source::Pluck);
        layer.freq = parseParam(reader);
        // The "decay" on this line goes to pluckDecay and is separate from the layer's own "decay"
        // line, which sets layer.decay.
        parseOptions(reader, [&](const std::string& option) {
            if (option == "bright")
                layer.bright = reader.number("bright", 0.0, 1.0);
            else if (option == "decay")
                layer.pluckDecay = reader.positive("decay");
            else if (option == "pick")
                layer.pick = reader.number("pick", 0.0, 0.5);
            else
                return false;
            return true;
        });
    } else if (key == "fm") {
        setSource(reader, layer, Source::Fm);
        layer.freq = parseParam(reader);
        parseOptions(reader, [&](const std::string& option) {
            if (option == "ratio")
                layer.fmRatio = reader.positive("ratio");
            else if (option == "index")
                layer.fmIndex = reader.nonNegative("index");
            else if (option == "indexdecay")
                layer.fmIndexDecay = reader.positive("indexdecay");
            else
                return false;
            return true;
        });
    } else if (key == "partials") {
        setSource(reader, layer, Source::Partials);
        layer.freq = parseParam(reader);
        while (!reader.done()) {
            std::string text = reader.next("partial");
            std::size_t first = text.find(':');
            // Without a first colon the search starts at 0, which is harmless because the test
            // below then fails the line anyway.
            std::size_t second = text.find(':', first == std::string::npos ? 0 : first + 1);
            if (first == std::string::npos || second == std::string::npos)
                reader.fail("a partial is ratio:amplitude:decay, got '" + text + "'");
            // "2:0.5:1.2" has its colons at 1 and 5, so the middle part starts at 2 and is 5 - 1 -
            // 1 = 3 characters long: "0.5". The amplitude has no range check and may be negative.
            Partial partial{
                reader.parseNumber(text.substr(0, first), "partial ratio"),
                reader.parseNumber(text.substr(first + 1, second - first - 1), "partial amplitude"),
                reader.parseNumber(text.substr(second + 1), "partial decay")};
            if (partial.ratio <= 0.0 || partial.decay <= 0.0)
                reader.fail("a partial's ratio and decay must be above zero");
            layer.partials.push_back(partial);
        }
        if (layer.partials.empty()) reader.fail("partials needs at least one ratio:amplitude:decay");
    } else if (key == "impulses") {
        setSource(reader, layer, Source::Impulses);
        layer.freq = parseParam(reader);
        // Both values are fractions from 0 to 1 here, stored apart from the "jitter" and "vary" of
        // a repeat line, where vary is in dB.
        parseOptions(reader, [&](const std::string& option) {
            if (option == "jitter")
                layer.jitter = reader.number("jitter", 0.0, 1.0);
            else if (option == "vary")
                layer.vary = reader.number("vary", 0.0, 1.0);
            else
                return false;
            return true;
        });
    } else if (key == "at") {
        layer.at = reader.nonNegative("time");
    } else if (key == "dur") {
        layer.dur = reader.positive("duration");
    } else if (key == "attack") {
        layer.attack = reader.nonNegative("attack time");
    } else if (key == "hold") {
        layer.hold = reader.nonNegative("hold time");
    } else if (key == "decay") {
        layer.decay = reader.positive("decay time");
    } else if (key == "sustain") {
        layer.sustain = reader.number("sustain level", 0.0, 1.0);
    } else if (key == "release") {
        layer.release = reader.positive("release time");
    } else if (key == "adsr") {
        // The four values must come in this order and go to the same fields as the single lines,
        // so whichever line stands later in the layer wins.
        layer.attack = reader.nonNegative("attack time");
        layer.decay = reader.positive("decay time");
        layer.sustain = reader.number("sustain level", 0.0, 1.0);
        layer.release = reader.positive("release time");
    } else if (key == "env") {
        // A second env line replaces the first one instead of adding to it.
        layer.envPoints.clear();
        while (!reader.done()) {
            std::string point = reader.next("envelope point");
            std::size_t colon = point.find(':');
            if (colon == std::string::npos)
                reader.fail("an envelope point is time:level, got '" + point + "'");
            double time = reader.parseNumber(point.substr(0, colon), "envelope time");
            double level = reader.parseNumber(point.substr(colon + 1), "envelope level");
            // The first point may be at any time from 0 on; after it, each time has to be greater
            // than the one before.
            if (!layer.envPoints.empty() && time <= layer.envPoints.back().first)
                reader.fail("envelope times must increase");
            if (time < 0.0 || level < 0.0) reader.fail("envelope times and levels must not be negative");
            layer.envPoints.emplace_back(time, level);
        }
        if (layer.envPoints.size() < 2) reader.fail("env needs at least two time:level points");
    } else if (key == "vibrato") {
        layer.vibratoRate = reader.positive("vibrato rate");
        layer.vibratoCents = reader.nonNegative("vibrato depth in cents");
        // The delay is optional; without it the layer keeps the value it has.
        if (reader.accept("delay")) layer.vibratoDelay = reader.nonNegative("vibrato delay");
    } else if (key == "wander") {
        layer.wanderRate = reader.positive("wander rate");
        layer.wanderCents = reader.nonNegative("wander depth in cents");
    } else if (key == "tremolo") {
        layer.tremoloRate = reader.positive("tremolo rate");
        layer.tremoloDepth = reader.number("tremolo depth", 0.0, 1.0);
    } else if (key == "flutter") {
        layer.flutterRate = reader.positive("flutter rate");
        layer.flutterDepth = reader.number("flutter depth", 0.0, 1.0);
    } else if (key == "lowpass" || key == "highpass" || key == "bandpass") {
        // The frequency, with its sweep or path, is read while the filter is being built, so the
        // options that follow it are next in line: "lowpass 800 -> 200 in 1 q 2". Without "q", a
        // bandpass gets 1.0 and the other two 0.7071.
        FilterSpec filter{key == "lowpass"    ? FilterType::Lowpass
                          : key == "highpass" ? FilterType::Highpass
                                              : FilterType::Bandpass,
                          parseParam(reader), key == "bandpass" ? 1.0 : 0.7071};
        parseOptions(reader, [&](const std::string& option) {
            if (option != "q") return false;
            filter.q = reader.number("q", 0.1, 100.0);
            return true;
        });
        // Filters add up in the order of their lines, unlike env and bands, where a new line
        // replaces the old one. The copy is made after the options so that it holds the final q.
        layer.filters.push_back(filter);
    } else if (key == "bands") {
        layer.bands.clear();
        while (!reader.done()) {
            std::string text = reader.next("band");
            std::size_t first = text.find(':');
            std::size_t second = text.find(':', first == std::string::npos ? 0 : first + 1);
            if (first == std::string::npos || second == std::string::npos)
                reader.fail("a band is frequency:q:gain, got '" + text + "'");
            // The frequency may be a note name or "note*R" as well as Hz, while q and gain have to
            // be plain numbers.
            Band band{parseFrequency(reader, text.substr(0, first)),
                      reader.parseNumber(text.substr(first + 1, second - first - 1), "band q"),
                      reader.parseNumber(text.substr(second + 1), "band gain")};
            if (band.q < 0.1 || band.q > 100.0) reader.fail("band q must be between 0.1 and 100");
            layer.bands.push_back(band);
        }
        if (layer.bands.empty()) reader.fail("bands needs at least one frequency:q:gain");
    } else if (key == "drive") {
        layer.driveDb = reader.number("drive in dB", 0.0, 48.0);
    } else if (key == "gain") {
        layer.gainDb = reader.number("gain in dB", -120.0, 48.0);
    } else if (key == "pan") {
        layer.pan = reader.number("pan", -1.0, 1.0);
    } else if (key == "send") {
        layer.send = reader.number("reverb send", 0.0, 4.0);
    } else if (key == "repeat") {
        // Read as a double like other numbers. The range test comes first and keeps the conversion
        // to int below within bounds.
        double count = reader.number("repeat count", 1.0, 10000.0);
        if (count != std::floor(count)) reader.fail("repeat count must be a whole number");
        layer.repeat = static_cast<int>(count);
        if (!reader.accept("every")) reader.fail("repeat N needs 'every T'");
        layer.every = reader.nonNegative("repeat interval");
        parseOptions(reader, [&](const std::string& option) {
            if (option == "jitter")
                layer.repeatJitter = reader.number("jitter", 0.0, 1.0);
            else if (option == "detune")
                layer.detuneCents = reader.nonNegative("detune in cents");
            else if (option == "vary")
                layer.varyDb = reader.nonNegative("vary in dB");
            else if (option == "accel")
                layer.accel = reader.positive("accel");
            else if (option == "climb")
                layer.climbCents = reader.number("climb in cents", -2400.0, 2400.0);
            else
                return false;
            return true;
        });
    } else {
        // Nothing but the keyword has been looked at by now, and the caller reports it as unknown.
        return false;
    }
    // Catches surplus words after lines with a fixed number of values. Where options or points
    // were read, the line is already used up.
    reader.finish();
    return true;
}

// The steps are semitones above the root.
struct ScaleDefinition {
    const char* name;
    std::vector<int> steps;
};

// Built on the first call and kept for the whole run, so the pointer that parseClip takes to an
// entry stays valid.
const std::vector<ScaleDefinition>& scales() {
    static const std::vector<ScaleDefinition> all = {
        {"miyako", {0, 1, 5, 7, 8}},  // miyako-bushi (in): root, minor 2nd, 4th, 5th, minor 6th
        {"yo", {0, 2, 5, 7, 9}},           {"ritsu", {0, 2, 5, 7, 9}},
        {"ryukyu", {0, 4, 5, 7, 11}},      {"major", {0, 2, 4, 5, 7, 9, 11}},
        {"minor", {0, 2, 3, 5, 7, 8, 10}}, {"chromatic", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    return all;
}

// Beats as a number or a fraction ("1/2").
double parseBeats(const Reader& reader, const std::string& text) {
    // "1/2" gives 0.5. With a second slash, as in "1/2/3", the rest "2/3" is not a number and is
    // refused.
    std::size_t slash = text.find('/');
    double value = slash == std::string::npos ? reader.parseNumber(text, "beats")
                                              : reader.parseNumber(text.substr(0, slash), "beats") /
                                                    reader.parseNumber(text.substr(slash + 1), "beats");
    // A zero below the slash ends here: 1/0 is infinite and 0/0 is not a number. The condition is
    // written as a negation because a NaN fails every comparison.
    if (!(value > 0.0) || !std::isfinite(value)) reader.fail("step must be a positive number of beats");
    return value;
}

// A row of steps: "| d4 - a4 . | eb4+bb4! - - . |". Bars, when marked, must be full.
void parseRow(const Reader& reader, const Tokens& tokens, const Clip& clip, const TrackSpec& track,
              PatternSpec& pattern) {
    // A meter of 4 beats in steps of 1/2 gives 8 steps to a bar. The meter and step are those read
    // so far, so changing either one further down does not check this row again.
    double stepsPerBar = clip.meter / track.step;
    int inBar = 0;
    bool barOpen = false;
    // Used for every "|". The first one only opens a bar, as no steps have to be counted before
    // it. Two bars in a row are an error, since the empty bar between them has 0 steps.
    auto closeBar = [&]() {
        // A tolerance is needed because a step such as 1/3 has no exact binary value. Where the
        // bar is not a whole number of steps, as with 4 beats in steps of 3/4, no count can match
        // and every bar is refused.
        if (barOpen && std::abs(inBar - stepsPerBar) > 1e-9) {
            std::ostringstream out;
            out << "bar has " << inBar << " steps; a bar of " << clip.meter << " beats in steps of "
                << track.step << " beats has " << stepsPerBar;
            reader.fail(out.str());
        }
        inBar = 0;
        barOpen = true;
    };
    for (const std::string& token : tokens) {
        if (token == "|") {
            closeBar();
            continue;
        }
        Step step;
        step.line = reader.line;
        if (token == ".") {
            step.kind = Step::Kind::Rest;
        } else if (token == "-") {
            step.kind = Step::Kind::Tie;
        } else {
            step.kind = Step::Kind::Notes;
            std::string notes = token;
            // The marks stand at the end of the token and apply to the whole chord. They multiply:
            // "d4!!" has 1.4 * 1.4 = 1.96 times the velocity. A mark in the middle, as in
            // "d4!+a4", stays in the name and is refused as a note.
            while (!notes.empty() && (notes.back() == '!' || notes.back() == '?')) {
                step.velocity *= notes.back() == '!' ? 1.4 : 0.5;
                notes.pop_back();
            }
            std::size_t start = 0;
            // The comparison includes the end of the text, so a trailing plus, as in "d4+", yields
            // an empty name, which is then refused.
            while (start <= notes.size()) {
                std::size_t plus = notes.find('+', start);
                std::string name =
                    notes.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                if (name == "x") {
                    // Takes the place of a pitch and skips the scale check, so hits can be written
                    // whatever scale the clip has.
                    step.notesHz.push_back(440.0);  // a hit of an unpitched instrument
                } else {
                    auto midi = noteNumber(name);
                    if (!midi)
                        reader.fail("expected a note (like d4, eb4, c#5), x, '.', '-' or '|', got '" + token +
                                    "'");
                    // An empty scale allows every note. Otherwise only the pitch class counts: eb4
                    // is 63, and 63 % 12 = 3 has to be in the list, in whichever octave the note
                    // lies.
                    if (!clip.scale.empty()) {
                        int pitchClass = ((*midi % 12) + 12) % 12;
                        bool inScale = false;
                        for (int allowed : clip.scale) inScale = inScale || allowed == pitchClass;
                        if (!inScale) reader.fail("note '" + name + "' is not in the scale");
                    }
                    step.notesHz.push_back(midiToHz(*midi));
                }
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        }
        pattern.steps.push_back(step);
        ++inBar;
    }
    // The closing "|" may be left out; the last bar is still counted. After a closing "|" no steps
    // are pending and there is nothing to check.
    if (barOpen && inBar > 0) closeBar();
}

Tokens tokenize(const std::string& line) {
    Tokens tokens;
    // A comment starts at a '#' that begins a word, so that sharps (c#5) stay notes.
    std::size_t comment = 0;
    // In "c#5 # high" the first '#' follows a letter and is skipped, while the second follows a
    // space and cuts the line. When there is none, comment ends up as npos and substr keeps the
    // whole line.
    while ((comment = line.find('#', comment)) != std::string::npos && comment > 0 &&
           !std::isspace(static_cast<unsigned char>(line[comment - 1])))
        ++comment;
    std::string text = line.substr(0, comment);
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        // "|d4" and "d4|" read as "|" "d4" so rows may be written without spaces at the bars.
        std::size_t start = 0;
        // Goes one past the last character so that the word after the last bar is stored as well:
        // "|d4" gives "|" at i = 0 and "d4" at i = 3. The test i > start keeps empty words out.
        for (std::size_t i = 0; i <= token.size(); ++i) {
            if (i == token.size() || token[i] == '|') {
                if (i > start) tokens.push_back(token.substr(start, i - start));
                if (i < token.size()) tokens.emplace_back("|");
                start = i + 1;
            }
        }
    }
    return tokens;
}

}  // namespace

std::optional<double> noteFrequency(const std::string& name) {
    auto midi = noteNumber(name);
    if (!midi) return std::nullopt;
    return midiToHz(*midi);
}

// Throws a DescriptionError at the first fault, so a Clip is returned only for a text that passed
// every check here. The pointers below aim into vectors of the clip that may move when they grow,
// so each is set anew whenever its vector gets an element.
Clip parseClip(const std::string& text) {
    Clip clip;
    enum class Context { Top, Layer, Instrument, Track };
    Context context = Context::Top;
    LayerSpec* layer = nullptr;
    bool layerInInstrument = false;  // an instrument's layers run on until the next instrument or track
    TrackSpec* track = nullptr;
    PatternSpec* pattern = nullptr;

    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Counts blank and comment lines too, so the number in an error matches the line in the
        // text.
        ++lineNumber;
        Tokens tokens = tokenize(line);
        if (tokens.empty()) continue;
        // The reader gets its own copy of the tokens; key and parseRow go on using the local ones.
        Reader reader(tokens, lineNumber);
        const std::string& key = tokens[0];

        // Rows come before the keywords, as their words are notes. Several rows under one pattern
        // add their steps to it one after another, with the bars of each row counted on their own.
        if (key == "|") {
            if (context != Context::Track || !pattern)
                reader.fail("a row of notes belongs under 'pattern NAME'");
            parseRow(reader, tokens, clip, *track, *pattern);
            continue;
        }
        if (key == "layer") {
            reader.finish();
            // The newest instrument is the right owner: a new instrument resets the context. A
            // clip's own layers therefore have to stand before the first instrument or track.
            if (context == Context::Instrument || (context == Context::Layer && layerInInstrument)) {
                clip.instruments.back().layers.emplace_back();
                layer = &clip.instruments.back().layers.back();
                layerInInstrument = true;
            } else {
                if (context == Context::Track)
                    reader.fail("a track has no layers; give them to its instrument");
                clip.layers.emplace_back();
                layer = &clip.layers.back();
                layerInInstrument = false;
            }
            layer->line = lineNumber;
            context = Context::Layer;
            continue;
        }
        if (key == "instrument") {
            std::string name = reader.next("instrument name");
            reader.finish();
            for (const auto& other : clip.instruments)
                if (other.name == name) reader.fail("instrument '" + name + "' is already defined");
            // Stored without layers at first; the lines below fill it in, and the check at the end
            // refuses an instrument that got none.
            clip.instruments.push_back({name, lineNumber, {}});
            context = Context::Instrument;
            layer = nullptr;
            continue;
        }
        if (key == "track") {
            TrackSpec described;
            described.name = reader.next("track name");
            // Only the name is kept, with no look-up, so the instrument may be defined further
            // down.
            described.instrument = reader.next("instrument of the track");
            reader.finish();
            described.line = lineNumber;
            clip.tracks.push_back(described);
            track = &clip.tracks.back();
            // The old pattern belongs to the track before. Without this reset, a row placed right
            // after the new track line would be added to it.
            pattern = nullptr;
            context = Context::Track;
            layer = nullptr;
            continue;
        }

        // Settings of the whole clip, allowed anywhere.
        if (key == "length") {
            clip.length = reader.positive("length");
        } else if (key == "stereo") {
            clip.stereo = true;
        } else if (key == "loop") {
            clip.loop = true;
        } else if (key == "peak") {
            clip.peakDb = reader.number("peak in dBFS", -60.0, -0.1);
        } else if (key == "rms") {
            clip.rmsDb = reader.number("rms in dBFS", -80.0, -1.0);
        } else if (key == "limit") {
            clip.limitDb = reader.number("limit in dB", 0.0, 24.0);
        } else if (key == "tempo") {
            clip.tempo = reader.number("tempo", 10.0, 400.0);
        } else if (key == "meter") {
            double beats = reader.number("beats per bar", 1.0, 32.0);
            if (beats != std::floor(beats)) reader.fail("beats per bar must be a whole number");
            clip.meter = static_cast<int>(beats);
        } else if (key == "bars") {
            double bars = reader.number("bars", 1.0, 10000.0);
            if (bars != std::floor(bars)) reader.fail("bars must be a whole number");
            clip.bars = static_cast<int>(bars);
        } else if (key == "scale") {
            std::string name = reader.next("scale name");
            std::string root = reader.next("scale root (a note letter like d or eb)");
            // The octave is added only to reuse the note parser and drops out again in the % 12
            // below. A root written with its own octave, "d4", becomes "d44" and is refused.
            auto rootMidi = noteNumber(root + "4");
            if (!rootMidi)
                reader.fail("scale root must be a note letter like d, eb or f#, got '" + root + "'");
            const ScaleDefinition* found = nullptr;
            for (const auto& scale : scales())
                if (name == scale.name) found = &scale;
            if (!found) reader.fail("unknown scale '" + name + "'");
            clip.scale.clear();
            // "scale miyako d" starts from d4 = 62: the steps 0, 1, 5, 7 and 8 give 62, 63, 67, 69
            // and 70, stored as 2, 3, 7, 9 and 10. Rows further up have not been checked against
            // them.
            for (int step : found->steps) clip.scale.push_back((*rootMidi + step) % 12);
        } else if (key == "reverb") {
            clip.reverb.enabled = true;
            clip.reverb.size = reader.number("reverb size", 0.0, 1.0);
            clip.reverb.mix = reader.number("reverb mix", 0.0, 2.0);
            parseOptions(reader, [&](const std::string& option) {
                if (option == "damp")
                    clip.reverb.damp = reader.number("damp", 0.0, 1.0);
                else if (option == "predelay")
                    clip.reverb.predelay = reader.number("predelay", 0.0, 1.0);
                else
                    return false;
                return true;
            });
        } else if (key == "echo") {
            clip.echo.enabled = true;
            clip.echo.time = reader.number("echo time", 0.001, 4.0);
            clip.echo.feedback = reader.number("echo feedback", 0.0, 0.95);
            clip.echo.mix = reader.number("echo mix", 0.0, 2.0);
        } else if (key == "seed") {
            clip.seed = static_cast<std::uint64_t>(reader.number("seed", 0.0, 4294967295.0));
        } else if (context == Context::Layer) {
            // parseLayerLine has already called finish() for a line it knows, hence the continue.
            if (!parseLayerLine(reader, *layer)) reader.fail("unknown keyword '" + key + "' in a layer");
            continue;
        } else if (context == Context::Track) {
            if (key == "step") {
                // Rows are measured in steps when they are read, so a step that changed after a
                // pattern would leave its bars checked against the wrong length.
                track->step = parseBeats(reader, reader.next("beats per step"));
                if (!track->patterns.empty()) reader.fail("set 'step' before the track's patterns");
            } else if (key == "gain") {
                track->gainDb = reader.number("gain in dB", -120.0, 48.0);
            } else if (key == "pan") {
                track->pan = reader.number("pan", -1.0, 1.0);
            } else if (key == "send") {
                track->send = reader.number("reverb send", 0.0, 4.0);
            } else if (key == "humanize") {
                track->humanize = reader.number("humanize in seconds", 0.0, 0.1);
            } else if (key == "legato") {
                track->legato = reader.number("legato", 0.05, 1.0);
            } else if (key == "pattern") {
                std::string name = reader.next("pattern name");
                // Names have to be unique only within their track; two tracks may both have a
                // pattern "a".
                for (const auto& other : track->patterns)
                    if (other.name == name) reader.fail("pattern '" + name + "' is already in this track");
                track->patterns.push_back({name, lineNumber, {}});
                pattern = &track->patterns.back();
            } else if (key == "play") {
                track->playLine = lineNumber;
                // A later play line replaces an earlier one. "a*2 b" is stored written out as a,
                // a, b.
                track->play.clear();
                while (!reader.done()) {
                    std::string item = reader.next("pattern name");
                    int times = 1;
                    if (std::size_t star = item.find('*'); star != std::string::npos) {
                        times = static_cast<int>(reader.parseNumber(item.substr(star + 1), "repeat count"));
                        if (times < 1) reader.fail("a pattern repeat count must be at least 1");
                        item = item.substr(0, star);
                    }
                    for (int i = 0; i < times; ++i) track->play.push_back(item);
                }
                if (track->play.empty()) reader.fail("play needs pattern names");
            } else {
                reader.fail("unknown keyword '" + key + "' in a track");
            }
        } else if (context == Context::Instrument) {
            reader.fail("an instrument's properties belong to its layers; start one with 'layer'");
        } else {
            reader.fail("unknown keyword '" + key + "' (or a layer property before any 'layer')");
        }
        // Reached by the clip's settings and the track's properties; the other branches have
        // finished their line or thrown.
        reader.finish();
    }
    // Only the end of the text shows that something was left out, so these two checks run last and
    // report the line where the instrument or track was declared.
    for (const auto& instrument : clip.instruments)
        if (instrument.layers.empty())
            throw DescriptionError(instrument.line, "instrument '" + instrument.name + "' has no layers");
    for (const auto& described : clip.tracks)
        if (described.play.empty())
            throw DescriptionError(described.line, "track '" + described.name + "' has no 'play' line");
    return clip;
}

}  // namespace synth
