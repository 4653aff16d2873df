/*
 * Builds the whole WAV image in memory, a 44-byte header followed by the samples, and only then
 * opens the target and writes it in one call. The header sizes are computed from the sample count
 * up front, so nothing has to be patched afterwards.
 */
#include "Wav.h"

#include <fstream>
#include <stdexcept>

namespace synth {

namespace {

// RIFF is little-endian whatever the machine is, so the bytes are laid out by hand.
void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

void writeWav(const std::string& path, int channels, int sampleRate,
              const std::vector<std::int16_t>& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // Counts what follows this field: 36 more header bytes plus the data, so 100 mono samples give
    // 236.
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, static_cast<std::uint16_t>(channels));
    put32(bytes, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    put32(bytes, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(bytes, static_cast<std::uint16_t>(channels * 2));
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, dataBytes);
    for (std::int16_t sample : samples) put16(bytes, static_cast<std::uint16_t>(sample));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + path);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("failed writing " + path);
}

}  // namespace synth
