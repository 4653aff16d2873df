// Pictures decoded on worker threads: what take() hands over is what decoding on the spot gives,
// however far the workers got; the memory held is accounted for and given back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/PictureDecoder.h"

namespace {

using namespace platform::sdl;
namespace fs = std::filesystem;

// The folder carries the process id, so test processes running side by side do not share files. It
// is removed with all its content at the end, so an instance has to outlive anything that still
// reads from it.
struct PictureDir {
    fs::path path = fs::temp_directory_path() / ("escape-decoder-" + std::to_string(::getpid()));
    PictureDir() { fs::create_directories(path); }
    ~PictureDir() { fs::remove_all(path); }
    // A w x h picture, RGB or RGBA, with a pattern that any shift or mix-up shows.
    std::string write(const std::string& name, int w, int h, bool alpha) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // Red moves by 7 a column and 1 a row, green by 3 a row, and blue is 40 times the length
        // of the name: "opaque" gives 240. A name may have six characters at most, as seven would
        // give 280 and spill into the green bits. With alpha, the left column is fully transparent
        // and x = 80 of 160 has 127.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    (alpha ? Uint32(x * 255 / w) : 0xffu) << 24 | Uint32((x * 7 + y) & 0xff) << 16 |
                    Uint32((y * 3) & 0xff) << 8 | Uint32(name.size() * 40);
        // RGB24 has no alpha channel, so the file of an opaque picture is saved without one.
        SDL_Surface* saved = alpha ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        const std::string file = (path / (name + ".png")).string();
        EXPECT_EQ(IMG_SavePNG(saved, file.c_str()), 0);
        // For a picture with alpha, saved and s are the same surface, which must be freed once.
        if (saved != s) SDL_FreeSurface(saved);
        SDL_FreeSurface(s);
        return file;
    }
};

// A missing surface on either side counts as a difference, so two failed decodes do not pass as
// equal. Rows are compared one by one over the bytes of their pixels, as the pitch of the two
// surfaces may differ and the padding is not part of the picture.
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                        static_cast<char*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * a->format->BytesPerPixel) != 0)
            return false;
    return true;
}

TEST(PictureDecoding, ReducesForAnAcceleratedRendererOnly) {
    PictureDir dir;
    const std::string opaque = dir.write("opaque", 160, 120, false), soft = dir.write("soft", 160, 120, true);
    struct Case {
        const char* what;
        PictureJob job;
        int width, height;
        Uint32 format;
        bool reduced, opaque;
    };
    // The two files are run through both kinds of renderer. A drawn size of 80 x 60 shrinks the
    // 160 x 120 picture for the accelerated one, 150 x 110 is too close to the whole to do so, and
    // 0 x 0 asks for the whole.
    const Case cases[] = {
        {"software, drawn small: as the file, opaque known",
         {opaque, 80, 60, false, true},
         160,
         120,
         SDL_PIXELFORMAT_RGB888,
         false,
         true},
        {"software, see-through",
         {soft, 80, 60, false, true},
         160,
         120,
         SDL_PIXELFORMAT_RGBA32,
         false,
         false},
        {"accelerated, drawn at half: a little over half",
         {opaque, 80, 60, true, false},
         86,
         64,
         SDL_PIXELFORMAT_ARGB8888,
         true,
         false},
        {"accelerated, see-through at half",
         {soft, 80, 60, true, false},
         86,
         64,
         SDL_PIXELFORMAT_ARGB8888,
         true,
         false},
        {"accelerated, drawn nearly at its size: as the file",
         {opaque, 150, 110, true, false},
         160,
         120,
         SDL_PIXELFORMAT_ARGB8888,
         false,
         false},
        {"accelerated, at the file's size",
         {opaque, 0, 0, true, false},
         160,
         120,
         SDL_PIXELFORMAT_ARGB8888,
         false,
         false},
    };
    for (const Case& c : cases) {
        DecodedPicture d = decodePicture(c.job);
        // Ends the test on failure, since the checks below read through the surface.
        ASSERT_NE(d.surface, nullptr) << c.what << ": " << d.error;
        EXPECT_EQ(d.surface->w, c.width) << c.what;
        EXPECT_EQ(d.surface->h, c.height) << c.what;
        EXPECT_EQ(d.surface->format->format, c.format)
            << c.what << ": " << SDL_GetPixelFormatName(d.surface->format->format);
        EXPECT_EQ(d.reduced, c.reduced) << c.what;
        EXPECT_EQ(d.opaque, c.opaque) << c.what;
        SDL_FreeSurface(d.surface);
    }
    const DecodedPicture none = decodePicture({(dir.path / "none.png").string()});
    EXPECT_EQ(none.surface, nullptr);
    EXPECT_NE(none.error.find("it "), std::string::npos) << none.error;
}

TEST(PictureDecoder, HandsOverWhatDecodingOnTheSpotGivesHoweverFarTheWorkersGot) {
    PictureDir dir;
    std::vector<std::string> files;
    // Widths run from 200 to 211 and the odd pictures have alpha, which helps to show a picture
    // handed out under the wrong key.
    for (int i = 0; i < 12; ++i)
        files.push_back(dir.write("p" + std::to_string(i), 200 + i, 150, i % 2 == 1));
    // Pictures 0, 3, 6 and 9 are asked for as by an accelerated renderer, the others as by the
    // software one, so jobs of both kinds share the queue.
    auto job = [&](int i) {
        return PictureJob{files[static_cast<std::size_t>(i)], 100, 75, i % 3 == 0, false};
    };

    // Without workers nothing is held after ask(), so asked() is false and take() has to do the
    // decoding itself.
    for (int workers : {0, 1, 3}) {
        PictureDecoder decoder(workers);
        EXPECT_EQ(decoder.workers(), workers);
        for (int i = 0; i < 10; ++i) decoder.ask("p" + std::to_string(i), job(i), 100 * 75 * 4);
        decoder.ask("p0", job(0), 100 * 75 * 4);  // asked twice, held once
        EXPECT_EQ(decoder.asked("p3"), workers > 0);
        EXPECT_FALSE(decoder.asked("p11"));
        if (workers > 0) {
            EXPECT_GT(decoder.bytesHeld(), 0u);
        }
        // Taken at once, while the workers are at it, then in reverse, and two never asked for.
        for (int i : {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 10, 11}) {
            // The job is passed again because take() must be able to decode a picture that was not
            // asked for, as 10 and 11 here. The caller owns the surface it gets.
            DecodedPicture got = decoder.take("p" + std::to_string(i), job(i));
            DecodedPicture here = decodePicture(job(i));
            EXPECT_TRUE(samePixels(got.surface, here.surface)) << workers << " workers, picture " << i;
            EXPECT_EQ(got.reduced, here.reduced);
            SDL_FreeSurface(got.surface);
            SDL_FreeSurface(here.surface);
        }
        // Had the second ask for p0 been held as well, it would still be here, as p0 is taken
        // once.
        EXPECT_TRUE(decoder.idle()) << workers << " workers";
        EXPECT_EQ(decoder.bytesHeld(), 0u) << workers << " workers";
    }
}

TEST(PictureDecoder, FinishedPicturesWaitToBeTakenAndQueuedOnesCanBeDropped) {
    PictureDir dir;
    const std::string file = dir.write("one", 64, 48, false);
    // Declared after dir, so it is destroyed first, while the files its workers may be reading
    // still exist.
    PictureDecoder decoder(2);
    decoder.ask("one", {file}, 64 * 48 * 4);
    decoder.ask("missing", {(dir.path / "missing.png").string()}, 64 * 48 * 4);
    std::vector<std::pair<std::string, DecodedPicture>> finished;
    // Polls with a pause of a millisecond and gives up after 10000 tries, so a stuck worker fails
    // the test and does not hang it.
    for (int tries = 0; finished.size() < 2 && tries < 10000; ++tries) {
        if (auto f = decoder.takeFinished())
            finished.push_back(std::move(*f));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(finished.size(), 2u);
    // Two workers may finish in either order, so the result is judged by its key. The failed
    // picture is delivered too, with no surface and an error text.
    for (auto& [key, picture] : finished) {
        EXPECT_EQ(picture.surface != nullptr, key == "one") << key;
        EXPECT_EQ(picture.error.empty(), key == "one") << key << ": " << picture.error;
        SDL_FreeSurface(picture.surface);
    }
    EXPECT_TRUE(decoder.idle());
    EXPECT_EQ(decoder.bytesHeld(), 0u);

    // Many asked and dropped at once: what was not started is forgotten (two workers cannot have
    // decoded a hundred pictures of a millisecond each by then), what was is finished.
    const std::string large = dir.write("large", 400, 300, false);
    // The same file under a hundred different keys, because a key asked for twice is held once.
    for (int i = 0; i < 100; ++i) decoder.ask("many" + std::to_string(i), {large}, 400 * 300 * 4);
    decoder.dropQueued();
    int finishedAfterDrop = 0;
    // After the drop, the decoder becomes idle when the pictures already started have been decoded
    // and taken from it.
    for (int tries = 0; !decoder.idle() && tries < 10000; ++tries) {
        if (auto f = decoder.takeFinished()) {
            SDL_FreeSurface(f->second.surface);
            ++finishedAfterDrop;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_TRUE(decoder.idle());
    EXPECT_LT(finishedAfterDrop, 100);
    EXPECT_EQ(decoder.bytesHeld(), 0u);
    // The decoder ends with pictures queued, being decoded and finished: the sanitizer build checks
    // that their memory is given back.
    for (int i = 0; i < 40; ++i) decoder.ask("more" + std::to_string(i), {file}, 64 * 48 * 4);
}

}  // namespace
