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
    std::size_t stride() const { return std::size_t{width} * static_cast<std::size_t>(channels); }
};

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The header chunk's body: width, height, bit depth 8, colour type 2 or 6, standard compression and
// filters, no interlace; false for any other.
bool parseHeader(const unsigned char* body, std::uint32_t length, Header& header) {
    if (length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 || body[11] != 0 ||
        body[12] != 0)
        return false;
    header.width = bigEndian(body);
    header.height = bigEndian(body + 4);
    header.channels = body[9] == 6 ? 4 : 3;
    return header.width > 0 && header.height > 0 && header.width <= kLargestSide &&
           header.height <= kLargestSide;
}

// The header alone, from the signature and the first chunk.
bool readHeader(std::string_view file, Header& header) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.data());
    return file.size() >= 8 + 8 + 13 && std::memcmp(p, kSignature, 8) == 0 &&
           std::memcmp(p + 12, "IHDR", 4) == 0 && parseHeader(p + 16, bigEndian(p + 8), header);
}

// The picture's header and its image data (the IDAT chunks joined), or false when the file is not
// one decoded here.
bool readChunks(std::string_view file, Header& header, std::string& data) {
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
            if (!parseHeader(body, length, header)) return false;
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

// The block each thread inflates pictures into (see inflateRows).
thread_local std::vector<unsigned char> inflatedRows;

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The file's rows inflated, each still behind its filter byte, in a block this thread keeps (a
// fresh block of megabytes for every picture costs its page faults); null for a damaged file.
const unsigned char* inflateRows(std::string_view bytes, Header& header) {
    std::string data;
    if (!readChunks(bytes, header, data)) return nullptr;
    const std::size_t size = (header.stride() + 1) * header.height;
    std::vector<unsigned char>& raw = inflatedRows;
    raw.resize(std::max(raw.size(), size));
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    // The data must fill the rows exactly: a short or overlong stream is a damaged file.
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), data.data(), data.size(), raw.data(), size,
                                                nullptr) != LIBDEFLATE_SUCCESS)
        return nullptr;
    return raw.data();
}

// Undoes the filters row by row, top down, into two rows in turn (a row's filter reads the one
// above); after each, `done(y, row, above)` (above: the row before, or zeros). False when a row
// names a filter that does not exist.
template <typename Done>
bool unfilterRows(const Header& header, const unsigned char* raw, Done done) {
    const std::size_t stride = header.stride();
    std::vector<unsigned char> rows(3 * stride, 0);  // zeros, then the two rows
    const unsigned char* up = rows.data();
    for (std::uint32_t y = 0; y < header.height; ++y) {
        const unsigned char* in = raw + y * (stride + 1);
        unsigned char* row = rows.data() + (1 + y % 2) * stride;
        const bool ok = header.channels == 4 ? unfilter<4>(in[0], in + 1, row, up, stride)
                                             : unfilter<3>(in[0], in + 1, row, up, stride);
        if (!ok) return false;
        done(y, row, up);
        up = row;
    }
    return true;
}

// Where each pixel of a reduced row (or column) samples its source: the source pixel before the
// centre it maps to and the weight of the one after (0..256), as SDL's linear stretch samples.
struct Taps {
    std::vector<std::uint32_t> first, weight;
    Taps(std::uint32_t from, std::uint32_t to) : first(to), weight(to) {
        for (std::uint32_t i = 0; i < to; ++i) {
            const double centre = std::max(0.0, (i + 0.5) * from / to - 0.5);
            const auto at = std::min(static_cast<std::uint32_t>(centre), from - 1);
            first[i] = at;
            weight[i] = at + 1 < from ? static_cast<std::uint32_t>(std::lround((centre - at) * 256)) : 0;
        }
    }
};

SDL_Surface* surfaceFor(std::uint32_t width, std::uint32_t height, Uint32 format) {
    return SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 32, format);
}

}  // namespace

SDL_Surface* decodeOwnPng(std::string_view bytes) {
    Header header;
    const unsigned char* raw = inflateRows(bytes, header);
    if (!raw) return nullptr;
    const bool rgba = header.channels == 4;
    SDL_Surface* s =
        surfaceFor(header.width, header.height, rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB888);
    if (!s) return nullptr;
    auto* pixels = static_cast<unsigned char*>(s->pixels);
    const bool ok =
        unfilterRows(header, raw, [&](std::uint32_t y, const unsigned char* row, const unsigned char*) {
            unsigned char* line = pixels + y * static_cast<std::size_t>(s->pitch);
            if (rgba) {
                std::memcpy(line, row, header.stride());
                return;
            }
            auto* out = reinterpret_cast<Uint32*>(line);
            for (std::uint32_t x = 0; x < header.width; ++x, row += 3)
                out[x] = Uint32{row[0]} << 16 | Uint32{row[1]} << 8 | row[2];
        });
    if (!ok) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

SDL_Surface* decodeOwnPngReduced(std::string_view bytes, int width, int height) {
    Header header;
    if (!readHeader(bytes, header) || width <= 0 || height <= 0 ||
        static_cast<std::uint32_t>(width) > header.width ||
        static_cast<std::uint32_t>(height) > header.height)
        return nullptr;
    const unsigned char* raw = inflateRows(bytes, header);
    if (!raw) return nullptr;
    const auto outWidth = static_cast<std::uint32_t>(width), outHeight = static_cast<std::uint32_t>(height);
    SDL_Surface* s = surfaceFor(outWidth, outHeight, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const Taps columns(header.width, outWidth), lines(header.height, outHeight);
    const std::uint32_t n = static_cast<std::uint32_t>(header.channels);
    std::vector<std::uint32_t> mixed(header.stride());  // two source rows mixed, 0..65280 a channel
    std::uint32_t next = 0;                             // the next reduced row to make
    const bool ok =
        unfilterRows(header, raw, [&](std::uint32_t y, const unsigned char* row, const unsigned char* above) {
            // Every reduced row that samples this source row last (with the row above, or alone).
            for (; next < outHeight && lines.first[next] + (lines.weight[next] > 0 ? 1 : 0) == y; ++next) {
                const std::uint32_t w = lines.weight[next];
                const unsigned char* top = w > 0 ? above : row;
                for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = top[i] * (256 - w) + row[i] * w;
                auto* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(s->pixels) +
                                                      next * static_cast<std::size_t>(s->pitch));
                for (std::uint32_t x = 0; x < outWidth; ++x) {
                    const std::uint32_t* a = &mixed[columns.first[x] * n];
                    const std::uint32_t* b = columns.weight[x] > 0 ? a + n : a;
                    const std::uint32_t wx = columns.weight[x];
                    auto channel = [&](std::uint32_t c) {
                        return (a[c] * (256 - wx) + b[c] * wx + 32768) >> 16;
                    };
                    out[x] =
                        (n == 4 ? channel(3) : 255u) << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
                }
            }
        });
    if (!ok || next != outHeight) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

void releasePngMemory() {
    std::vector<unsigned char>().swap(inflatedRows);
}

bool ownPngSize(std::string_view bytes, int& width, int& height) {
    Header header;
    if (!readHeader(bytes, header)) return false;
    width = static_cast<int>(header.width);
    height = static_cast<int>(header.height);
    return true;
}

}  // namespace platform::sdl
