// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebUrlOpener.h"

#include <emscripten/emscripten.h>

namespace platform::web {

namespace {

// With noopener the browser gives no window back, so whether a blocker stopped it cannot be known.
EM_JS(void, web_open_url, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

}  // namespace

bool WebUrlOpener::open(std::string_view url) {
    const std::string address(url);
    if (!isAllowedUrl(url, allowed)) {
        log.write("refused to open an address the build does not allow: " + address);
        return false;
    }
    web_open_url(address.c_str());
    return true;
}

}  // namespace platform::web
#endif
