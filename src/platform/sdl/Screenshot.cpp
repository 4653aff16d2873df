/*
 * Draws one frame into a surface in memory and saves it as a PNG; each failure fills error and
 * returns false.
 */
#include "platform/sdl/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlServices.h"

namespace platform::sdl {

bool renderToPng(const Runtime& runtime, const HouseAdNetwork* ads, const std::string& path,
                 const RenderSettings& settings, std::string& error) {
    // Rounded to the nearest pixel: the default 400 x 760 canvas at pixelScale 2 gives 800 x 1520.
    const int w =
        static_cast<int>(std::lround(settings.canvasWidth * static_cast<float>(settings.pixelScale)));
    const int h =
        static_cast<int>(std::lround(settings.canvasHeight * static_cast<float>(settings.pixelScale)));
    if (w <= 0 || h <= 0) {
        error = "the canvas has no pixels";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("cannot make a picture surface: ") + SDL_GetError();
        return false;
    }
    bool ok = false;
    if (SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface)) {
        {
            // This scope destroys the Renderer, and the texture caches it holds, while the SDL
            // renderer they were made with still exists.
            SdlLog log;
            Renderer renderer(software, settings, log);
            renderer.draw(runtime, ads);
            // SDL may queue draw commands; flushing puts them into the surface before it is saved.
            SDL_RenderFlush(software);
        }
        SDL_DestroyRenderer(software);
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
        if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    } else {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
    }
    // The software renderer does not own the surface, so both outcomes free it here.
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform::sdl
