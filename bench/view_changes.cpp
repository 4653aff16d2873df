// View changes in the game's window, first visits included: every view the walkthrough shows, in the
// order it shows them, then every view of the game in a shuffled order (a fixed seed), one change
// every quarter of a second of frames as a quick player taps. The game runs its own frame loop, so
// the frames between changes do what they do in play (prepare the pictures of the views one tap away).
//
// A change is timed from the moment it is asked for (at the start of a frame, as a tap reaches the
// game; the view is set as a tap on a way there sets it) to the return of the present of the first
// frame that shows the new view. Prints the median, 99th percentile and slowest of each order and of
// both together, in milliseconds. Run it in a window (bench/window.sh runs it under a virtual X server,
// with the renderer SDL picks and with SDL_RENDER_DRIVER=software).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/common/AppSetup.h"
#include "app/script/GameNavigation.h"
#include "app/script/Player.h"
#include "app/script/Script.h"
#include "app/script/WindowHost.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/Views.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/FrameStepper.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"
#include "platform/Strings.h"
#include "platform/UrlOpener.h"
#include "platform/sdl/SdlServices.h"
#include "platform/sdl/Window.h"

namespace {

constexpr int kFramesPerView = 15;

// The views the walkthrough shows, in order, each time the view changes.
class ViewWatch : public app::script::FrameHost {
  public:
    std::vector<std::string> views;
    void afterFrame(platform::Runtime& runtime, const platform::HouseAdNetwork&, double) override {
        const auto* move = runtime.findBehaviour<game::MoveManager>();
        if (move && game::viewPosition(move->wallNo) && (views.empty() || views.back() != move->wallNo))
            views.push_back(move->wallNo);
    }
};

std::vector<std::string> walkthroughViews(std::string& error) {
    std::vector<std::string> errors;
    const auto script = app::script::loadScript(ESCAPE_TEST_DIR "/scripts/walkthrough.script", errors);
    if (!script) {
        error = errors.empty() ? "cannot read the walkthrough" : errors.front();
        return {};
    }
    ViewWatch watch;
    app::script::Player player;
    player.setNavigation(std::make_unique<app::script::GameNavigation>());
    player.setHost(&watch);
    if (auto failure = player.run(*script)) error = *failure;
    return watch.views;
}

// Nearest rank, as the frame loop's own figures.
double percentile(std::vector<double> times, double fraction) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(times.size())));
    return times[std::clamp<std::size_t>(rank, 1, times.size()) - 1];
}

void report(const char* what, const std::vector<double>& ms) {
    std::printf("%-11s changes=%zu p50_ms=%.2f p99_ms=%.2f max_ms=%.2f\n", what, ms.size(),
                percentile(ms, 0.5), percentile(ms, 0.99),
                ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main() {
    std::string error;
    const std::vector<std::string> walked = walkthroughViews(error);
    if (!error.empty()) {
        std::fprintf(stderr, "view_changes: the walkthrough does not play: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> shuffled;
    for (std::string_view v : game::viewNames()) shuffled.emplace_back(v);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(2027));
    std::vector<std::string> order = walked;
    order.insert(order.end(), shuffled.begin(), shuffled.end());

    const app::AppPaths paths = app::defaultPaths();
    platform::ClassRegistry registry;
    app::registerAllClasses(registry);
    platform::SceneLoader loader(registry, paths.contentDir + "/scenes", paths.assetDir);
    platform::sdl::SdlLog log;
    platform::MemoryStore store;
    platform::RecordingAudio audio;
    platform::HouseAdNetwork ads;
    app::setUpHouseAds(ads, paths, log);
    platform::RecordingUrlOpener urls(app::allowedUrls());
    const std::unique_ptr<platform::Strings> strings = app::loadStrings(log);
    platform::Services services{&store, &audio, &log, &ads, &urls, strings.get()};
    platform::Runtime runtime(loader.source(), services);
    runtime.setCanvas(app::kCanvasWidth, app::kCanvasHeight);
    app::startLanguage(runtime, store, {"ja"});
    runtime.setFixedStep(platform::FrameStepper::kStep);
    if (!runtime.loadScene("GameScene")) {
        std::fprintf(stderr, "view_changes: cannot load the game scene\n");
        return 1;
    }
    const platform::sdl::WindowSettings settings = app::script::gameWindowSettings(paths);
    const auto window = platform::sdl::Window::open(settings, log, error);
    if (!window) {
        std::fprintf(stderr, "view_changes: %s\n", error.c_str());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window->sdlRenderer(), &info);

    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    std::vector<double> walkthroughTimes, shuffledTimes;  // ms, one per change
    std::size_t next = 0, asked = 0;
    Uint64 askedAt = 0;
    std::uint64_t changesSeen = 0;
    bool waiting = false;
    platform::sdl::LoopOptions loop;
    loop.beforeFrame = [&](std::int64_t frame) {
        if (frame == 0 || frame % kFramesPerView != 0 || waiting) return;
        auto* move = runtime.findBehaviour<game::MoveManager>();
        while (next < order.size() && move && order[next] == move->wallNo) ++next;
        if (!move || next == order.size()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return;
        }
        changesSeen = runtime.viewChanges();
        askedAt = SDL_GetPerformanceCounter();
        waiting = true;
        asked = next;
        move->wallNo = order[next++];
        runtime.call(*move, "Display");
    };
    loop.presented = [&] {
        if (!waiting || runtime.viewChanges() == changesSeen) return;
        const double ms = static_cast<double>(SDL_GetPerformanceCounter() - askedAt) / ticksPerMs;
        (asked < walked.size() ? walkthroughTimes : shuffledTimes).push_back(ms);
        waiting = false;
    };
    const int status = platform::sdl::runFrameLoop(*window, runtime, store, &ads, log, loop);
    if (status != 0) return status;

    std::vector<double> all = walkthroughTimes;
    all.insert(all.end(), shuffledTimes.begin(), shuffledTimes.end());
    std::printf("view changes, renderer %s, vsync %s, a change every %d frames\n", info.name,
                window->vsync() ? "on" : "off", kFramesPerView);
    report("walkthrough", walkthroughTimes);
    report("shuffled", shuffledTimes);
    report("all", all);
    return 0;
}
