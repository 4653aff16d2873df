#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// Writes 16-bit PCM; samples are interleaved when there are two channels. Throws std::runtime_error.
void writeWav(const std::string& path, int channels, int sampleRate,
              const std::vector<std::int16_t>& samples);

}  // namespace synth
