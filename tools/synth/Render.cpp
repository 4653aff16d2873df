/*
 * Turns a parsed clip into normalised 16-bit samples. Free layers and track notes both pass
 * through placeLayer, which renders each copy in mono and adds it to a shared mixer holding dry
 * channels and a reverb send. The mix is then lengthened for the tails and goes through echo,
 * reverb, DC removal, loop folding or trimming, limiting and level setting, in that order, because
 * each stage works on what the one before left. Random streams derive from the one seed, so the
 * same clip and seed repeat the same result. Descriptions that cannot be played raise
 * DescriptionError.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "Dsp.h"

namespace synth {

namespace {

// Envelopes are cut where they have fallen by 70 dB: inaudible under anything else playing.
constexpr double kTailFactor = 70.0 / 60.0;
// Seconds; a note whose layer names no release still fades over this time instead of stopping with
// a click.
constexpr double kDefaultRelease = 0.01;

bool usesNote(const ParamSpec& param) {
    for (const auto& point : param.points)
        if (point.value.perNote) return true;
    return false;
}

// Checks the pitch, the filter cutoffs and the bands, which are the values resolved against a
// note's frequency. renderClip uses it to refuse such values in free layers, where no note is
// playing.
bool usesNote(const LayerSpec& layer) {
    if (usesNote(layer.freq)) return true;
    for (const auto& filter : layer.filters)
        if (usesNote(filter.cutoff)) return true;
    for (const auto& band : layer.bands)
        if (band.freq.perNote) return true;
    return false;
}

// Takes the earliest of the moments at which something silences the layer, in seconds from its own
// start. With no attack or hold, a decay of 0.6 s ends at 0.7 s, because the cut comes at 70 dB
// and the decay is measured to 60.
double layerEnd(const LayerSpec& layer, std::optional<double> gate) {
    double end = std::numeric_limits<double>::infinity();
    if (gate) end = *gate + layer.release.value_or(kDefaultRelease) * kTailFactor;
    // A decay ends the layer only when it heads for exactly 0; with any other sustain the level
    // stays up until the gate or another limit.
    if (layer.decay && layer.sustain == 0.0)
        end = std::min(end, layer.attack + layer.hold + *layer.decay * kTailFactor);
    if (!layer.envPoints.empty() && layer.envPoints.back().second == 0.0)
        end = std::min(end, layer.envPoints.back().first);
    if (layer.source == Source::Pluck) end = std::min(end, layer.attack + layer.pluckDecay * kTailFactor);
    if (layer.source == Source::Partials) {
        double longest = 0.0;
        for (const auto& partial : layer.partials) longest = std::max(longest, partial.decay);
        end = std::min(end, layer.attack + longest * kTailFactor);
    }
    // The end sets the size of the sample buffer, so an endless layer has to be refused here.
    if (!std::isfinite(end))
        throw DescriptionError(layer.line,
                               "layer never ends: give it 'dur', 'decay' or an 'env' ending at 0");
    return end;
}

// Amplitude envelope before modulation: attack, hold, decay towards sustain, release after the gate.
class Envelope {
  public:
    Envelope(const LayerSpec& layer, std::optional<double> gate)
        : layer(layer), gate(gate), release(layer.release.value_or(kDefaultRelease)) {
        // The release starts from the level reached at the gate, not from full level, so a note
        // let go early does not jump. With an attack of 0.1 s and a gate at 0.05 s it fades from
        // 0.5.
        if (gate) gateLevel = shaped(*gate);
    }

    double at(double t) const {
        if (gate && t > *gate) return gateLevel * std::exp(-kDecay60 * (t - *gate) / release);
        return shaped(t);
    }

  private:
    // The attack is a straight rise from 0 to 1, the decay an exponential fall towards sustain.
    // Without a decay the level stays at 1 after the attack. Drawn envelope points multiply this
    // shape rather than replace it.
    double shaped(double t) const {
        double level = 1.0;
        if (layer.attack > 0.0 && t < layer.attack) level = t / layer.attack;
        double sinceHold = t - layer.attack - layer.hold;
        if (layer.decay && sinceHold > 0.0)
            level = layer.sustain + (1.0 - layer.sustain) * std::exp(-kDecay60 * sinceHold / *layer.decay);
        if (!layer.envPoints.empty()) level *= points(t);
        return level;
    }

    // Needs at least one point; the caller checks. Between points the value runs in a straight
    // line, so (0, 0) and (0.2, 1) give 0.25 at 0.05 s. Two points at the same time make a jump:
    // the strict comparison never selects the empty stretch, so nothing is divided by zero.
    double points(double t) const {
        const auto& env = layer.envPoints;
        if (t <= env.front().first) return env.front().second;
        for (std::size_t i = 1; i < env.size(); ++i) {
            if (t < env[i].first) {
                double x = (t - env[i - 1].first) / (env[i].first - env[i - 1].first);
                return env[i - 1].second + (env[i].second - env[i - 1].second) * x;
            }
        }
        return env.back().second;
    }

    // Held by reference, so the layer must outlive the envelope.
    const LayerSpec& layer;
    std::optional<double> gate;
    double release;
    double gateLevel = 0.0;
};

// Correction that rounds off a jump of height 2 at phase 0 over one sample on either side, to
// reduce aliasing. It nears +1 just before the wrap and is -1 at phase 0. dt is the phase step per
// sample and must not exceed 0.5, or the two ranges would overlap.
double polyBlep(double phase, double dt) {
    if (phase < dt) {
        double x = phase / dt;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - dt) {
        double x = (phase - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double wrapPhase(double phase) {
    return phase - std::floor(phase);
}

// Cubic (Hermite) read between samples of a circular buffer whose size is a power of two.
double readFractional(const std::vector<double>& buffer, double position) {
    // Masking replaces the modulo only because the size is a power of two. It also brings i - 1
    // back to the last element when i is 0 and the unsigned subtraction wraps.
    std::size_t mask = buffer.size() - 1;
    double whole = std::floor(position);
    double x = position - whole;
    std::size_t i = static_cast<std::size_t>(static_cast<long long>(whole) & static_cast<long long>(mask));
    double ym1 = buffer[(i - 1) & mask], y0 = buffer[i], y1 = buffer[(i + 1) & mask],
           y2 = buffer[(i + 2) & mask];
    double c1 = 0.5 * (y1 - ym1);
    double c2 = ym1 - 2.5 * y0 + 2.0 * y1 - 0.5 * y2;
    double c3 = 0.5 * (y2 - ym1) + 1.5 * (y0 - y1);
    return ((c3 * x + c2) * x + c1) * x + y0;
}

// One sounding of a layer: a note of an instrument, or one copy of an effect's layer.
std::vector<float> renderLayer(const LayerSpec& layer, double noteHz, std::optional<double> gate,
                               double freqScale, std::uint64_t seed) {
    if (layer.source == Source::None)
        throw DescriptionError(layer.line,
                               "layer has no source (sine, triangle, square, saw, noise, pluck, fm, "
                               "partials or impulses)");
    const double end = layerEnd(layer, gate);
    // Rounded up plus one, so that the end itself has a sample: 0.5 s gives 22051.
    const std::size_t count = static_cast<std::size_t>(std::ceil(end * kSampleRate)) + 1;
    std::vector<float> out(count);
    const double dt = 1.0 / kSampleRate;

    // freqScale multiplies the pitch here and the filter cutoffs and band frequencies further
    // down, so a detuned or climbing repeat shifts as a whole.
    Param freq(layer.freq, noteHz, end, freqScale);
    // Each random source gets its own child seed, so drawing more from one does not change the
    // others.
    SmoothRandom wander(mixSeed(seed, 1), layer.wanderRate);
    Rng rng(mixSeed(seed, 2));
    NoiseSource noise(mixSeed(seed, 3), layer.colour);
    // Pitch in Hz at time t, with vibrato and wander added in cents (1200 to the octave). Each
    // call moves the wander on by one step, so the oscillator loops call it once per sample and
    // keep the result.
    auto pitchAt = [&](double t) {
        double cents = 0.0;
        if (layer.vibratoCents > 0.0 && t > layer.vibratoDelay) {
            double fadeIn = std::min(1.0, (t - layer.vibratoDelay) / 0.3);  // vibrato grows in, as played
            cents += layer.vibratoCents * fadeIn * std::sin(2.0 * kPi * layer.vibratoRate * t);
        }
        if (layer.wanderCents > 0.0) cents += layer.wanderCents * wander.next();
        double hz = freq.at(t);
        return cents == 0.0 ? hz : hz * std::pow(2.0, cents / 1200.0);
    };

    switch (layer.source) {
        case Source::Sine:
        case Source::Triangle:
        case Source::Square:
        case Source::Saw: {
            // The phase is accumulated instead of computed from the time, so a changing pitch
            // bends the wave without breaking it.
            double phase = 0.0;
            for (std::size_t i = 0; i < count; ++i) {
                // Half a cycle per sample is the highest pitch the sample rate can carry, and also
                // the largest step polyBlep accepts.
                double step = std::min(pitchAt(i * dt) * dt, 0.5);
                double value = 0.0;
                if (layer.source == Source::Sine) {
                    value = std::sin(2.0 * kPi * phase);
                } else if (layer.source == Source::Triangle) {
                    // The quarter-cycle shift makes the triangle start at 0 and rise, as the sine
                    // does. It has no jumps, so it needs no polyBlep.
                    value = 1.0 - 4.0 * std::abs(wrapPhase(phase + 0.25) - 0.5);
                } else if (layer.source == Source::Saw) {
                    // The saw drops at the wrap, hence the minus: at phase 0 the raw -1 becomes 0,
                    // the middle of the jump.
                    value = 2.0 * phase - 1.0 - polyBlep(phase, step);
                } else {
                    value = phase < layer.width ? 1.0 : -1.0;
                    // The pulse rises at phase 0 and falls at width. The second correction is
                    // shifted so that its zero lies on the falling edge, and subtracted because
                    // that edge goes down.
                    value += polyBlep(phase, step) - polyBlep(wrapPhase(phase + 1.0 - layer.width), step);
                }
                out[i] = static_cast<float>(value);
                phase = wrapPhase(phase + step);
            }
            break;
        }
        case Source::Noise:
            for (auto& sample : out) sample = static_cast<float>(noise.next());
            break;
        case Source::Fm: {
            double carrier = 0.0, modulator = 0.0;
            for (std::size_t i = 0; i < count; ++i) {
                double t = i * dt;
                double hz = pitchAt(t);
                double index = layer.fmIndex;
                // The index falls on its own clock, apart from the amplitude envelope, so a sound
                // can start rich in overtones and settle towards a plain sine.
                if (layer.fmIndexDecay) index *= std::exp(-kDecay60 * t / *layer.fmIndexDecay);
                out[i] = static_cast<float>(
                    std::sin(2.0 * kPi * carrier + index * std::sin(2.0 * kPi * modulator)));
                carrier = wrapPhase(carrier + hz * dt);
                modulator = wrapPhase(modulator + hz * layer.fmRatio * dt);
            }
            break;
        }
        case Source::Partials: {
            std::vector<double> phases(layer.partials.size());
            for (auto& phase : phases) phase = rng.uniform() * 0.1;  // unaligned, yet starting near zero
            double total = 0.0;
            for (const auto& partial : layer.partials) total += std::abs(partial.amp);
            std::vector<double> level(layer.partials.size()), fall(layer.partials.size());
            for (std::size_t p = 0; p < layer.partials.size(); ++p) {
                // Dividing by the sum of the absolute amplitudes keeps the combined partials
                // within -1 to 1: amplitudes 1, 0.5 and 0.5 become 0.5, 0.25 and 0.25.
                level[p] = layer.partials[p].amp / total;
                // Factor per sample that adds up to a 60 dB fall after the partial's decay time;
                // multiplying by it saves an exponential per partial and sample.
                fall[p] = std::exp(-kDecay60 * dt / layer.partials[p].decay);
            }
            for (std::size_t i = 0; i < count; ++i) {
                double hz = pitchAt(i * dt);
                double value = 0.0;
                for (std::size_t p = 0; p < phases.size(); ++p) {
                    double partialHz = hz * layer.partials[p].ratio;
                    // A partial near or above half the sample rate would fold back as a false
                    // tone, so it is left out. Its phase and level still advance, so it comes back
                    // in the right state if the pitch drops.
                    if (partialHz < 0.49 * kSampleRate) value += level[p] * std::sin(2.0 * kPi * phases[p]);
                    phases[p] = wrapPhase(phases[p] + partialHz * dt);
                    level[p] *= fall[p];
                }
                out[i] = static_cast<float>(value);
            }
            break;
        }
        case Source::Impulses: {
            // With no jitter the first impulse falls on the first sample; otherwise it is late by
            // a random part of a period. The 1e-3 floor keeps a rate of 0 from dividing by zero.
            double untilNext = layer.jitter * rng.uniform() / std::max(freq.at(0.0), 1e-3);
            for (std::size_t i = 0; i < count; ++i) {
                untilNext -= dt;
                if (untilNext <= 0.0) {
                    double rate = std::max(pitchAt(i * dt), 1e-3);
                    // As loud on average as white noise, whatever the rate, so layers mix alike.
                    out[i] = static_cast<float>((1.0 - layer.vary * rng.uniform()) *
                                                std::sqrt(kSampleRate / (3.0 * rate)));
                    // Adding to the remainder instead of overwriting it keeps the average rate
                    // exact between samples. At 10 per second and jitter 0.5 the gaps run from
                    // 0.05 to 0.15 s, and never below one sample.
                    untilNext += std::max(dt, (1.0 + layer.jitter * rng.bipolar()) / rate);
                }
            }
            break;
        }
        case Source::Pluck: {
            // Karplus-Strong: a burst of noise circulating in a delay line one period long, losing a
            // little of its top on every pass. Reading the line between samples keeps it in tune and
            // lets the pitch bend while it rings.
            const double damping = 0.5 - 0.4 * layer.bright;  // weight of the older sample in the loop
            // The lowest pitch needs the longest delay. At 110 Hz a period is 400 whole samples,
            // plus 8 for the interpolation, so the line becomes 512 long; readFractional relies on
            // the power of two.
            double lowest = std::max(freq.minimum(), 20.0);
            std::size_t size = 1;
            while (size < static_cast<std::size_t>(kSampleRate / lowest) + 8) size <<= 1;
            std::vector<double> line(size, 0.0);
            const std::size_t burst = static_cast<std::size_t>(std::round(kSampleRate / freq.at(0.0)));
            std::vector<double> excitation(burst);
            // A low-pass softens the burst for dull strings; at bright 1 the noise passes
            // unchanged. The mean is taken out below because the loop's averaging does not damp a
            // constant offset, which would ring on longest.
            double smooth = 0.0, mean = 0.0, cut = 0.15 + 0.85 * layer.bright;
            for (auto& sample : excitation) {
                smooth += cut * (noise.next() - smooth);
                sample = smooth;
                mean += smooth / burst;
            }
            // A delayed copy of the burst is subtracted from it, which thins out some harmonics as
            // the place of plucking does on a string. An offset of 0 leaves the burst whole.
            std::size_t pickOffset = static_cast<std::size_t>(layer.pick * burst);
            std::vector<double> picked(burst);
            for (std::size_t i = 0; i < burst; ++i)
                picked[i] = excitation[i] - mean -
                            (pickOffset > 0 && i >= pickOffset ? excitation[i - pickOffset] - mean : 0.0);
            double previous = 0.0;
            std::size_t write = 0;
            for (std::size_t i = 0; i < count; ++i) {
                double hz = pitchAt(i * dt);
                // Averaging two neighbouring samples in the loop delays the signal by about
                // `damping` samples, so the read delay is shortened by that much to stay in tune.
                double delay = std::max(kSampleRate / hz - damping, 2.0);
                // Gain per pass that leaves a thousandth after pluckDecay seconds. At 100 Hz and 2
                // s there are 200 passes, so each keeps about 0.966.
                double loss = std::pow(0.001, 1.0 / (hz * layer.pluckDecay));
                // Adding the size keeps the position positive before it is masked: write 0 and
                // delay 100 in a line of 512 read at 412.
                double read = readFractional(line, static_cast<double>(write) + size - delay);
                double value = loss * ((1.0 - damping) * read + damping * previous);
                previous = read;
                // The burst feeds the line during the first period only; after that the loop lives
                // on what it holds.
                if (i < burst) value += picked[i];
                line[write] = value;
                write = (write + 1) & (size - 1);
                out[i] = static_cast<float>(value);
            }
            break;
        }
        case Source::None:
            break;
    }

    // The filters run in series, each working on the output of the one before.
    for (const auto& described : layer.filters) {
        Param cutoff(described.cutoff, noteHz, end, freqScale);
        Svf filter;
        filter.set(described.type, cutoff.at(0.0), described.q);
        bool moving = !cutoff.constant();
        for (std::size_t i = 0; i < count; ++i) {
            // The coefficients need a tangent, so a moving cutoff is updated every 8 samples,
            // about 0.18 ms, instead of at each one.
            if (moving && (i & 7) == 0) filter.set(described.type, cutoff.at(i * dt), described.q);
            out[i] = static_cast<float>(filter.process(out[i]));
        }
    }

    if (!layer.bands.empty()) {
        // Every band reads this copy. Filtering `out` in place would feed one band into the next
        // instead of putting them side by side.
        std::vector<float> dry = out;
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& band : layer.bands) {
            Svf filter;
            filter.set(FilterType::Bandpass, band.freq.resolve(noteHz) * freqScale, band.q);
            for (std::size_t i = 0; i < count; ++i)
                out[i] += static_cast<float>(band.gain * filter.process(dry[i]));
        }
    }

    if (layer.driveDb > 0.0) {
        // Dividing by tanh(drive) keeps an input of 1 at 1 while quieter parts come up: at 6 dB,
        // 0.5 becomes about 0.79.
        double drive = dbToGain(layer.driveDb), norm = 1.0 / std::tanh(drive);
        for (auto& sample : out) sample = static_cast<float>(std::tanh(drive * sample) * norm);
    }

    // The envelope comes after the filters and the drive, so the distortion stays the same as a
    // note fades, and the filters' ringing is shaped along with the rest.
    Envelope envelope(layer, gate);
    SmoothRandom flutter(mixSeed(seed, 4), layer.flutterRate);
    const double gain = dbToGain(layer.gainDb);
    for (std::size_t i = 0; i < count; ++i) {
        double t = i * dt;
        double amp = envelope.at(t) * gain;
        // Starts at full level and only dips: a depth of 0.4 swings between 1 and 0.6. Flutter
        // below covers the same kind of range at random.
        if (layer.tremoloDepth > 0.0)
            amp *= 1.0 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(2.0 * kPi * layer.tremoloRate * t));
        if (layer.flutterDepth > 0.0) amp *= 1.0 - layer.flutterDepth * (0.5 + 0.5 * flutter.next());
        out[i] = static_cast<float>(out[i] * amp);
    }
    return out;
}

// Dry channels and the reverb send, growing as sounds are placed.
class Mixer {
  public:
    explicit Mixer(bool stereo) : stereo(stereo) {}

    void add(const std::vector<float>& sound, double start, double gain, double pan, double send) {
        std::size_t offset = static_cast<std::size_t>(std::llround(std::max(start, 0.0) * kSampleRate));
        reserve(offset + sound.size());
        // Left and right gains are the cosine and sine of one angle, so their squares add up to 1:
        // the centre gives 0.707 each, and -1 gives left only. In mono the pan has no effect.
        double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;  // equal power
        float left = static_cast<float>(gain * (stereo ? std::cos(angle) : 1.0));
        float right = static_cast<float>(gain * std::sin(angle));
        float wet = static_cast<float>(gain * send);
        for (std::size_t i = 0; i < sound.size(); ++i) {
            dry[0][offset + i] += sound[i] * left;
            if (stereo) dry[1][offset + i] += sound[i] * right;
            sends[offset + i] += sound[i] * wet;
        }
    }

    // Only ever grows, filling with zeros, and keeps both dry channels and the send equally long;
    // size() relies on that.
    void reserve(std::size_t size) {
        if (size <= sends.size()) return;
        for (auto& channel : dry) channel.resize(size);
        sends.resize(size);
    }

    std::size_t size() const { return sends.size(); }

    bool stereo;
    std::vector<float> dry[2];
    std::vector<float> sends;
};

// What the surrounding note and track add to a layer. Gain and pan are added to the layer's own,
// send and velocity multiplied; the defaults change nothing.
struct Placement {
    double gainDb = 0.0, pan = 0.0, send = 1.0, velocity = 1.0;
};

// Hashes the settings that decide when copies sound, rounded to millionths. Detune, level
// variation and climb are left out, so layers that differ only in those still share their timing.
std::uint64_t repeatSeed(const LayerSpec& layer) {
    std::uint64_t seed = static_cast<std::uint64_t>(layer.repeat);
    for (double value : {layer.every, layer.repeatJitter, layer.accel, layer.at})
        seed = mixSeed(seed, static_cast<std::uint64_t>(std::llround(value * 1e6)));
    return seed;
}

// Places a layer and its repeats, each repeat a little different when asked. Layers with the same
// repeat line get the same timing and variation, so a clank and its noise burst stay together.
void placeLayer(const LayerSpec& layer, double noteHz, double start, std::optional<double> gate,
                const Placement& placement, std::uint64_t seed, std::uint64_t timingSeed, Mixer& mixer) {
    // Each later copy draws three numbers from this stream even if their amounts are 0. That keeps
    // layers with equal repeat seeds in step; adding or skipping a draw would separate them.
    Rng rng(mixSeed(timingSeed, repeatSeed(layer)));
    double time = start + layer.at;
    double interval = layer.every;
    for (int copy = 0; copy < layer.repeat; ++copy) {
        double scale = std::pow(2.0, layer.climbCents * copy / 1200.0), varyDb = 0.0;
        if (copy > 0) {
            time += interval * (1.0 + layer.repeatJitter * rng.bipolar());
            // Each gap is the previous one times accel: 0.2 s with accel 0.5 puts copies at 0,
            // 0.2, 0.3 and 0.35 s when there is no jitter.
            interval *= layer.accel;
            scale *= std::pow(2.0, layer.detuneCents * rng.bipolar() / 1200.0);
            varyDb = -layer.varyDb * rng.uniform();
        }
        // A layer's own dur overrides the note's gate. The copy number goes into the seed, so each
        // repeat gets fresh noise.
        std::vector<float> sound =
            renderLayer(layer, noteHz, layer.dur ? layer.dur : gate, scale, mixSeed(seed, 1000 + copy));
        mixer.add(sound, time, dbToGain(placement.gainDb + varyDb) * placement.velocity,
                  std::clamp(placement.pan + layer.pan, -1.0, 1.0), placement.send * layer.send);
    }
}

// Plays every track's notes through its instrument.
void placeTracks(const Clip& clip, std::uint64_t seed, Mixer& mixer) {
    const double beat = 60.0 / clip.tempo;
    std::uint64_t noteCount = 0;
    for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
        const TrackSpec& track = clip.tracks[t];
        const InstrumentSpec* instrument = nullptr;
        // The search does not stop at a match, so of several instruments with one name the last is
        // used. Patterns below work the same way.
        for (const auto& candidate : clip.instruments)
            if (candidate.name == track.instrument) instrument = &candidate;
        if (!instrument) throw DescriptionError(track.line, "no instrument named '" + track.instrument + "'");

        // The patterns are joined before ties are looked at, so a tie at the start of one pattern
        // holds on the last note of the one before.
        std::vector<Step> steps;
        for (const std::string& name : track.play) {
            const PatternSpec* pattern = nullptr;
            for (const auto& candidate : track.patterns)
                if (candidate.name == name) pattern = &candidate;
            if (!pattern)
                throw DescriptionError(track.playLine, "no pattern named '" + name + "' in this track");
            steps.insert(steps.end(), pattern->steps.begin(), pattern->steps.end());
        }
        double beats = steps.size() * track.step;
        // The tolerance absorbs rounding in steps such as a third of a beat. For example, 16 steps
        // of 0.25 make 4 beats, which fill one bar of 4.
        if (clip.bars && std::abs(beats - *clip.bars * clip.meter) > 1e-6) {
            std::ostringstream out;
            out << "track '" << track.name << "' plays " << beats << " beats; " << *clip.bars << " bars of "
                << clip.meter << " are " << *clip.bars * clip.meter;
            throw DescriptionError(track.playLine, out.str());
        }

        // One timing stream per track, so adding notes to a track does not shift the others.
        Rng timing(mixSeed(seed, 7000 + t));
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            // Looking one step back is enough, since a preceding tie has already passed the same
            // test.
            if (step.kind == Step::Kind::Tie && (i == 0 || steps[i - 1].kind == Step::Kind::Rest))
                throw DescriptionError(step.line, "a tie '-' must follow a note or another tie");
            if (step.kind != Step::Kind::Notes) continue;
            std::size_t held = 1;
            while (i + held < steps.size() && steps[i + held].kind == Step::Kind::Tie) ++held;
            // Players lag a little, never rush: a note is up to `humanize` late, never early, so the
            // first notes of a loop never reach back over its seam.
            double start = i * track.step * beat + track.humanize * timing.uniform();
            // At 120 beats a minute a step of 0.5 beats lasts 0.25 s; a note with two ties holds
            // for 3 steps, so its gate is 0.75 s at legato 1.
            double gate = held * track.step * beat * track.legato;
            Placement placement{track.gainDb, track.pan, track.send, step.velocity};
            for (double hz : step.notesHz) {
                // Counts every note over all tracks, chord notes included, so each gets its own
                // seed. The layers of one note share it for timing but render from separate seeds.
                ++noteCount;
                std::uint64_t noteSeed = mixSeed(seed, noteCount + 1000000);
                for (std::size_t l = 0; l < instrument->layers.size(); ++l)
                    placeLayer(instrument->layers[l], hz, start, gate, placement, mixSeed(noteSeed, l),
                               noteSeed, mixer);
            }
        }
    }
}

// Builds the repeats in a separate buffer, so mix scales them without touching the feedback. With
// feedback and mix at 0.3 they come at 0.3, 0.09 and 0.027. Nothing is written past the channel's
// end, so room for the tail must exist beforehand.
void echo(std::vector<float>& channel, const EchoSpec& described) {
    std::size_t delay = static_cast<std::size_t>(described.time * kSampleRate);
    std::vector<float> echoes(channel.size(), 0.0f);
    for (std::size_t i = delay; i < channel.size(); ++i)
        echoes[i] = channel[i - delay] + static_cast<float>(described.feedback) * echoes[i - delay];
    for (std::size_t i = 0; i < channel.size(); ++i) channel[i] += static_cast<float>(described.mix) * echoes[i];
}

double echoTail(const EchoSpec& described) {
    if (!described.enabled) return 0.0;
    // Number of repeats until 60 dB are lost: feedback 0.5 takes about 10, so a time of 0.25 s
    // gives a tail near 2.7 s. Feedback 0 has a single repeat and is kept out of the logarithm.
    double repeats = described.feedback > 0.0 ? std::log(0.001) / std::log(described.feedback) : 1.0;
    return described.time * (repeats + 1.0);
}

// Brings peaks down by up to `db` so the body of a sound can be made louder: the gain is planned
// ahead of each peak (so none gets through), ramped in over the look-ahead and let go slowly.
void limit(std::vector<std::vector<float>>& channels, double db) {
    const std::size_t frames = channels[0].size();
    float peak = 0.0f;
    for (const auto& channel : channels)
        for (float sample : channel) peak = std::max(peak, std::abs(sample));
    if (peak <= 0.0f || db <= 0.0) return;
    // Relative to the loudest peak over all channels, so db is a reduction and not an absolute
    // level.
    const double threshold = peak * dbToGain(-db);
    const std::size_t ahead = kSampleRate / 500;  // 2 ms
    const double letGo = 1.0 - std::exp(-1.0 / (0.06 * kSampleRate));

    // One gain per frame for all channels, set by whichever needs the most reduction; separate
    // gains would shift the stereo image.
    std::vector<double> needed(frames, 1.0);
    for (const auto& channel : channels)
        for (std::size_t i = 0; i < frames; ++i)
            if (std::abs(channel[i]) > threshold)
                needed[i] = std::min(needed[i], threshold / std::abs(channel[i]));
    // Lowest gain needed over the coming look-ahead, averaged over the last one: a ramp that has
    // reached each peak's gain by the time the peak arrives.
    std::vector<double> lowest(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double value = 1.0;
        for (std::size_t j = i; j < std::min(frames, i + ahead + 1); ++j) value = std::min(value, needed[j]);
        lowest[i] = value;
    }
    double sum = 0.0, gain = 1.0;
    for (std::size_t i = 0; i < frames; ++i) {
        sum += lowest[i];
        if (i > ahead) sum -= lowest[i - ahead - 1];
        // Average over 89 frames, with those before the start counted as gain 1. A peak needing
        // 0.5 holds `lowest` at 0.5 for the 88 frames before it and its own, so the average
        // arrives at 0.5 with the peak.
        double ramp = (sum + (i < ahead ? static_cast<double>(ahead - i) : 0.0)) / (ahead + 1);
        // The gain follows the ramp down at once, but climbs back by only a small share of the
        // remaining distance per frame, with a time constant of 60 ms.
        gain = std::min(ramp, gain + (1.0 - gain) * letGo);
        for (auto& channel : channels) channel[i] = static_cast<float>(channel[i] * gain);
    }
}

}  // namespace

Rendered renderClip(const Clip& clip, std::uint64_t seed) {
    if (clip.loop && !clip.bars && !clip.length) throw DescriptionError(0, "a loop needs 'bars' or 'length'");
    if (clip.layers.empty() && clip.tracks.empty())
        throw DescriptionError(0, "nothing to play: no layers or tracks");
    Mixer mixer(clip.stereo);
    for (std::size_t i = 0; i < clip.layers.size(); ++i) {
        const LayerSpec& layer = clip.layers[i];
        if (usesNote(layer))
            throw DescriptionError(layer.line, "'note' is only known in an instrument's layers");
        // The 440 is never used, since layers with per-note values were refused above. There is no
        // gate either, so the layer must end by itself. All free layers get the same timing seed,
        // so matching repeats line up.
        placeLayer(layer, 440.0, 0.0, std::nullopt, Placement{}, mixSeed(seed, i), seed, mixer);
    }
    placeTracks(clip, seed, mixer);

    double tail =
        (clip.reverb.enabled ? Reverb(clip.reverb, clip.stereo).tailSeconds() : 0.0) + echoTail(clip.echo);
    // Echo and reverb write only inside the existing buffers, so room for their tails has to be
    // made first.
    mixer.reserve(mixer.size() + static_cast<std::size_t>(tail * kSampleRate));
    const int channels = clip.stereo ? 2 : 1;
    if (clip.echo.enabled) {
        for (int c = 0; c < channels; ++c) echo(mixer.dry[c], clip.echo);
        // The send is echoed as well, so the reverb answers the repeats and not just the original
        // sounds.
        echo(mixer.sends, clip.echo);
    }
    if (clip.reverb.enabled) {
        Reverb reverb(clip.reverb, clip.stereo);
        reverb.process(mixer.sends, mixer.dry[0], mixer.dry[1]);
    }
    for (int c = 0; c < channels; ++c) {
        // The blocker remembers its last input and output, so each channel needs a fresh one.
        DcBlocker blocker;
        for (auto& sample : mixer.dry[c]) sample = static_cast<float>(blocker.process(sample));
    }

    std::vector<std::vector<float>> out(channels);
    if (clip.loop) {
        // Everything past the end wraps around onto the start, so the end runs into the start
        // as if the loop had been playing forever.
        double seconds = clip.length ? *clip.length : *clip.bars * clip.meter * 60.0 / clip.tempo;
        std::size_t length = static_cast<std::size_t>(std::llround(seconds * kSampleRate));
        // In a 4 s loop, sound at 5 s lands at 1 s. The modulo folds tails longer than the loop
        // several times over.
        for (int c = 0; c < channels; ++c) {
            out[c].assign(length, 0.0f);
            for (std::size_t i = 0; i < mixer.dry[c].size(); ++i) out[c][i % length] += mixer.dry[c][i];
        }
    } else {
        std::size_t length = mixer.size();
        if (clip.length) {
            // A fixed length may cut the mix short or, through the resize below, pad it with
            // silence.
            length = static_cast<std::size_t>(std::llround(*clip.length * kSampleRate));
        } else {
            // Trim what has died away to 60 dB below the peak.
            float peak = 0.0f;
            for (int c = 0; c < channels; ++c)
                for (float sample : mixer.dry[c]) peak = std::max(peak, std::abs(sample));
            float floor = peak * static_cast<float>(dbToGain(-60.0));
            // Stays 0 for a silent clip, which leaves one sample for the silence check further
            // down.
            std::size_t last = 0;
            for (int c = 0; c < channels; ++c)
                for (std::size_t i = 0; i < mixer.dry[c].size(); ++i)
                    if (std::abs(mixer.dry[c][i]) > floor) last = std::max(last, i);
            length = last + 1;
        }
        // The last 10 ms fade in a straight line to exactly 0, so a cut-off sound ends without a
        // click. Loops skip this, as a fade would open a dip at the seam.
        std::size_t fade = std::min<std::size_t>(length, kSampleRate / 100);
        for (int c = 0; c < channels; ++c) {
            out[c].assign(mixer.dry[c].begin(), mixer.dry[c].begin() + std::min(length, mixer.dry[c].size()));
            out[c].resize(length, 0.0f);
            for (std::size_t i = 0; i < fade; ++i) out[c][length - 1 - i] *= static_cast<float>(i) / fade;
        }
    }

    // Comes after folding and fading, so peaks that arise where a loop's tail overlaps its start
    // are limited too.
    limit(out, clip.limitDb);

    double peak = 0.0, sum = 0.0;
    std::size_t frames = out[0].size();
    for (int c = 0; c < channels; ++c)
        for (float sample : out[c]) {
            peak = std::max(peak, static_cast<double>(std::abs(sample)));
            sum += static_cast<double>(sample) * sample;
        }
    double rms = std::sqrt(sum / std::max<std::size_t>(1, frames * channels));
    // Checked before the gain is worked out, because that divides by the peak.
    if (peak <= 0.0) throw DescriptionError(0, "the clip is silent");
    // With no target the peak goes to -1 dB; with one target it alone decides; with both, the
    // smaller gain wins so neither is exceeded. Peak 0.5 and rms 0.1 with targets -1 and -20 dB
    // allow 1.78 and 1, so 1 is used.
    double gain = std::numeric_limits<double>::infinity();
    if (clip.peakDb || !clip.rmsDb) gain = dbToGain(clip.peakDb.value_or(-1.0)) / peak;
    if (clip.rmsDb) gain = std::min(gain, dbToGain(*clip.rmsDb) / rms);

    Rendered result;
    result.channels = channels;
    result.samples.resize(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // An rms target on its own can push peaks past full scale; clamping flattens them
            // instead of letting the 16-bit value overflow.
            double value = std::clamp(out[c][i] * gain * 32767.0, -32766.0, 32766.0);
            result.samples[i * channels + c] = static_cast<std::int16_t>(std::lround(value));
        }
    // Both levels are computed before clamping and rounding, so a peak above 0 dB shows that
    // samples were flattened.
    result.peakDb = 20.0 * std::log10(peak * gain);
    result.rmsDb = 20.0 * std::log10(rms * gain);
    return result;
}

}  // namespace synth
