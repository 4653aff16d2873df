// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebLog.h"

#include <emscripten/emscripten.h>

namespace platform::web {

namespace {

EM_JS(void, web_console_log, (const char* line), { console.log(UTF8ToString(line)); });

}  // namespace

void WebLog::write(std::string_view line) {
    std::string text(line);
    web_console_log(text.c_str());
    lines.push_back(std::move(text));
    if (lines.size() > kKept) lines.pop_front();
}

}  // namespace platform::web
#endif
