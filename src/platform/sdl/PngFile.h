#pragma once
#include <SDL.h>

#include <string_view>

namespace platform::sdl {

// Decodes the PNG files our picture build writes (8-bit RGB or RGBA, not interlaced) about twice as
// fast as SDL_image: the whole image data is inflated at once by libdeflate and the rows unfiltered
// straight into the surface, in the formats SDL_image gives (SDL_PIXELFORMAT_RGB24, RGBA32), pixel for
// pixel the same. Null for any other kind of PNG and for a damaged file: SDL_image then decodes it, or
// says what is wrong with it. Safe on any input and on any thread.
SDL_Surface* decodeOwnPng(std::string_view bytes);

}  // namespace platform::sdl
