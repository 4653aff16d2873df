// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstring>

namespace platform::web {

namespace {

constexpr const char* kCanvas = "#game";
// A phone browser may still send a mouse press after a touch it has already reported; a press this
// soon after a touch is that same tap.
constexpr double kTouchMouseGuardMs = 800;

WebLoop* running = nullptr;

void step(void* loop) {
    static_cast<WebLoop*>(loop)->frame();
}

EM_BOOL onTouchStart(int, const EmscriptenTouchEvent* e, void* loop) {
    float xy[2 * 32];
    int changed = 0, down = 0;
    for (int i = 0; i < e->numTouches && i < 32; ++i) {
        if (!e->touches[i].isChanged) {
            ++down;
            continue;
        }
        xy[2 * changed] = static_cast<float>(e->touches[i].targetX);
        xy[2 * changed + 1] = static_cast<float>(e->touches[i].targetY);
        ++changed;
    }
    static_cast<WebLoop*>(loop)->touchStart(changed, down, xy);
    return EM_TRUE;  // handled: the browser sends no mouse press made up from the touch
}

EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* e, void* loop) {
    if (e->button != 0) return EM_FALSE;
    static_cast<WebLoop*>(loop)->mouseDown(static_cast<float>(e->targetX), static_cast<float>(e->targetY),
                                           emscripten_get_now());
    return EM_TRUE;
}

// Letters come as 'A'..'Z' and digits as '0'..'9'; other keys are left to the browser.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void* loop) {
    if (e->repeat || e->ctrlKey || e->metaKey || e->altKey || std::strlen(e->key) != 1) return EM_FALSE;
    const unsigned char c = static_cast<unsigned char>(e->key[0]);
    if (!std::isalnum(c)) return EM_FALSE;
    static_cast<WebLoop*>(loop)->key(static_cast<char>(std::toupper(c)));
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* loop) {
    if (e->hidden) static_cast<WebLoop*>(loop)->commit();
    return EM_FALSE;
}

const char* onBeforeUnload(int, const void*, void* loop) {
    static_cast<WebLoop*>(loop)->commit();
    return nullptr;  // no "leave this page?" question
}

// JavaScript, kept as written: the formatter would split its operators (!== and ===).
// clang-format off
// pagehide is the last event a phone browser reliably sends when a tab goes away.
EM_JS(void, web_listen_pagehide, (), {
    window.addEventListener(
        'pagehide', function() { Module['_escape_web_page_hidden'](); });
});
// clang-format on

}  // namespace

WebLoop::WebLoop(WebPainter& painter, Runtime& runtime, SaveStore& store, const HouseAdNetwork* ads,
                 DeviceLog& log)
    : painter(painter), runtime(runtime), store(store), ads(ads), log(log) {}

void WebLoop::start() {
    running = this;
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouchStart);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouseDown);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKeyDown);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    emscripten_set_beforeunload_callback(this, onBeforeUnload);
    web_listen_pagehide();
    started = emscripten_get_now() / 1000;
    // 0 frames a second: the browser's animation frames. Returns at once; the loop keeps us alive.
    emscripten_set_main_loop_arg(step, this, 0, EM_FALSE);
}

void WebLoop::frame() {
    if (sceneLost || handedOver) return;
    const double now = emscripten_get_now() / 1000;
    painter.fitCanvas();
    // Whole fixed frames, so that a recorded play replays exactly (a tab in the background is not
    // caught up beyond a third of a second).
    const int due = stepper.due(now);
    for (int i = 0; i < due && runtime.hasScene(); ++i) {
        if (i > 0) runtime.endFrame();
        runtime.runFrame(FrameStepper::kStep);
        ++frames;
    }
    if (due > 0) {
        // The canvas keeps what it shows: a frame that would look the same is not drawn again. Nor is
        // one whose pictures are not all decoded: the last whole one stays, and it is tried again.
        const std::uint64_t digest = frameDigest(painter.letterbox(), runtime, ads);
        if (drawn == 0 || digest != onCanvas) {
            // A house advertisement whose picture or words are not in yet is left out, as a banner
            // still loading would be; the game's own frame is not held back for it. The frame is
            // then not taken for the whole one, so the advertisement is tried again next frame.
            const HouseAdNetwork* shownAds = ads;
            bool whole = probe(shownAds);
            if (!whole && shownAds && probe(nullptr)) whole = true, shownAds = nullptr;
            painter.showWaiting(!whole);
            if (whole) {
                drawFrame(painter, runtime, shownAds);
                onCanvas = shownAds == ads ? digest : ~digest;
                ++drawn;
                if (onFrameDrawn) onFrameDrawn();
            }
        }
        runtime.endFrame();
    }
    store.afterFrame(emscripten_get_now() / 1000 - started);
    if (frameTimes.size() < kFrameTimesKept)
        frameTimes.push_back(static_cast<float>(emscripten_get_now() - now * 1000));
    if (!runtime.hasScene()) {
        log.write("the game has no scene to show");
        store.commit();
        sceneLost = true;
        emscripten_cancel_main_loop();
    }
}

bool WebLoop::probe(const HouseAdNetwork* shownAds) {
    painter.beginProbe();
    drawFrame(painter, runtime, shownAds);
    return painter.endProbe();
}

void WebLoop::handOver() {
    if (handedOver) return;
    handedOver = true;
    store.commit();
    store.abandon();  // nothing more is written: the save is the other tab's now
    emscripten_cancel_main_loop();
}

std::vector<float> WebLoop::takeFrameTimes() {
    std::vector<float> taken;
    taken.swap(frameTimes);
    return taken;
}

void WebLoop::tapAt(Vec2 css) {
    const Vec2 point = painter.letterbox().toCanvas(painter.cssToPixel(css));
    if (onTap) onTap(point, css);
    runtime.tap(point);
}

void WebLoop::touchStart(int changed, int alreadyDown, const float* cssXY) {
    lastTouchMs = emscripten_get_now();
    for (int i = 0; i < changed; ++i) {
        // With multi-touch off only the first finger down taps, as on the phones.
        if (runtime.multiTouchEnabled() || (alreadyDown == 0 && i == 0))
            tapAt({cssXY[2 * i], cssXY[2 * i + 1]});
    }
}

void WebLoop::mouseDown(float cssX, float cssY, double nowMs) {
    if (nowMs - lastTouchMs < kTouchMouseGuardMs) return;
    tapAt({cssX, cssY});
}

}  // namespace platform::web

extern "C" EMSCRIPTEN_KEEPALIVE void escape_web_page_hidden() {
    if (platform::web::running) platform::web::running->commit();
}

// The page's answer to another tab that takes the game over (web/loader.js).
extern "C" EMSCRIPTEN_KEEPALIVE void escape_web_hand_over() {
    if (platform::web::running) platform::web::running->handOver();
}
#endif
