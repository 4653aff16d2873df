// The synthesised clips as the game will load them: one WAV per description under content/sound,
// all the clips the game asks for, levels that leave effects above the music, and loops that join.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The build passes the clip folder in as a macro. Without it the result is empty, so each test
// that loads clips asserts on this before it opens a file.
std::string soundDir() {
#ifdef ESCAPE_SOUND_DIR
    return ESCAPE_SOUND_DIR;
#else
    return "";
#endif
}

// A default Wav has no channels, and both lengths then give 0 instead of dividing by zero. A frame
// is one sample per channel: six stereo samples are 3 frames.
struct Wav {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// Little-endian, built from the highest byte down: 44 AC 00 00 gives 0xAC44, which is 44100. The
// unsigned char cast stops bytes from 0x80 up being sign-extended. The caller must have checked
// that the bytes exist.
std::uint32_t le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A small RIFF reader that walks the chunks, as SDL_mixer does, rather than assuming a 44-byte header.
std::optional<Wav> readWav(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Wav wav;
    bool haveFormat = false, haveData = false;
    // Here at stands on a chunk's 8-byte header, its id and then its size. A tail too short for a
    // header ends the walk.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        std::size_t size = le(bytes, at + 4, 4);
        // A chunk claiming more than the file holds rejects the whole file, which also keeps the
        // reads of its body below in bounds.
        if (at + 8 + size > bytes.size()) return std::nullopt;
        if (id == "fmt ") {
            // The fields read here end at byte 16 of the chunk body, hence the minimum size.
            if (size < 16 || le(bytes, at + 8, 2) != 1) return std::nullopt;  // PCM only
            wav.channels = static_cast<int>(le(bytes, at + 10, 2));
            wav.sampleRate = static_cast<int>(le(bytes, at + 12, 4));
            wav.bits = static_cast<int>(le(bytes, at + 22, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav.bits == 16 && wav.channels > 0) {
            // A data chunk that comes before the format, or is not 16-bit, is skipped like an
            // unknown one, and the file is then refused after the loop. Accepted data must hold
            // whole frames, so stereo needs a multiple of 4 bytes.
            if (size % (2 * wav.channels) != 0) return std::nullopt;
            for (std::size_t i = 0; i < size; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(le(bytes, at + 8 + i, 2)));
            haveData = true;
        }
        // RIFF pads odd chunks to an even length without counting the pad: a size of 5 moves on by
        // 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (!haveFormat || !haveData) return std::nullopt;
    return wav;
}

// Full scale, 32767, is 0 dB and half of it about -6 dB. The floor keeps silence finite, at about
// -270 dB, so comparisons still work.
double dbfs(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32767.0);
}

// All channels are pooled into one level. An empty clip gives 0, as the divisor is at least 1.
double rmsOf(const Wav& wav) {
    double sum = 0.0;
    for (std::int16_t s : wav.samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / std::max<std::size_t>(1, wav.samples.size()));
}

// Widening to int matters for -32768, whose magnitude of 32768 does not fit in 16 bits.
int peakOf(const Wav& wav) {
    int peak = 0;
    for (std::int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The clip list lives in one place: the descriptions under content/sound.
std::vector<std::string> describedIds() {
    std::vector<std::string> ids;
    fs::path root = fs::path(ESCAPE_SOURCE_DIR) / "content" / "sound";
    // This also runs while the parameterised suite is being set up, so a missing folder yields an
    // empty list where the iterator would throw.
    if (!fs::exists(root)) return ids;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".synth") continue;
        fs::path rel = fs::relative(entry.path(), root);
        // The id is the path below the root without its extension, such as se/door. The generic
        // form keeps forward slashes on every platform, which isMusic and the wanted list rely on.
        ids.push_back(rel.replace_extension().generic_string());
    }
    // Directory order is unspecified; sorting keeps the test order stable.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool isMusic(const std::string& id) {
    return id.rfind("bgm/", 0) == 0;
}

// The failure is recorded without stopping the caller, which gets an empty Wav and must cope with
// zero frames.
Wav loadClip(const std::string& id) {
    fs::path path = fs::path(soundDir()) / (id + ".wav");
    std::optional<Wav> wav = readWav(path);
    if (!wav) ADD_FAILURE() << path << " is missing or not a 16-bit PCM WAV";
    return wav.value_or(Wav{});
}

TEST(SoundClips, EveryClipTheGameUsesIsDescribed) {
    // The check runs one way: a description that is not listed here still passes.
    const std::vector<std::string> wanted = {
        "se/unlock",    "se/open",      "se/get",      "se/push1",      "se/push2",   "se/lastunlock",
        "se/tetugousi", "se/gi",        "se/kusa",     "se/kan",        "se/kami",    "se/ki",
        "se/zabuton",   "se/husuma",    "se/kisimi",   "se/hineri",     "se/door",    "se/fire",
        "se/wine",      "se/yogore",    "se/enpitu",   "se/tuti",       "se/water",   "se/itemget",
        "se/hosi",      "se/pon",       "se/kaze",     "se/game_start", "se/dialog",  "se/knock",
        "se/bell",      "se/fifth_get", "se/gatagata", "se/suka",       "bgm/zenhan", "bgm/kouhan"};
    std::vector<std::string> described = describedIds();
    std::set<std::string> have(described.begin(), described.end());
    for (const auto& id : wanted) EXPECT_TRUE(have.count(id)) << "no description for " << id;
}

class SoundClip : public testing::TestWithParam<std::string> {};

TEST_P(SoundClip, IsAudibleUnclippedPcmOfTheRightLength) {
    ASSERT_FALSE(soundDir().empty()) << "ESCAPE_SOUND_DIR is not defined for escape_tests";
    const std::string id = GetParam();
    Wav wav = loadClip(id);
    ASSERT_GT(wav.frames(), 0u);
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_TRUE(wav.channels == 1 || wav.channels == 2);

    EXPECT_GT(dbfs(rmsOf(wav)), -40.0) << "nearly silent";
    int fullScale = 0, nearFull = 0;
    // -0.5 dB is a factor of about 0.944, so the limit is near 30934.
    const double nearLimit = 32767.0 * std::pow(10.0, -0.5 / 20.0);
    for (std::int16_t s : wav.samples) {
        fullScale += std::abs(static_cast<int>(s)) >= 32767;
        nearFull += std::abs(static_cast<int>(s)) > nearLimit;
    }
    EXPECT_EQ(fullScale, 0) << "clipped samples";
    EXPECT_LE(nearFull, 3) << "samples above -0.5 dBFS";

    if (isMusic(id)) {
        EXPECT_GE(wav.seconds(), 30.0);
    } else {
        EXPECT_GE(wav.seconds(), 0.03);
        EXPECT_LE(wav.seconds(), 5.0) << "an effect should be short";
        // This accepts peaks from about 27570 to 30934.
        EXPECT_NEAR(dbfs(peakOf(wav)), -1.0, 0.5) << "effects are peak-normalised to about -1 dBFS";
        // A one-shot that stops on a loud sample clicks at its end.
        for (int c = 0; c < wav.channels; ++c)
            EXPECT_LE(std::abs(wav.samples[wav.samples.size() - wav.channels + c]), 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Described, SoundClip, testing::ValuesIn(describedIds()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so se/door becomes se_door. Names must stay unique after the
                             // replacement.
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

// How surprising the seam is to a linear predictor fitted to the music around it: the loop's end
// followed by its start. Tones are predictable and a click is not, so a jump stands out here even
// when the music is bright enough that plain neighbour differences are large. Returns the seam's
// prediction error over the median error.
double seamSurprise(const std::vector<double>& around, std::size_t seam) {
    // Each prediction reads the 24 samples before it, so seam must be at least 24 and around
    // longer than that.
    constexpr int kOrder = 24;
    std::vector<double> r(kOrder + 1, 0.0);
    for (int lag = 0; lag <= kOrder; ++lag)
        for (std::size_t i = lag; i < around.size(); ++i) r[lag] += around[i] * around[i - lag];
    // Nearly pure tones drive the prediction error towards zero; this slight lift keeps the
    // recursion stable.
    r[0] *= 1.0 + 1e-9;
    // Levinson-Durbin: predictor a[1..order] from the autocorrelation.
    std::vector<double> a(kOrder + 1, 0.0), previous;
    double error = r[0];
    // Silence leaves the error at 0, so the loop never runs, the predictor stays zero and the
    // result is 0.
    for (int m = 1; m <= kOrder && error > 0.0; ++m) {
        // k is the part of r[m] that the shorter predictor does not explain. With r = 1, 0.5, 0.25
        // the first step gives k = 0.5 and error 0.75, and the second gives k = 0.25 - 0.5 * 0.5 =
        // 0: one coefficient was enough.
        double k = r[m];
        for (int j = 1; j < m; ++j) k -= a[j] * r[m - j];
        k /= error;
        // The update pairs a[j] with a[m - j], so it needs the old values after some have been
        // overwritten.
        previous = a;
        a[m] = k;
        for (int j = 1; j < m; ++j) a[j] = previous[j] - k * previous[m - j];
        error *= 1.0 - k * k;
    }
    auto residual = [&](std::size_t n) {
        double predicted = 0.0;
        for (int j = 1; j <= kOrder; ++j) predicted += a[j] * around[n - j];
        return around[n] - predicted;
    };
    // The median error, so that the noise of a plucked note's attack nearby does not hide the seam.
    std::vector<double> errors;
    for (std::size_t n = kOrder; n < around.size(); ++n) errors.push_back(std::abs(residual(n)));
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    // The added 1, one sample step, keeps very quiet music from turning rounding noise into a
    // large ratio.
    double typical = errors[errors.size() / 2] + 1.0;
    return std::abs(residual(seam)) / typical;
}

// Each loop's last sample runs into its first like any two neighbours, and its start carries the
// tails of its end rather than starting dry.
TEST(SoundClips, MusicLoopsJoinSeamlessly) {
    ASSERT_FALSE(soundDir().empty()) << "ESCAPE_SOUND_DIR is not defined for escape_tests";
    int loops = 0;
    for (const auto& id : describedIds()) {
        if (!isMusic(id)) continue;
        ++loops;
        SCOPED_TRACE(id);
        Wav wav = loadClip(id);
        // More than two windows of 4096 frames, so the head and tail windows do not overlap.
        ASSERT_GT(wav.frames(), 8192u);
        const std::size_t frames = wav.frames(), window = 4096, quarter = wav.sampleRate / 4;
        for (int c = 0; c < wav.channels; ++c) {
            auto at = [&](std::size_t frame) {
                return static_cast<double>(wav.samples[frame * wav.channels + c]);
            };
            double sumSquares = 0.0;
            std::size_t count = 0;
            // Steps inside both ends are measured, but not the one across the seam, which would
            // hide its own jump.
            for (std::size_t i = 1; i < window; ++i) {
                double head = at(i) - at(i - 1), tail = at(frames - i) - at(frames - i - 1);
                sumSquares += head * head + tail * tail;
                count += 2;
            }
            double typicalStep = std::sqrt(sumSquares / count);
            double seam = std::abs(at(0) - at(frames - 1));
            // With a typical step of 100 the seam may jump by up to 402.
            EXPECT_LE(seam, 4.0 * typicalStep + 2.0) << "channel " << c << ": a jump at the loop point";

            std::vector<double> around;
            // The tail goes in first, so index window is the loop's first frame, predicted from
            // its last 24.
            for (std::size_t i = frames - window; i < frames; ++i) around.push_back(at(i));
            for (std::size_t i = 0; i < window; ++i) around.push_back(at(i));
            EXPECT_LT(seamSurprise(around, window), 6.0) << "channel " << c << ": a click at the loop point";

            double head = 0.0, tail = 0.0;
            for (std::size_t i = 0; i < quarter; ++i) {
                head += at(i) * at(i);
                tail += at(frames - 1 - i) * at(frames - 1 - i);
            }
            // 12 dB is an energy ratio of about 16 either way. The added 1 keeps a silent end
            // finite.
            EXPECT_LT(std::abs(10.0 * std::log10((head + 1.0) / (tail + 1.0))), 12.0)
                << "channel " << c << ": loudness drops or jumps across the loop point";
        }
    }
    // The count stops the test from passing when no music is found, and must change when a loop is
    // added or removed.
    EXPECT_EQ(loops, 2);
}

TEST(SoundClips, MusicSitsWellBelowTheEffects) {
    ASSERT_FALSE(soundDir().empty()) << "ESCAPE_SOUND_DIR is not defined for escape_tests";
    std::vector<double> effectRms;
    std::vector<std::string> music;
    for (const auto& id : describedIds()) {
        if (isMusic(id)) {
            music.push_back(id);
        } else {
            effectRms.push_back(dbfs(rmsOf(loadClip(id))));
        }
    }
    ASSERT_FALSE(effectRms.empty());
    // The median keeps a few very loud or quiet effects from moving the reference. For an even
    // count it is the upper of the middle two.
    std::nth_element(effectRms.begin(), effectRms.begin() + effectRms.size() / 2, effectRms.end());
    const double typicalEffect = effectRms[effectRms.size() / 2];
    for (const auto& id : music) {
        SCOPED_TRACE(id);
        Wav wav = loadClip(id);
        // If the median effect is at -18 dBFS, music may reach -24, about half the amplitude.
        EXPECT_LE(dbfs(rmsOf(wav)), typicalEffect - 6.0);
        EXPECT_NEAR(dbfs(peakOf(wav)), -6.0, 2.0) << "music peaks around -6 dBFS";
    }
}

}  // namespace
