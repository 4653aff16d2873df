/*
 * Provides the sound primitives: seeded random numbers, parameters that move over time, coloured
 * noise, a filter and a reverb. Most are small objects with running state, so one instance serves
 * one signal and the result depends on the order of calls. A filter needs its coefficients set
 * before it processes samples, while the reverb works on whole buffers and adds to what they
 * already hold.
 */
#include "Dsp.h"

#include <algorithm>

namespace synth {

// Derives a child seed from a parent and an index. The b + 1 makes index 0 alter the value too,
// and the shifts and multiplications spread small differences, so neighbouring indices give
// unrelated streams.
std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a + 0x9e3779b97f4a7c15ULL * (b + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The | 1 keeps the state non-zero; a xorshift generator started at 0 would return 0 for ever.
Rng::Rng(std::uint64_t seed) : state(mixSeed(seed, 0x5eed) | 1) {}

std::uint64_t Rng::next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545f4914f6cdd1dULL;
}

Param::Param(const ParamSpec& described, double noteHz, double layerEnd, double scale)
    : exponential(described.exponential) {
    for (const auto& point : described.points)
        points.emplace_back(point.time < 0.0 ? layerEnd : point.time, point.value.resolve(noteHz) * scale);
    // A sweep over a layer shorter than its start point collapses to its first value.
    if (points.size() == 2 && points[1].first <= points[0].first) points.pop_back();
}

// Holds the first value before the first point and the last value after the last. Halfway from 400
// to 100 an exponential sweep gives 200 and a linear one 250; the exponential form needs both ends
// above 0, otherwise the linear one is used.
double Param::at(double t) {
    if (points.empty()) return 0.0;
    if (points.size() == 1 || t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    while (cursor + 2 < points.size() && t >= points[cursor + 1].first) ++cursor;
    while (cursor > 0 && t < points[cursor].first) --cursor;
    auto [t0, v0] = points[cursor];
    auto [t1, v1] = points[cursor + 1];
    double x = (t - t0) / (t1 - t0);
    if (exponential && v0 > 0.0 && v1 > 0.0) return v0 * std::pow(v1 / v0, x);
    return v0 + (v1 - v0) * x;
}

double Param::maximum() const {
    double result = 0.0;
    for (const auto& point : points) result = std::max(result, point.second);
    return result;
}

double Param::minimum() const {
    double result = points.empty() ? 0.0 : points.front().second;
    for (const auto& point : points) result = std::min(result, point.second);
    return result;
}

// The cosine ease is flat at both ends, and each new stretch starts from the old target, so
// neither value nor slope jumps when a target changes.
double SmoothRandom::next() {
    phase += step;
    if (phase >= 1.0) {
        phase -= std::floor(phase);
        from = to;
        to = rng.bipolar();
    }
    return from + (to - from) * (0.5 - 0.5 * std::cos(kPi * phase));
}

double NoiseSource::next() {
    double white = rng.bipolar();
    switch (colour) {
        case NoiseColour::White:
            return white;
        case NoiseColour::Pink:  // three one-pole bands approximate the -3 dB per octave slope
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            return (b0 + b1 + b2 + white * 0.1848) * 0.25;
        case NoiseColour::Brown:
            // Dividing by 1.02 leaks a little of the running sum away, which stops the random walk
            // from wandering off without bound.
            b0 = (b0 + 0.02 * white) / 1.02;
            return b0 * 3.5;
    }
    return white;
}

void Svf::set(FilterType filterType, double cutoff, double q) {
    type = filterType;
    // The tangent below shoots up towards half the sample rate, so the cutoff stops at 21609 Hz.
    cutoff = std::clamp(cutoff, 10.0, 0.49 * kSampleRate);
    double g = std::tan(kPi * cutoff / kSampleRate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

// v1 is the band-pass and v2 the low-pass output; the high-pass is what remains of the input. ic1
// and ic2 carry over between calls and set() leaves them alone, so the cutoff can move mid-sound.
double Svf::process(double x) {
    double v3 = x - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    switch (type) {
        case FilterType::Lowpass:
            return v2;
        case FilterType::Highpass:
            return x - k * v1 - v2;
        case FilterType::Bandpass:
            return k * v1;
    }
    return v2;
}

namespace {
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
}  // namespace

Reverb::Reverb(const ReverbSpec& described, bool stereo)
    : described(described), stereo(stereo), feedback(0.7 + 0.28 * described.size) {
    for (int channel = 0; channel < (stereo ? 2 : 1); ++channel) {
        int spread = channel * kStereoSpread;
        for (int length : kCombLengths)
            combs[channel].push_back({std::vector<float>(length + spread), 0, 0.0f});
        for (int length : kAllPassLengths)
            allPasses[channel].push_back({std::vector<float>(length + spread), 0});
    }
}

// Passes through the longest comb until 60 dB are lost, with half as much again for margin. Size
// 0.5 gives feedback 0.84, about 40 passes of 37 ms, so roughly 2.3 s with the extra 0.1 s.
double Reverb::tailSeconds() const {
    double loop = kCombLengths[7] / static_cast<double>(kSampleRate);
    return described.predelay + 1.5 * 3.0 * loop / -std::log10(feedback) + 0.1;
}

void Reverb::process(const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right) {
    std::size_t predelay = static_cast<std::size_t>(described.predelay * kSampleRate);
    float damp = static_cast<float>(0.05 + 0.9 * described.damp);
    float fb = static_cast<float>(feedback);
    float gain = static_cast<float>(0.03 * described.mix);
    for (int channel = 0; channel < (stereo ? 2 : 1); ++channel) {
        std::vector<float>& out = channel == 0 ? left : right;
        for (std::size_t i = 0; i < out.size(); ++i) {
            float x = i >= predelay && i - predelay < in.size() ? in[i - predelay] * gain : 0.0f;
            float sum = 0.0f;
            for (auto& comb : combs[channel]) {
                float y = comb.buffer[comb.index];
                // A one-pole low-pass inside the feedback loop, so high frequencies fade faster
                // than low ones.
                comb.store = y * (1.0f - damp) + comb.store * damp;
                comb.buffer[comb.index] = x + comb.store * fb;
                if (++comb.index == comb.buffer.size()) comb.index = 0;
                sum += y;
            }
            for (auto& pass : allPasses[channel]) {
                float delayed = pass.buffer[pass.index];
                pass.buffer[pass.index] = sum + delayed * 0.5f;
                sum = delayed - sum;
                if (++pass.index == pass.buffer.size()) pass.index = 0;
            }
            out[i] += sum;
        }
    }
}

}  // namespace synth
