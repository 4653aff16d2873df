#include "platform/sdl/Window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>

#include "platform/FrameDrawing.h"
#include "platform/FrameStats.h"

namespace platform::sdl {

namespace {

volatile std::sig_atomic_t terminateRequested = 0;

void onTerminate(int) {
    terminateRequested = 1;
}

void installTerminateHandler() {
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

// Letters come as 'A'..'Z' and digits (main row or keypad) as '0'..'9'; other keys are not passed on.
char keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<char>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<char>('0' + (k - SDLK_0));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<char>('1' + (k - SDLK_KP_1));
    if (k == SDLK_KP_0) return '0';
    return 0;
}

// The frame step the loop keeps to when it is not paced by vsync.
constexpr double kFrameStep = 1.0 / 60;
// How much earlier than a frame step a presented frame with vsync may be followed by the next.
constexpr double kVsyncMargin = 0.003;
// The longest sleep while nothing moves: the store commits a change once it is a quarter of a second
// old, and it is committed from the frame loop.
constexpr double kLongestNap = 0.25;

// Window events after which what the window shows may be lost or the wrong size.
bool windowNeedsDrawing(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<PixelSize> boundedWindowSize(PixelSize window, PixelSize drawable) {
    const int largest = std::max({window.width, window.height, drawable.width, drawable.height});
    if (largest <= kMaxWindowSide) return std::nullopt;
    // The drawing area is the window times the screen's density: both shrink by the same factor.
    const double factor = static_cast<double>(kMaxWindowSide) / largest;
    return PixelSize{std::max(1, static_cast<int>(window.width * factor)),
                     std::max(1, static_cast<int>(window.height * factor))};
}

bool Window::withinBounds() {
    PixelSize size, drawable;
    SDL_GetWindowSize(window, &size.width, &size.height);
    SDL_GetRendererOutputSize(output, &drawable.width, &drawable.height);
    const std::optional<PixelSize> bounded = boundedWindowSize(size, drawable);
    if (!bounded) return true;
    if (bounded != askedFor) {
        log->write("the window is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                   ", larger than the game draws; it is brought back to " + std::to_string(bounded->width) +
                   " x " + std::to_string(bounded->height));
        askedFor = bounded;
    }
    SDL_SetWindowSize(window, bounded->width, bounded->height);
    return false;
}

std::unique_ptr<Window> Window::open(const WindowSettings& settings, DeviceLog& log, std::string& error) {
    // A finger is turned into a mouse event too (marked as such and ignored); a mouse never into a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window, 200, 380);
    SDL_SetWindowMaximumSize(w->window, kMaxWindowSide, kMaxWindowSide);
    // The software renderer draws into the window's own pixels; SDL would otherwise put them behind
    // an accelerated renderer made just for that, which costs as much to start as drawing with it.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool softwareAsked = driver && SDL_strcasecmp(driver, "software") == 0;
    if (softwareAsked) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->output = SDL_CreateRenderer(
        w->window, -1,
        softwareAsked ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->output) {
        log.write(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        w->output = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->output) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w->output, &info) == 0)
        w->hasVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    RenderSettings render = settings.render;
    // Two threads decode the pictures ahead; the frame's own thread decodes too when it must wait.
    render.decodeThreads = 2;
    w->drawer = std::make_unique<Renderer>(w->output, render, log);
    w->log = &log;
    return w;
}

Window::~Window() {
    drawer.reset();  // its textures belong to the renderer
    if (output) SDL_DestroyRenderer(output);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::windowToCanvas(float x, float y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(output, &ow, &oh);
    if (ww <= 0 || wh <= 0) return {};
    return drawer->toCanvas({x * static_cast<float>(ow) / static_cast<float>(ww),
                             y * static_cast<float>(oh) / static_cast<float>(wh)});
}

Vec2 Window::touchToCanvas(float x, float y) const {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(output, &ow, &oh);
    return drawer->toCanvas({x * static_cast<float>(ow), y * static_cast<float>(oh)});
}

Vec2 Window::canvasToTouch(Vec2 canvasPoint) const {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(output, &ow, &oh);
    const Vec2 pixel = drawer->toPixel(canvasPoint);
    return {pixel.x / static_cast<float>(std::max(ow, 1)), pixel.y / static_cast<float>(std::max(oh, 1))};
}

bool Window::saveDrawn(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(output, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(output, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("cannot read the frame back: ") + SDL_GetError();
    if (ok && IMG_SavePNG(s, path.c_str()) != 0) {
        ok = false;
        error = "cannot write " + path + ": " + IMG_GetError();
    }
    SDL_FreeSurface(s);
    return ok;
}

WindowInput::WindowInput(const Window& window) : window(window) {
    installTerminateHandler();
}

bool WindowInput::handle(const SDL_Event& e, Runtime& runtime, SaveStore& store) {
    switch (e.type) {
        case SDL_QUIT:
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                runtime.tap(
                    window.windowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            // With multi-touch off only the first finger down taps, as on the phones.
            if (runtime.multiTouchEnabled() || fingers.empty())
                runtime.tap(window.touchToCanvas(e.tfinger.x, e.tfinger.y));
            fingers.insert(e.tfinger.fingerId);
            break;
        case SDL_FINGERUP:
            fingers.erase(e.tfinger.fingerId);
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat)
                if (char k = keyOf(e.key.keysym.sym)) runtime.pressKey(k);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) store.commit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            store.commit();
            break;
        default:
            break;
    }
    return terminateRequested != 0;
}

int runFrameLoop(Window& window, Runtime& runtime, SaveStore& store, const HouseAdNetwork* ads,
                 DeviceLog& log, const LoopOptions& options) {
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    auto seconds = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerSecond; };
    double last = seconds();       // when the last frame started
    double wakeAt = 0;             // when the next frame is due
    bool napping = false;          // the wait until wakeAt spans frames that are run on waking
    bool presented = false;        // the last frame was presented (with vsync, that paced it)
    bool redraw = true;            // the window needs drawing whatever the frame shows
    bool everPresented = false;    // the first present has been reported
    std::uint64_t onScreen = 0;    // digest of what the window shows
    std::uint64_t viewsDrawn = 0;  // the runtime's view changes when the last frame was drawn
    WindowInput input(window);
    std::int64_t frames = 0;
    std::optional<FrameStats> stats;
    if (options.stats) stats.emplace(options.stats);

    for (;;) {
        // Until the next frame is due; an event (a tap, a pushed event, the window) wakes it early.
        // After a present with vsync the wait for the display has mostly been done; the margin only
        // holds back a driver that claims vsync and does not wait.
        const double due = presented && window.vsync() ? wakeAt - kVsyncMargin : wakeAt;
        if (const double now = seconds(); due > now)
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil((due - now) * 1000)));
        // The frames slept through run first, each a nominal step, so that every per-frame step sees
        // them and the events below land in the frame after them, as they would have without sleeping.
        while (napping && seconds() - last >= 2 * kFrameStep) {
            const double began = seconds();
            if (options.beforeFrame) options.beforeFrame(frames);
            runtime.runFrame(kFrameStep);
            runtime.endFrame();
            last += kFrameStep;
            ++frames;
            if (stats) stats->frame(seconds() - began, false, false);
            // They stop early when one of them changes what is to be shown, so that it shows at once.
            if (!runtime.hasScene() || runtime.nextActivityTime() <= runtime.clock().time + kTimeEpsilon ||
                frameDigest(window.renderer().letterbox(), runtime, ads) != onScreen)
                break;
        }
        napping = false;

        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            if (input.handle(e, runtime, store)) quit = true;
            if ((e.type == SDL_WINDOWEVENT && windowNeedsDrawing(e.window.event)) ||
                e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)
                redraw = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                window.withinBounds();
        }
        if (quit || terminateRequested) {
            store.commit();
            return 0;
        }

        const double began = seconds();
        if (options.beforeFrame) options.beforeFrame(frames);
        runtime.runFrame(began - last);  // the runtime caps a long pause
        last = began;
        ++frames;
        const bool screenshotDue = !options.screenshotPath.empty() && frames >= options.screenshotFrames;
        // Only a frame that looks different from the one on screen is drawn and presented.
        const std::uint64_t digest = frameDigest(window.renderer().letterbox(), runtime, ads);
        // A window resized beyond its bounds is on its way back; drawing now would fill its buffers.
        const bool drawable = window.withinBounds();
        const bool draw = drawable && (redraw || screenshotDue || digest != onScreen);
        // A view change counts in the frame that first draws it, wherever it was made.
        const bool newView = draw && runtime.viewChanges() != viewsDrawn;
        if (draw) window.renderer().draw(runtime, ads);
        if (screenshotDue && draw) {
            std::string error;
            const bool saved = window.saveDrawn(options.screenshotPath, error);
            if (!saved) log.write(error);
            store.commit();
            return saved ? 0 : 1;
        }
        const double worked = seconds() - began;  // presenting waits for the display: not counted
        if (draw) {
            SDL_RenderPresent(window.sdlRenderer());
            onScreen = digest;
            viewsDrawn = runtime.viewChanges();
            redraw = false;
            if (options.presented) options.presented();
            if (options.firstPresented && !everPresented) options.firstPresented();
            everPresented = true;
        }
        presented = draw;
        runtime.endFrame();
        store.afterFrame(seconds());
        if (!runtime.hasScene()) {
            log.write("the game has no scene to show");
            store.commit();
            return 1;
        }
        if (stats) {
            stats->frame(worked, draw, newView);
            stats->tick(seconds());
        }
        // The pictures of the views one tap away are prepared, the most in a frame that drew nothing.
        const bool preparing = window.renderer().prepareUpcoming(runtime, !draw);
        // The next frame: one step on while anything moves (without vsync a frame would spin the
        // processor, and 60 frames a second are plenty); while nothing does, when something will.
        const double quiet = runtime.nextActivityTime() - runtime.clock().time;
        if (draw || preparing || quiet <= kFrameStep) {
            wakeAt = began + kFrameStep;
        } else {
            wakeAt = began + std::min(quiet, kLongestNap);
            napping = true;
        }
    }
}

}  // namespace platform::sdl
