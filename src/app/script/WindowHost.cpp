/*
 * Plays a script in a real window at a chosen speed. Taps and keys are pushed onto SDL's event
 * queue, and beforeFrame drains that queue into the runtime, so scripted and live input take the
 * same path. afterFrame records the clock, then draws and waits to hold the pace. replayInWindow
 * ties it together: it loads the script, opens the window, validates the names, runs the commands
 * and turns the outcome into an exit code.
 */
#include "app/script/WindowHost.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "app/common/RecordingFiles.h"
#include "app/script/Fields.h"
#include "app/script/GameNavigation.h"
#include "platform/FrameStepper.h"

namespace app::script {

namespace {

constexpr SDL_TouchID kReplayTouch = 1;
constexpr double kDisplayFrame = 1.0 / 60;

// Both cases of a letter give the same key: 'C' and 'c' are both SDLK_a + 2, which is SDLK_c.
// Anything but ASCII letters and digits gives SDLK_UNKNOWN.
SDL_Keycode keycodeOf(char key) {
    if (key >= 'A' && key <= 'Z') return SDLK_a + (key - 'A');
    if (key >= 'a' && key <= 'z') return SDLK_a + (key - 'a');
    if (key >= '0' && key <= '9') return SDLK_0 + (key - '0');
    return SDLK_UNKNOWN;
}

}  // namespace

// An empty folder passes an empty sink maker, so nothing is recorded. The lambda copies saveFolder
// because the base class keeps it beyond this constructor.
WindowHost::WindowHost(platform::sdl::Window& w, double speed, const std::string& saveFolder)
    : RecordingHost(
          saveFolder.empty()
              ? SinkMaker()
              : [saveFolder](
                    std::time_t startedAt,
                    platform::DeviceLog& log) { return startRecordingFile(saveFolder, startedAt, log); },
          saveFolder),
      window(w),
      input(w),
      speed(speed),
      startTicks(SDL_GetPerformanceCounter()) {}

WindowHost::~WindowHost() = default;

double WindowHost::seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - startTicks) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowHost::tap(platform::Runtime&, platform::Vec2 canvasPoint) {
    const platform::Vec2 at = window.canvasToTouch(canvasPoint);
    SDL_Event e{};
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = kReplayTouch;
    // A new finger id for each tap keeps successive taps apart as separate touches.
    e.tfinger.fingerId = nextFingerId++;
    e.tfinger.x = at.x;
    e.tfinger.y = at.y;
    e.tfinger.pressure = 1;
    e.tfinger.windowID = SDL_GetWindowID(window.sdlWindow());
    e.type = SDL_FINGERDOWN;
    // SDL copies the event into its queue, so the same struct can be changed and pushed again for
    // the release.
    SDL_PushEvent(&e);
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
}

void WindowHost::key(platform::Runtime&, char key) {
    SDL_Event e{};
    e.key.timestamp = SDL_GetTicks();
    e.key.windowID = SDL_GetWindowID(window.sdlWindow());
    e.key.keysym.sym = keycodeOf(key);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void WindowHost::beforeFrame(platform::Runtime& runtime) {
    SDL_Event e;
    bool quit = false;
    // The queue is emptied even after a quit is seen; only then does the exception stop the
    // script.
    while (SDL_PollEvent(&e))
        if (input.handle(e, runtime, *runtime.services().store)) quit = true;
    if (quit) throw CommandFailed("the window was closed");
}

void WindowHost::afterFrame(platform::Runtime& runtime, const platform::HouseAdNetwork& ads,
                            double gameSeconds) {
    RecordingHost::afterFrame(runtime, ads, gameSeconds);
    const double now = seconds();
    // The pace is measured from the end of the first frame after a start, so loading the scene
    // does not count as lost time.
    if (pacedFrom < 0) pacedFrom = now;
    ++framesPaced;
    // Where real time should be after this frame at this speed; ahead of it, the frame is shown and
    // the rest waited. Behind it (a fast replay), only as many frames are drawn as the display shows.
    const double due = pacedFrom + static_cast<double>(framesPaced) * platform::FrameStepper::kStep / speed;
    if (due > now || now - lastDrawn >= kDisplayFrame) {
        window.renderer().draw(runtime, &ads);
        SDL_RenderPresent(window.sdlRenderer());
        lastDrawn = seconds();
    }
    // The time is read again because drawing used some of it. The cast rounds down: 0.0125 s left
    // waits 12 ms, and a millisecond or less is not waited at all.
    const double spare = due - seconds();
    if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000));
}

void WindowHost::started(platform::Runtime& runtime, platform::SaveStore& store,
                         const platform::HouseAdNetwork& ads) {
    // A negative value marks the origin as unset, as seconds() counts up from zero.
    pacedFrom = -1;
    framesPaced = 0;
    RecordingHost::started(runtime, store, ads);
}

}  // namespace app::script

namespace app::script {

platform::sdl::WindowSettings gameWindowSettings(const AppPaths& paths) {
    platform::sdl::WindowSettings settings;
    settings.title = "escape";
    settings.render.canvasWidth = kCanvasWidth;
    settings.render.canvasHeight = kCanvasHeight;
    settings.render.assetDir = paths.assetDir;
    settings.render.fontFile = paths.fontFile;
    return settings;
}

int replayInWindow(const ReplayOptions& options, const platform::sdl::WindowSettings& settings) {
    PlayerOptions playerOptions;
    playerOptions.storePath = options.storePath;
    std::vector<std::string> errors;
    auto script = loadScript(options.script, errors);
    platform::MemoryLog windowLog;
    std::string error;
    const std::unique_ptr<platform::sdl::Window> window =
        platform::sdl::Window::open(settings, windowLog, error);
    if (!window) {
        std::fprintf(stderr, "escape: %s\n", error.c_str());
        return 1;
    }
    // The recording goes beside the save, and a relative path is resolved against the working
    // directory first. Without a store path the folder stays empty and nothing is recorded.
    const std::string saveFolder = options.storePath.empty()
                                       ? std::string()
                                       : std::filesystem::absolute(options.storePath).parent_path().string();
    // Declared before the player, which keeps pointers to the host, so the host is destroyed after
    // it.
    WindowHost host(*window, options.speed, saveFolder);
    playerOptions.recording = &host;
    Player player(playerOptions);
    player.setNavigation(std::make_unique<GameNavigation>());
    player.setHost(&host);
    player.keepGameAfterRun(options.stay);
    if (script) {
        const std::vector<std::string> unknown = player.validate(*script);
        errors.insert(errors.end(), unknown.begin(), unknown.end());
    }
    // loadScript returns no script only along with errors, so past this point script can be
    // dereferenced.
    if (!errors.empty()) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    const std::optional<std::string> failure = player.run(*script);
    if (failure)
        std::fprintf(stderr, "%s\n", failure->c_str());
    else
        std::printf("%s: ok, %zu commands\n", script->file.c_str(), script->commands.size());
    if (options.stay && player.running()) {
        // The player's own window loop from here; the host still ends the recording at quit.
        platform::sdl::runFrameLoop(*window, player.runtime(), player.store(), &player.ads(), player.log());
    }
    player.quit();
    return failure ? 1 : 0;
}

}  // namespace app::script
