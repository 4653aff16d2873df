#pragma once
// The small building blocks of the synthesiser: random numbers, parameters over time, filters, reverb.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Description.h"

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
// exp(-kDecay60 * t / T) falls by 60 dB at t = T.
inline constexpr double kDecay60 = 6.907755278982137;

inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// Our own generator, so that every machine renders the same clip from the same description.
class Rng {
  public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t next();
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; }                                           // [-1, 1)

  private:
    std::uint64_t state;
};

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b);

// A ParamSpec made concrete for one layer instance; read with increasing times.
class Param {
  public:
    Param() = default;
    Param(const ParamSpec& described, double noteHz, double layerEnd, double scale);
    double at(double t);
    bool constant() const { return points.size() < 2; }
    double maximum() const;
    double minimum() const;

  private:
    std::vector<std::pair<double, double>> points;
    bool exponential = true;
    std::size_t cursor = 0;
};

// Smooth random wobble in [-1, 1] with about `rate` new targets a second.
class SmoothRandom {
  public:
    SmoothRandom(std::uint64_t seed, double rate)
        : rng(seed), step(rate / kSampleRate), from(rng.bipolar()), to(rng.bipolar()) {}
    double next();

  private:
    Rng rng;
    double step;
    double phase = 0.0;
    double from, to;
};

class NoiseSource {
  public:
    NoiseSource(std::uint64_t seed, NoiseColour colour) : rng(seed), colour(colour) {}
    double next();

  private:
    Rng rng;
    NoiseColour colour;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
};

// State-variable filter (trapezoidal), stable under fast cutoff sweeps. The band-pass has unit peak gain.
class Svf {
  public:
    void set(FilterType type, double cutoff, double q);
    double process(double x);

  private:
    FilterType type = FilterType::Lowpass;
    double k = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
};

// Schroeder-style room: parallel damped combs into series all-passes; the right channel's delays are
// a little longer for width.
class Reverb {
  public:
    Reverb(const ReverbSpec& described, bool stereo);
    void process(const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right);
    double tailSeconds() const;

  private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t index = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> buffer;
        std::size_t index = 0;
    };
    ReverbSpec described;
    bool stereo;
    double feedback;
    std::vector<Comb> combs[2];
    std::vector<AllPass> allPasses[2];
};

// Removes the slow drift brown noise and asymmetric sounds leave behind.
class DcBlocker {
  public:
    double process(double x) {
        double y = x - previousIn + 0.9986 * previousOut;
        previousIn = x;
        previousOut = y;
        return y;
    }

  private:
    double previousIn = 0.0, previousOut = 0.0;
};

}  // namespace synth
