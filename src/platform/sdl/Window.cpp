#include "platform/sdl/Window.h"

#include <SDL_image.h>

#include <csignal>
#include <set>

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

}  // namespace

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
    w->output = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->output) {
        log.write(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
        w->output = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->output) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w->output, &info) == 0)
        w->hasVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w->drawer = std::make_unique<Renderer>(w->output, settings.render, log);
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

int runFrameLoop(Window& window, Runtime& runtime, SaveStore& store, const HouseAdNetwork* ads,
                 DeviceLog& log, const LoopOptions& options) {
    installTerminateHandler();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    auto seconds = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerSecond; };
    double last = seconds();
    std::set<SDL_FingerID> fingers;  // fingers now on the screen
    int frames = 0;

    for (;;) {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        runtime.tap(window.windowToCanvas(static_cast<float>(e.button.x),
                                                          static_cast<float>(e.button.y)));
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
        }
        if (quit || terminateRequested) {
            store.commit();
            return 0;
        }

        const double now = seconds();
        runtime.runFrame(now - last);  // the runtime caps a long pause
        last = now;
        window.renderer().draw(runtime, ads);
        ++frames;
        if (!options.screenshotPath.empty() && frames >= options.screenshotFrames) {
            std::string error;
            const bool saved = window.saveDrawn(options.screenshotPath, error);
            if (!saved) log.write(error);
            store.commit();
            return saved ? 0 : 1;
        }
        SDL_RenderPresent(window.sdlRenderer());
        runtime.endFrame();
        store.afterFrame(seconds());
        if (!runtime.hasScene()) {
            log.write("the game has no scene to show");
            store.commit();
            return 1;
        }
        if (!window.vsync()) {
            // Without vsync a frame would spin the processor; 60 frames a second are plenty.
            const double spare = 1.0 / 60 - (seconds() - now);
            if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000));
        }
    }
}

}  // namespace platform::sdl
