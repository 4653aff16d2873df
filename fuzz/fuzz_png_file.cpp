// Any bytes as a picture file for our own PNG reading: it must give a picture or nothing, never
// crash or read past the bytes; a picture it gives is as large as the file says, and the same
// picture decoded smaller is exactly as large as asked.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/sdl/PngFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int width = 0, height = 0;
    const bool sized = platform::sdl::ownPngSize(bytes, width, height);
    // Pictures larger than a few million pixels are legal but make the fuzzer crawl.
    if (sized && static_cast<std::int64_t>(width) * height > 4'000'000) return 0;
    SDL_Surface* whole = platform::sdl::decodeOwnPng(bytes);
    if (whole && (!sized || whole->w != width || whole->h != height))
        fuzz::broken("a decoded picture is not the size its header says");
    SDL_FreeSurface(whole);
    if (sized) {
        const int w = (width + 2) / 3, h = (height + 1) / 2;
        SDL_Surface* small = platform::sdl::decodeOwnPngReduced(bytes, w, h);
        if (small && (small->w != w || small->h != h)) fuzz::broken("a reduced picture is not the size asked for");
        if (small && !whole) fuzz::broken("a picture decodes smaller but not whole");
        SDL_FreeSurface(small);
    }
    return 0;
}
