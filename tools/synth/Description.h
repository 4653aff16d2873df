#pragma once
// What a clip description (.synth) says, as parsed; no sound is made here.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace synth {

// A mistake in a description, with the line it is on (0 when it belongs to the whole file).
class DescriptionError : public std::runtime_error {
  public:
    DescriptionError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

// A number; a per-note number is a multiple of the frequency of the note being played.
struct Value {
    double number = 0.0;
    bool perNote = false;
    double resolve(double noteHz) const { return perNote ? number * noteHz : number; }
};

// A quantity over a layer's life: one point is a constant, more are a sweep or path between them.
// A point time below zero stands for "the layer's end".
struct ParamSpec {
    struct Point {
        double time;
        Value value;
    };
    std::vector<Point> points;
    bool exponential = true;
};

enum class Source { None, Sine, Triangle, Square, Saw, Noise, Pluck, Fm, Partials, Impulses };
enum class NoiseColour { White, Pink, Brown };
enum class FilterType { Lowpass, Highpass, Bandpass };

struct FilterSpec {
    FilterType type;
    ParamSpec cutoff;
    double q;
};

// One resonance of a parallel bank; frequencies may be per note.
struct Band {
    Value freq;
    double q;
    double gain;
};

struct Partial {
    double ratio;
    double amp;
    double decay;  // seconds to fall by 60 dB
};

struct LayerSpec {
    int line = 0;
    double at = 0.0;
    std::optional<double> dur;

    Source source = Source::None;
    ParamSpec freq;  // pitch; for impulses, their rate per second
    NoiseColour colour = NoiseColour::White;
    double width = 0.5;
    double bright = 0.5, pluckDecay = 2.0, pick = 0.0;
    double fmRatio = 1.0, fmIndex = 1.0;
    std::optional<double> fmIndexDecay;
    std::vector<Partial> partials;
    double jitter = 0.0, vary = 0.0;

    double attack = 0.001, hold = 0.0;
    std::optional<double> decay;
    double sustain = 0.0;
    std::optional<double> release;
    std::vector<std::pair<double, double>> envPoints;

    double vibratoRate = 0.0, vibratoCents = 0.0, vibratoDelay = 0.0;
    double wanderRate = 0.0, wanderCents = 0.0;
    double tremoloRate = 0.0, tremoloDepth = 0.0;
    double flutterRate = 0.0, flutterDepth = 0.0;
    std::vector<FilterSpec> filters;
    std::vector<Band> bands;  // after the filters: band-passes side by side, summed
    double driveDb = 0.0;
    double gainDb = 0.0, pan = 0.0, send = 1.0;

    int repeat = 1;
    double every = 0.0, repeatJitter = 0.0, detuneCents = 0.0, varyDb = 0.0, accel = 1.0, climbCents = 0.0;
};

struct InstrumentSpec {
    std::string name;
    int line = 0;
    std::vector<LayerSpec> layers;
};

// One step of a pattern: a rest, a tie that holds the previous note on, or notes (a chord) to start.
struct Step {
    enum class Kind { Rest, Tie, Notes };
    Kind kind = Kind::Rest;
    std::vector<double> notesHz;
    double velocity = 1.0;
    int line = 0;
};

struct PatternSpec {
    std::string name;
    int line = 0;
    std::vector<Step> steps;
};

struct TrackSpec {
    std::string name;
    std::string instrument;
    int line = 0;
    double step = 0.5;  // beats per step
    double gainDb = 0.0, pan = 0.0, send = 1.0, humanize = 0.0, legato = 1.0;
    std::vector<PatternSpec> patterns;
    std::vector<std::string> play;
    int playLine = 0;
};

struct ReverbSpec {
    bool enabled = false;
    double size = 0.5, mix = 0.2, damp = 0.5, predelay = 0.0;
};

struct EchoSpec {
    bool enabled = false;
    double time = 0.25, feedback = 0.3, mix = 0.3;
};

struct Clip {
    bool stereo = false;
    bool loop = false;
    std::optional<double> length;
    std::optional<double> peakDb, rmsDb;
    double limitDb = 0.0;  // how far the limiter pulls the loudest peaks down before normalising
    double tempo = 120.0;
    int meter = 4;
    std::optional<int> bars;
    std::vector<int> scale;  // allowed pitch classes (0 = C); empty allows all
    ReverbSpec reverb;
    EchoSpec echo;
    std::uint64_t seed = 0;
    std::vector<LayerSpec> layers;
    std::vector<InstrumentSpec> instruments;
    std::vector<TrackSpec> tracks;
};

// Parses a description; throws DescriptionError naming the line of the first mistake.
Clip parseClip(const std::string& text);

// Frequency of a note name such as "a4", "eb3" or "c#5"; nullopt when the text is not one.
std::optional<double> noteFrequency(const std::string& name);

}  // namespace synth
