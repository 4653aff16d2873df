#include "platform/sdl/PngFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform::sdl {

namespace {

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Larger pictures than this are left to SDL_image (ours are at most a few thousand pixels a side).
constexpr std::uint32_t kLargestSide = 16384;

struct Header {
    std::uint32_t width = 0, height = 0;
    int channels = 0;  // 3: RGB, 4: RGBA
};

// The picture's header and its image data (the IDAT chunks joined), or false when the file is not
// one decoded here.
bool readChunks(std::string_view file, Header& header, std::string& data) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + 8;
    std::size_t left = file.size() - 8;
    bool first = true;
    while (left >= 12) {
        const std::uint32_t length = bigEndian(p);
        if (length > left - 12) return false;
        const unsigned char* type = p + 4;
        const unsigned char* body = p + 8;
        if (first != (std::memcmp(type, "IHDR", 4) == 0)) return false;  // the header comes first, once
        if (first) {
            // Width, height, bit depth 8, colour type 2 or 6, standard compression and filters, no interlace.
            if (length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 ||
                body[11] != 0 || body[12] != 0)
                return false;
            header.width = bigEndian(body);
            header.height = bigEndian(body + 4);
            header.channels = body[9] == 6 ? 4 : 3;
            if (header.width == 0 || header.height == 0 || header.width > kLargestSide ||
                header.height > kLargestSide)
                return false;
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            data.append(reinterpret_cast<const char*>(body), length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return !data.empty();
        } else if (std::memcmp(type, "tRNS", 4) == 0 || (type[0] & 0x20) == 0) {
            // A transparent colour, or a chunk that must be understood: SDL_image knows them.
            if (std::memcmp(type, "PLTE", 4) != 0) return false;  // (a palette is only a suggestion here)
        }
        p += std::size_t{length} + 12;
        left -= std::size_t{length} + 12;
    }
    return false;  // no end
}

int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter from `in` into `out`; `up` is the row above, already unfiltered (zeros for
// the first).
template <int N>
bool unfilter(int filter, const unsigned char* in, unsigned char* out, const unsigned char* up,
              std::size_t length) {
    auto byte = [](int v) { return static_cast<unsigned char>(v); };
    switch (filter) {
        case 0:
            std::memcpy(out, in, length);
            return true;
        case 1:
            for (std::size_t x = 0; x < N; ++x) out[x] = in[x];
            for (std::size_t x = N; x < length; ++x) out[x] = byte(in[x] + out[x - N]);
            return true;
        case 2:
            for (std::size_t x = 0; x < length; ++x) out[x] = byte(in[x] + up[x]);
            return true;
        case 3:
            for (std::size_t x = 0; x < N; ++x) out[x] = byte(in[x] + (up[x] >> 1));
            for (std::size_t x = N; x < length; ++x) out[x] = byte(in[x] + ((out[x - N] + up[x]) >> 1));
            return true;
        case 4:
            for (std::size_t x = 0; x < N; ++x) out[x] = byte(in[x] + up[x]);
            for (std::size_t x = N; x < length; x += N)
                for (std::size_t i = 0; i < N; ++i)
                    out[x + i] = byte(in[x + i] + paeth(out[x + i - N], up[x + i], up[x + i - N]));
            return true;
        default:
            return false;
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

SDL_Surface* decodeOwnPng(std::string_view bytes) {
    Header header;
    std::string data;
    if (!readChunks(bytes, header, data)) return nullptr;
    const std::size_t stride = std::size_t{header.width} * static_cast<std::size_t>(header.channels);
    // Kept by each thread from picture to picture: a fresh block of megabytes costs its page faults.
    thread_local std::vector<unsigned char> raw;
    raw.resize(std::max(raw.size(), (stride + 1) * header.height));
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    // The data must fill the rows exactly: a short or overlong stream is a damaged file.
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), data.data(), data.size(), raw.data(),
                                                (stride + 1) * header.height, nullptr) != LIBDEFLATE_SUCCESS)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(header.width), static_cast<int>(header.height), 32,
        header.channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB888);
    if (!s) return nullptr;
    // RGBA rows are unfiltered straight into the surface; RGB rows into two rows in turn (a row's
    // filter reads the one above), then spread to four bytes a pixel.
    std::vector<unsigned char> rows(header.channels == 4 ? stride : 3 * stride, 0);
    const unsigned char* up = rows.data();
    for (std::uint32_t y = 0; y < header.height; ++y) {
        const unsigned char* in = raw.data() + y * (stride + 1);
        auto* line = static_cast<unsigned char*>(s->pixels) + y * static_cast<std::size_t>(s->pitch);
        unsigned char* out = header.channels == 4 ? line : rows.data() + (1 + y % 2) * stride;
        const bool ok = header.channels == 4 ? unfilter<4>(in[0], in + 1, out, up, stride)
                                             : unfilter<3>(in[0], in + 1, out, up, stride);
        if (!ok) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        if (header.channels == 3) {
            auto* pixel = reinterpret_cast<Uint32*>(line);
            for (std::uint32_t x = 0; x < header.width; ++x, out += 3)
                pixel[x] = Uint32{out[0]} << 16 | Uint32{out[1]} << 8 | out[2];
            out -= stride;
        }
        up = out;
    }
    return s;
}

}  // namespace platform::sdl
