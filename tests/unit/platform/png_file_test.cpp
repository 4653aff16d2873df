// Our own PNG reading against SDL_image: the same pixels for every filter a row can have and for
// every picture the game ships, and nothing (so SDL_image takes over) for other kinds and damage.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/PngFile.h"

namespace {

using platform::sdl::decodeOwnPng;
using platform::sdl::decodeOwnPngReduced;
using platform::sdl::ownPngSize;

// PNG stores its numbers with the high byte first: 37 becomes 00 00 00 25.
void putBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// The length counts the body alone while the checksum covers the type and the body, which is why
// those two are joined before it is computed.
void putChunk(std::string& out, const char* type, const std::string& body) {
    putBigEndian(out, static_cast<std::uint32_t>(body.size()));
    const std::string typed = type + body;
    out += typed;
    putBigEndian(out, static_cast<std::uint32_t>(libdeflate_crc32(0, typed.data(), typed.size())));
}

// The tests fill this by position, as in {37, 23, 6, 8, 0, {...}, ""}, so the order of the fields
// matters. filters must hold at least one entry, since encode() takes the row number modulo its
// size.
struct PngLayout {
    int width = 0, height = 0;
    int colourType = 6;  // 2 RGB, 6 RGBA, 3 indexed, 0 grey
    int bitDepth = 8;
    int interlace = 0;
    std::vector<int> filters;  // row y uses filters[y % size]
    std::string extraChunk;    // a chunk type put before the image data, with an empty body
};

// Picks whichever of left, up and upper left is nearest to a + b - c. For 10, 20 and 15 that is
// 15, at distance 0 from c, so c is chosen. On a tie a goes before b and b before c; a decoder has
// to break ties in the same order or the rows come out wrong.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG of the pixels (rows of width x channels bytes), each row filtered as the layout says.
std::string encode(const PngLayout& layout, const std::vector<std::uint8_t>& pixels, int channels) {
    // The header is written from the layout, but the rows are built from 8-bit pixels with the
    // given number of channels whatever the layout says. A layout of another colour type or bit
    // depth therefore gives a file whose data does not match its header, good for tests of refusal
    // alone.
    const std::size_t stride = static_cast<std::size_t>(layout.width) * channels;
    std::string rows;
    for (int y = 0; y < layout.height; ++y) {
        const int filter = layout.filters[static_cast<std::size_t>(y) % layout.filters.size()];
        // The number of the filter goes ahead of each row, so a picture of 37 x 23 in RGBA makes
        // 23 rows of 149 bytes, 3427 in all.
        rows += static_cast<char>(filter);
        for (std::size_t x = 0; x < stride; ++x) {
            // Predictions are made from the unfiltered pixels, because the decoder has already
            // restored the neighbours when it comes to this byte. Left means the same channel of
            // the pixel before, and neighbours outside the picture count as 0.
            const int v = pixels[y * stride + x];
            const int left = x >= static_cast<std::size_t>(channels) ? pixels[y * stride + x - channels] : 0;
            const int up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
            const int upLeft = y > 0 && x >= static_cast<std::size_t>(channels)
                                   ? pixels[(y - 1) * stride + x - channels]
                                   : 0;
            // A number outside 1 to 4 predicts 0 but is still written to the row, which is how the
            // test of a filter that does not exist gets its file.
            const int predicted = filter == 1   ? left
                                  : filter == 2 ? up
                                  : filter == 3 ? (left + up) / 2
                                  : filter == 4 ? paeth(left, up, upLeft)
                                                : 0;
            // The difference is kept modulo 256: 3 with 10 predicted is stored as 249, and the
            // decoder's 249 + 10 = 259 wraps back to 3.
            rows += static_cast<char>((v - predicted) & 0xff);
        }
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::string packed(libdeflate_zlib_compress_bound(c, rows.size()), '\0');
    // The bound is the most the data can need, so the string is cut to what was really written.
    packed.resize(libdeflate_zlib_compress(c, rows.data(), rows.size(), packed.data(), packed.size()));
    libdeflate_free_compressor(c);

    std::string file = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(layout.width));
    putBigEndian(header, static_cast<std::uint32_t>(layout.height));
    header += {static_cast<char>(layout.bitDepth), static_cast<char>(layout.colourType), 0, 0,
               static_cast<char>(layout.interlace)};
    putChunk(file, "IHDR", header);
    // An indexed picture needs a palette, so it gets a full one of 256 entries and is not refused
    // merely for lacking it.
    if (layout.colourType == 3) putChunk(file, "PLTE", std::string(256 * 3, '\x40'));
    if (!layout.extraChunk.empty()) putChunk(file, layout.extraChunk.c_str(), std::string(6, '\0'));
    // Split in two, as large pictures are.
    putChunk(file, "IDAT", packed.substr(0, packed.size() / 2));
    // The cut falls anywhere in the compressed stream, so a reader has to join the two bodies
    // before it inflates them.
    putChunk(file, "IDAT", packed.substr(packed.size() / 2));
    putChunk(file, "IEND", "");
    return file;
}

// Pixels that make every filter's prediction wrap around now and then.
std::vector<std::uint8_t> noise(std::size_t bytes) {
    std::vector<std::uint8_t> v(bytes);
    // A fixed start gives the same bytes on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (std::uint8_t& b : v) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return v;
}

// The 1 has SDL_image close the reader over the memory, even when loading fails. The caller frees
// the surface.
SDL_Surface* sdlImage(const std::string& file) {
    return IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
}

// Why the two surfaces differ, or "" when they hold the same pixels. Ours are RGBA as SDL_image's
// are, or RGB in four bytes a pixel where SDL_image's have three.
std::string difference(SDL_Surface* ours, SDL_Surface* theirs) {
    // Two missing surfaces are reported as a difference as well, so a file neither side can read
    // does not pass.
    if (!ours || !theirs) return ours ? "SDL_image gave nothing" : "ours gave nothing";
    if (ours->w != theirs->w || ours->h != theirs->h) return "sizes differ";
    const bool rgb = theirs->format->format == SDL_PIXELFORMAT_RGB24;
    if (ours->format->format != (rgb ? Uint32{SDL_PIXELFORMAT_RGB888} : theirs->format->format))
        return std::string("formats differ: ") + SDL_GetPixelFormatName(ours->format->format) + " for " +
               SDL_GetPixelFormatName(theirs->format->format);
    if (rgb) {
        // Widening theirs to four bytes a pixel lets the rows be compared directly. The second
        // call sees RGB888 on both sides, so it does not come here again.
        SDL_Surface* widened = SDL_ConvertSurfaceFormat(theirs, SDL_PIXELFORMAT_RGB888, 0);
        std::string why = difference(ours, widened);
        SDL_FreeSurface(widened);
        return why;
    }
    // Row padding is left out, but for RGB888 the unused fourth byte is compared too, so ours has
    // to fill it as SDL's conversion does.
    const std::size_t rowBytes = static_cast<std::size_t>(ours->w) * ours->format->BytesPerPixel;
    for (int y = 0; y < ours->h; ++y)
        if (std::memcmp(static_cast<const char*>(ours->pixels) + y * ours->pitch,
                        static_cast<const char*>(theirs->pixels) + y * theirs->pitch, rowBytes) != 0)
            return "row " + std::to_string(y) + " differs";
    return "";
}

TEST(PngFile, EveryRowFilterDecodesAsSdlImageDoes) {
    struct Case {
        int channels;
        std::vector<int> filters;
    };
    // The lists of one filter make the first row use it, where there is no row above; the mixed
    // lists let each filter work on rows that came out of another one.
    const Case cases[] = {
        {4, {0, 1, 2, 3, 4}}, {3, {0, 1, 2, 3, 4}}, {4, {4}}, {3, {3}}, {3, {1, 2}},
    };
    for (const Case& c : cases) {
        PngLayout layout{37, 23, c.channels == 4 ? 6 : 2, 8, 0, c.filters, ""};
        const std::vector<std::uint8_t> pixels = noise(std::size_t{37} * 23 * c.channels);
        const std::string file = encode(layout, pixels, c.channels);
        SDL_Surface* ours = decodeOwnPng(file);
        SDL_Surface* theirs = sdlImage(file);
        EXPECT_EQ(difference(ours, theirs), "") << c.channels << " channels, first filter " << c.filters[0];
        if (ours) {  // and the last pixel is the one encoded
            // Row 22 and column 36 are the last of 37 x 23. Both formats ours can have here take
            // four bytes a pixel, whatever the file has.
            const auto* last = static_cast<const std::uint8_t*>(ours->pixels) + 22 * ours->pitch + 36 * 4;
            // Pixel 850 of the 851, so byte 3400 in RGBA. It is compared with the source itself,
            // which would catch a mistake that both decoders share.
            const std::uint8_t* encoded = &pixels[(std::size_t{37} * 23 - 1) * c.channels];
            const Uint32 v = *reinterpret_cast<const Uint32*>(last);
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(v, ours->format, &r, &g, &b, &a);
            EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{encoded[0], encoded[1], encoded[2],
                                                                        c.channels == 4 ? encoded[3] : 255}))
                << c.channels << " channels";
        }
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
}

TEST(PngFile, EveryPictureOfTheGameDecodesAsSdlImageDoes) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ESCAPE_ASSET_DIR "/art")) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        SDL_Surface* ours = decodeOwnPng(bytes.str());
        SDL_Surface* theirs = sdlImage(bytes.str());
        EXPECT_EQ(difference(ours, theirs), "") << entry.path();
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
        ++pictures;
    }
    // Without this an empty folder would pass with nothing compared.
    EXPECT_GT(pictures, 100);  // the pictures were built
}

TEST(PngFile, DecodedSmallerItLooksAsTheWholePictureStretchedDown) {
    // SDL's linear stretch of the whole picture, against ours made row by row: the same sampling, so
    // only rounding may differ (SDL's weights are coarser: a level or two each way); a row or column
    // sampled from the wrong place would differ by a hundred levels on noise.
    struct Case {
        int channels, width, height;
    };
    // The sizes go from a single pixel to 36 x 22, one less than the whole on each side.
    const Case cases[] = {{3, 20, 13}, {4, 20, 13}, {3, 37, 23}, {4, 9, 5}, {3, 1, 1}, {4, 36, 22}};
    const PngLayout layout{37, 23, 6, 8, 0, {0, 1, 2, 3, 4}, ""};
    for (const Case& c : cases) {
        PngLayout kind = layout;
        kind.colourType = c.channels == 4 ? 6 : 2;
        const std::string file = encode(kind, noise(std::size_t{37} * 23 * c.channels), c.channels);
        SDL_Surface* whole = sdlImage(file);
        // SDL's linear stretch wants both surfaces in the same format of 32 bits.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(whole, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Surface* stretched =
            SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(SDL_SoftStretchLinear(argb, nullptr, stretched, nullptr), 0) << SDL_GetError();
        SDL_Surface* ours = decodeOwnPngReduced(file, c.width, c.height);
        ASSERT_NE(ours, nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(ours->format->format, Uint32{SDL_PIXELFORMAT_ARGB8888});
        ASSERT_EQ(ours->w, c.width);
        ASSERT_EQ(ours->h, c.height);
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Uint32 a = static_cast<const Uint32*>(ours->pixels)[y * ours->pitch / 4 + x];
                const Uint32 b = static_cast<const Uint32*>(stretched->pixels)[y * stretched->pitch / 4 + x];
                // Takes the four channels in turn, alpha included, and keeps the largest
                // difference of the whole picture.
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                     static_cast<int>((b >> shift) & 0xff)));
            }
        EXPECT_LE(worst, 4) << c.channels << " channels at " << c.width << " x " << c.height;
        for (SDL_Surface* s : {whole, argb, stretched, ours}) SDL_FreeSurface(s);
    }
    const std::string file = encode(layout, noise(std::size_t{37} * 23 * 4), 4);
    int width = 0, height = 0;
    ASSERT_TRUE(ownPngSize(file, width, height));
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 23);
    // 38 is one wider than the picture and 24 one taller, with the other side small enough: one
    // side out of range is enough to be refused.
    for (auto [w, h] : {std::pair{38, 10}, std::pair{10, 24}, std::pair{0, 5}, std::pair{5, -1}})
        EXPECT_EQ(decodeOwnPngReduced(file, w, h), nullptr)
            << "never larger, never empty: " << w << " x " << h;
}

TEST(PngFile, OtherKindsAndDamageAreLeftToSdlImage) {
    const PngLayout good{9, 7, 6, 8, 0, {0, 1, 2, 3, 4}, ""};
    const std::string file = encode(good, noise(9 * 7 * 4), 4);
    // The plain picture has to decode, or the refusals below would prove nothing about what was
    // changed in it.
    SDL_Surface* decoded = decodeOwnPng(file);
    ASSERT_NE(decoded, nullptr);
    SDL_FreeSurface(decoded);

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The layout comes in by value, so each change starts from the good one and the cases do not
    // affect each other.
    auto with = [](PngLayout layout, auto change) {
        change(layout);
        return encode(layout, noise(9 * 7 * 4), 4);
    };
    const std::size_t idat = file.find("IDAT");
    std::string flipped = file;
    // The data begins four bytes after the start of the type, so this alters the ninth byte of the
    // first data chunk and leaves its checksum as it was.
    flipped[idat + 12] = static_cast<char>(flipped[idat + 12] ^ 0x5a);
    // Where the cuts fall: 8 bytes are the signature, 20 end just after the width in the header,
    // and the last 12 are the whole end chunk, with its length, type and checksum. The overlong
    // chunk has the header's length replaced by 0x7fffffff.
    const Case cases[] = {
        {"indexed colours", with(good, [](PngLayout& s) { s.colourType = 3; })},
        {"grey", with(good, [](PngLayout& s) { s.colourType = 0; })},
        {"16 bits a channel", with(good, [](PngLayout& s) { s.bitDepth = 16; })},
        {"interlaced", with(good, [](PngLayout& s) { s.interlace = 1; })},
        {"a transparent colour", with(good, [](PngLayout& s) { s.extraChunk = "tRNS"; })},
        {"an unknown chunk that must be understood", with(good, [](PngLayout& s) { s.extraChunk = "ZZZZ"; })},
        {"no width", with(good, [](PngLayout& s) { s.width = 0; })},
        {"a filter that does not exist", with(good,
                                              [](PngLayout& s) {
                                                  // Odd rows get the number 5, even ones stay plain,
                                                  // so the fault shows up after a row that is fine.
                                                  s.filters = {0, 5};
                                              })},
        {"empty", ""},
        {"only the signature", file.substr(0, 8)},
        {"cut in the header", file.substr(0, 20)},
        {"cut in the image data", file.substr(0, idat + 20)},
        {"no end chunk", file.substr(0, file.size() - 12)},
        {"damaged image data", flipped},
        {"a chunk longer than the file",
         file.substr(0, 8) + std::string("\x7f\xff\xff\xff", 4) + file.substr(12)},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = decodeOwnPng(c.bytes);
        EXPECT_EQ(s, nullptr) << c.what;
        SDL_FreeSurface(s);
        s = decodeOwnPngReduced(c.bytes, 4, 3);
        EXPECT_EQ(s, nullptr) << c.what << ", made smaller";
        SDL_FreeSurface(s);
    }
    // Every prefix of the file: never a read past its end (the sanitizer build checks), never a picture.
    for (std::size_t n = 0; n < file.size(); ++n) {
        SDL_Surface* s = decodeOwnPng(std::string_view(file).substr(0, n));
        EXPECT_EQ(s, nullptr) << n << " bytes";
        SDL_FreeSurface(s);
    }
}

}  // namespace
