// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebTestHook.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

namespace platform::web {

namespace {

using nlohmann::json;

// The exported functions at the end take no object, so they reach the hook through this pointer.
// While it is null they answer with fixed empty results.
WebTestHook* installed = nullptr;

// JavaScript, kept as written: the formatter would split its operators (!== and ===).
// clang-format off
EM_JS(void, web_define_test_hook, (), {
    window['escapeTest'] = {
        ready: false,
        state: function() { return JSON.parse(Module['ccall']('escape_test_state', 'string', [], [])); },
        tapPoint: function(handler) {
            // The C++ side answers with JSON text, so its "null" becomes a JavaScript null here
            // when there is nothing to tap.
            return JSON.parse(Module['ccall']('escape_test_tap_point', 'string', ['string'], [String(handler)]));
        },
        views: function() { return JSON.parse(Module['ccall']('escape_test_views', 'string', [], [])); },
        showView: function(view) {
            return Module['ccall']('escape_test_show_view', 'number', ['string'], [String(view)]) === 1;
        },
        frameTimes: function() { return JSON.parse(Module['ccall']('escape_test_frame_times', 'string', [], [])); },
    };
});

EM_JS(void, web_test_hook_ready, (), { window['escapeTest'].ready = true; });

// Starting from json::object() makes an empty table come out as {}; a default json value would
// come out as null.
json tableJson(const SaveTable& table) {
    json values = json::object();
    for (const auto& [key, value] : table.values) values[key] = value;
    return values;
}

}  // namespace

// The callbacks hold this hook's address and the exported functions use it too, so the hook must
// outlive the loop's calls and the page's. The page object is defined first because the ready flag
// is set on it later.
void WebTestHook::install(WebLoop& l) {
    loop = &l;
    installed = this;
    web_define_test_hook();
    l.onTap = [this](Vec2 point, Vec2 css) { tapped(point, css); };
    l.onFrameDrawn = [this] {
        // Ready is reported once, after the first drawn frame that has a scene, so a test that
        // waits for it finds something to query.
        if (ready || !in.runtime.hasScene()) return;
        ready = true;
        web_test_hook_ready();
    };
}

// An ad overlay is checked first because it covers the scene: a tap then counts as the ad's,
// whatever object lies below. With neither an ad nor an object there, hit stays empty and state()
// gives null for it.
void WebTestHook::tapped(Vec2 point, Vec2 css) {
    Tap tap{point, css, std::nullopt};
    // What the tap reaches, seen before the runtime takes it (in the next frame's input phase).
    if (in.ads && in.ads->overlay())
        tap.hit = "advertisement";
    else if (const SceneObject* hit = in.runtime.hitTest(point))
        tap.hit = hit->path();
    lastTap = std::move(tap);
}

std::string WebTestHook::state() const {
    // Starting as null keeps the key in the answer before the first tap, so the page can tell "no
    // tap yet" from a tap that hit nothing.
    json tap = nullptr;
    if (lastTap) {
        tap = {{"x", lastTap->point.x}, {"y", lastTap->point.y}, {"cssX", lastTap->css.x}, {"cssY", lastTap->css.y}};
        tap["hit"] = lastTap->hit ? json(*lastTap->hit) : json(nullptr);
    }
    json ad = nullptr;
    if (in.ads)
        if (const auto overlay = in.ads->overlay())
            ad = {{"kind", overlay->kind == AdKind::Rewarded ? "rewarded" : "interstitial"},
                  {"closable", overlay->closable},
                  {"secondsLeft", overlay->secondsLeft}};
    json lines = json::array();
    for (const std::string& line : in.log.recent()) lines.push_back(line);
    // "store" is the table in memory and "committed" is read afresh from localStorage, so the two
    // differ while a change waits for its commit. The replace handler matters for log lines: by
    // default dump throws on invalid UTF-8, here such bytes become replacement characters.
    return json{{"scene", in.runtime.hasScene() ? in.runtime.sceneName() : std::string()},
                {"view", in.view ? in.view() : std::string()},
                {"frame", loop ? loop->framesRun() : 0},
                {"drawn", loop ? loop->framesDrawn() : 0},
                {"sceneFrame", in.runtime.clock().frame},
                {"store", tableJson(in.store.table())},
                {"committed", tableJson(in.store.committed())},
                {"cannotSave", in.store.cannotSave()},
                {"lastTap", tap},
                {"ad", ad},
                {"log", lines}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string WebTestHook::views() const {
    return json(in.views ? in.views() : std::vector<std::string>()).dump();
}

std::string WebTestHook::frameTimes() {
    return json(loop ? loop->takeFrameTimes() : std::vector<float>()).dump();
}

std::string WebTestHook::tapPoint(std::string_view handler) const {
    // Splits at the first dot: "Menu.start" gives class "Menu" and operation "start", while plain
    // "start" leaves the class empty, which matches a handler of any class.
    const std::size_t dot = handler.find('.');
    const std::string_view cls = dot == std::string_view::npos ? std::string_view{} : handler.substr(0, dot);
    const std::string_view op = dot == std::string_view::npos ? handler : handler.substr(dot + 1);
    std::optional<Vec2> found;
    if (in.ads && in.ads->overlay()) {
        // Only the full-screen ad's close control takes taps while it shows.
        if (handler == kAdClose && in.ads->overlay()->closable) {
            const Rect r = HouseAdNetwork::closeButtonRect();
            found = Vec2{r.cx, r.cy};
        }
    } else if (in.runtime.hasScene()) {
        found = buttonPoint(cls, op);
    }
    if (!found) return "null";
    // The point is in the game's coordinates. The letterbox turns it into output pixels and the
    // painter turns those into CSS pixels from the canvas corner, so it depends on the current
    // canvas size.
    const Vec2 css = in.painter.pixelToCss(in.painter.letterbox().toPixel(*found));
    return json{{"x", css.x}, {"y", css.y}}.dump();
}

// The walk over the objects is not cut short; once a point is found, the remaining objects return
// at once, so the first match wins. A button that yields no tap point is passed over and the
// search goes on.
std::optional<Vec2> WebTestHook::buttonPoint(std::string_view cls, std::string_view op) const {
    std::optional<Vec2> found;
    in.runtime.forEachObject([&](SceneObject& o) {
        if (found || !o.button || !o.button->interactable) return;
        for (const Binding& b : o.button->onClick) {
            // Bindings without an operation or target are skipped before either pointer is read.
            if (!b.op || !b.target || b.op->name != op) continue;
            if (!cls.empty() && b.target->classInfo().name != cls) continue;
            found = in.runtime.tapPointFor(o);
            if (found) return;
        }
    });
    // clang-format on
    return found;
}

}  // namespace platform::web

// The static string keeps the text alive after the return. The pointer holds until the next call
// of this same function, and ccall copies the text out right away.
extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_test_state() {
    static std::string answer;
    answer = platform::web::installed ? platform::web::installed->state() : "null";
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_test_views() {
    static std::string answer;
    answer = platform::web::installed ? platform::web::installed->views() : "[]";
    return answer.c_str();
}

// The null check on view must come before the call, which builds a std::string from it.
extern "C" EMSCRIPTEN_KEEPALIVE int escape_test_show_view(const char* view) {
    return platform::web::installed && view && platform::web::installed->showView(view) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_test_frame_times() {
    static std::string answer;
    answer = platform::web::installed ? platform::web::installed->frameTimes() : "[]";
    return answer.c_str();
}

// A null handler gives "null", the same answer as a handler with no button to tap, so the page's
// JSON.parse works in both cases.
extern "C" EMSCRIPTEN_KEEPALIVE const char* escape_test_tap_point(const char* handler) {
    static std::string answer;
    answer = platform::web::installed && handler ? platform::web::installed->tapPoint(handler) : "null";
    return answer.c_str();
}
#endif
