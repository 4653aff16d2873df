// escape-synth: renders one clip description (.synth) to a 16-bit PCM WAV file.
//   escape-synth [-v] DESCRIPTION.synth OUTPUT.wav
//   escape-synth --check DESCRIPTION.synth      renders without writing, to find mistakes
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Description.h"
#include "Dsp.h"
#include "Render.h"
#include "Wav.h"

namespace {

// Returns 2 for a bad command line, so callers can tell it from the 1 that main returns when
// reading, rendering or writing fails.
int usage() {
    std::cerr << "usage: escape-synth [-v] DESCRIPTION.synth OUTPUT.wav\n"
                 "       escape-synth --check DESCRIPTION.synth\n";
    return 2;
}

// Same name, same randomness: a clip only changes when its description does.
std::uint64_t nameSeed(const std::filesystem::path& path) {
    std::uint64_t hash = 1469598103934665603ULL;
    // Only the stem is hashed, so moving the file keeps its seed but renaming it does not. The
    // cast stops bytes above 0x7f from sign-extending where char is signed, which would change the
    // result between platforms.
    for (char c : path.stem().string()) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return hash;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool verbose = false, check = false;
    std::vector<std::string> files;
    for (const auto& arg : args) {
        if (arg == "-v")
            verbose = true;
        else if (arg == "--check")
            check = true;
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            files.push_back(arg);
    }
    // Flags may stand anywhere, but --check takes the description alone, so an output path beside
    // it is a usage error.
    if (files.size() != (check ? 1u : 2u)) return usage();

    const std::string& input = files[0];
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::cerr << input << ": error: cannot read\n";
        return 1;
    }
    std::ostringstream text;
    text << file.rdbuf();

    try {
        synth::Clip clip = synth::parseClip(text.str());
        // Parsing and rendering finish before the output path is touched, so a faulty description
        // leaves an existing WAV as it was.
        synth::Rendered rendered = synth::renderClip(clip, synth::mixSeed(nameSeed(input), clip.seed));
        // The sample count covers all channels, hence the division: 96000 stereo samples at 48000
        // Hz last 1 second.
        double seconds =
            static_cast<double>(rendered.samples.size()) / rendered.channels / synth::kSampleRate;
        if (!check) {
            std::filesystem::path output(files[1]);
            // A bare name such as out.wav has no parent, so there is no directory to create.
            if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path());
            synth::writeWav(output.string(), rendered.channels, synth::kSampleRate, rendered.samples);
        }
        if (verbose || check)
            std::printf("%s: %.3f s, %s, peak %.1f dBFS, rms %.1f dBFS\n", input.c_str(), seconds,
                        rendered.channels == 2 ? "stereo" : "mono", rendered.peakDb, rendered.rmsDb);
    } catch (const synth::DescriptionError& error) {
        std::cerr << input << ":";
        // A line of 0 or less means no position is known: the prefix is "a.synth:12: error:" with
        // one and "a.synth: error:" without.
        if (error.line > 0) std::cerr << error.line << ":";
        std::cerr << " error: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // Failures from creating directories or from writeWav end up here, with no line to report.
        std::cerr << input << ": error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
