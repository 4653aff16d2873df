#pragma once
#include <SDL.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/Ads.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/sdl/Renderer.h"

namespace platform::sdl {

struct WindowSettings {
    std::string title;  // the window's caption on desktops
    int width = 450;    // window points; the output may have more pixels on a HiDPI screen
    int height = 855;
    RenderSettings render;
};

// A resizable portrait window with its SDL renderer (accelerated with vsync where the system has
// it, else software) and our Renderer drawing into it.
// The largest side of the window and of its drawing area, in pixels. The backing buffers of a
// window 32767 pixels square crash the GL driver, and one of 16000 holds two gigabytes; the portrait
// canvas is 760 units high with pictures drawn at twice that, so nothing gains beyond this.
inline constexpr int kMaxWindowSide = 4096;

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};
// The window size that brings a window (and its drawing area, larger on high-density screens) within
// kMaxWindowSide, keeping its proportions and at least 1 pixel a side; nullopt when it already is.
std::optional<PixelSize> boundedWindowSize(PixelSize window, PixelSize drawable);

class Window {
  public:
    // Null, with the reason in error, when SDL's video or a renderer cannot be started.
    static std::unique_ptr<Window> open(const WindowSettings& settings, DeviceLog& log, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Renderer& renderer() { return *drawer; }
    SDL_Window* sdlWindow() const { return window; }
    SDL_Renderer* sdlRenderer() const { return output; }
    bool vsync() const { return hasVsync; }

    // A point in window coordinates (mouse events) as a canvas point.
    Vec2 windowToCanvas(float x, float y) const;
    // A touch position (0..1 across the window) as a canvas point, and back.
    Vec2 touchToCanvas(float x, float y) const;
    Vec2 canvasToTouch(Vec2 canvasPoint) const;
    // Writes what has been drawn since the last present to a PNG file.
    bool saveDrawn(const std::string& path, std::string& error) const;

    // False while the window or its drawing area is larger than kMaxWindowSide: the window has been
    // asked back within bounds (logged), and nothing should be drawn until it is.
    bool withinBounds();

  private:
    Window() = default;
    SDL_Window* window = nullptr;
    SDL_Renderer* output = nullptr;
    std::unique_ptr<Renderer> drawer;
    bool hasVsync = false;
    DeviceLog* log = nullptr;
    std::optional<PixelSize> askedFor;  // the bounded size last asked for, logged once
};

// The window's input, for the frame loop and for a replay that feeds the window events: a left click
// and the first finger down become taps (a finger's mouse copy is ignored), letters and digits key
// presses, and focus loss or going to the background commits the store.
class WindowInput {
  public:
    // Also makes SIGTERM a request to quit.
    explicit WindowInput(const Window& window);
    // Hands one event to the game; true when it asks the game to quit.
    bool handle(const SDL_Event& e, Runtime& runtime, SaveStore& store);

  private:
    const Window& window;
    std::set<SDL_FingerID> fingers;  // fingers now on the screen
};

struct LoopOptions {
    // When set, the frame drawn after this many frames is written there and the loop ends.
    std::string screenshotPath;
    int screenshotFrames = 30;
    // When set, the frame figures go there once a second (see FrameStats).
    std::FILE* stats = nullptr;
    // Called before every frame that is run, with the frames run so far (a driver for benchmarks).
    std::function<void(std::int64_t frame)> beforeFrame;
    // Called once, right after the first frame has been presented.
    std::function<void()> firstPresented;
    // Called right after every frame that was presented (a driver for benchmarks).
    std::function<void()> presented;
};

// Runs frames until the player quits: input becomes taps and key presses, the runtime steps with
// the measured time (the game's runtime has a fixed step: every frame is 1/60 s of game time, so a
// recorded play replays exactly), the frame is drawn and presented, and the store gets its commits (on focus
// loss, going to the background, SIGTERM and quit). A frame that would look like the one on screen
// is not drawn; while nothing moves the loop sleeps until an event or the next delayed call or tween
// comes (at most a quarter of a second, so the store still commits in time), then runs the frames
// it slept through before taking the events, so per-frame steps see every frame. Returns the
// process exit status: 0 on a normal quit, 1 when the runtime is left without a scene or the
// screenshot cannot be written.
int runFrameLoop(Window& window, Runtime& runtime, SaveStore& store, const HouseAdNetwork* ads,
                 DeviceLog& log, const LoopOptions& options = {});

}  // namespace platform::sdl
