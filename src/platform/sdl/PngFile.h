#pragma once
#include <SDL.h>

#include <string_view>

namespace platform::sdl {

// Decodes the PNG files our picture build writes (8-bit RGB or RGBA, not interlaced) about twice as
// fast as SDL_image: the whole image data is inflated at once by libdeflate and the rows unfiltered
// straight into the surface, pixel for pixel what SDL_image gives. RGBA comes as SDL_image gives it
// (SDL_PIXELFORMAT_RGBA32), RGB as SDL_PIXELFORMAT_RGB888, four bytes a pixel: what a renderer makes
// its texture of, and what a picture can be scaled in, without SDL's slow conversion of three-byte
// pixels. Null for any other kind of PNG and for a damaged file: SDL_image then decodes it, or
// says what is wrong with it. Safe on any input and on any thread.
SDL_Surface* decodeOwnPng(std::string_view bytes);
// The same picture decoded straight to width x height (each no larger than the file's), smoothly, as
// SDL's linear stretch would make it of the whole picture, in SDL_PIXELFORMAT_ARGB8888: row by row,
// never whole, so a picture drawn at half its size costs a quarter of the memory and less time.
SDL_Surface* decodeOwnPngReduced(std::string_view bytes, int width, int height);
// Each thread keeps the block it inflates pictures into, for the next; this gives the calling
// thread's back (a thread that has nothing more to decode for a while).
void releasePngMemory();
// The size of a picture decodeOwnPng can decode, from its header alone; false for any other.
bool ownPngSize(std::string_view bytes, int& width, int& height);

}  // namespace platform::sdl
