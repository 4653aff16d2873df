#pragma once
#include <cstdint>
#include <vector>

#include "Description.h"

namespace synth {

struct Rendered {
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved
    double peakDb = 0.0, rmsDb = 0.0;
};

// Renders a whole clip at kSampleRate, normalised to its level targets. Throws DescriptionError.
Rendered renderClip(const Clip& clip, std::uint64_t seed);

}  // namespace synth
