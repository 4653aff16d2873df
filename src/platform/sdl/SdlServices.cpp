/*
 * Passes log lines to SDL's log, and addresses to the system once isAllowedUrl accepts them.
 */
#include "platform/sdl/SdlServices.h"

#include <SDL.h>

namespace platform::sdl {

void SdlLog::write(std::string_view line) {
    // A string_view need not end in a zero byte, so the precision bounds the read.
    SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
}

bool SdlUrlOpener::open(std::string_view url) {
    const std::string address(url);
    if (!isAllowedUrl(url, allowed)) {
        log.write("refused to open an address the build does not allow: " + address);
        return false;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        log.write("cannot open " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform::sdl
