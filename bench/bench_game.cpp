// Cost of the real game: a game-scene frame on a wall and on the stage view, loading the game scene,
// one software-rendered frame at the default window size, a cold start to the first drawn title
// frame, and the peak memory of a run that draws every view once.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/AppSetup.h"
#include "app/script/HeadlessGame.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/Views.h"
#include "platform/DeviceLog.h"
#include "platform/sdl/Renderer.h"

namespace {

using namespace platform;

constexpr int kWindowWidth = 450, kWindowHeight = 855;

using Game = app::HeadlessGame;
constexpr double kStep = Game::kStep;

// A software renderer drawing into a window-sized surface.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* software = nullptr;
    std::unique_ptr<sdl::Renderer> renderer;

    Canvas(const app::AppPaths& paths, DeviceLog& log) {
        surface =
            SDL_CreateRGBSurfaceWithFormat(0, kWindowWidth, kWindowHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) software = SDL_CreateSoftwareRenderer(surface);
        if (!software) return;
        sdl::RenderSettings settings;
        settings.canvasWidth = app::kCanvasWidth;
        settings.canvasHeight = app::kCanvasHeight;
        settings.assetDir = paths.assetDir;
        settings.fontFile = paths.fontFile;
        renderer = std::make_unique<sdl::Renderer>(software, settings, log);
    }
    ~Canvas() {
        renderer.reset();
        if (software) SDL_DestroyRenderer(software);
        if (surface) SDL_FreeSurface(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void draw(const Runtime& runtime, const HouseAdNetwork* ads) {
        renderer->draw(runtime, ads);
        SDL_RenderFlush(software);
    }
};

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// First, so that the process peak is this run's: load the game scene and draw every view once.
void BM_PeakMemoryGameSceneAllViews(benchmark::State& state) {
    for (auto _ : state) {
        Game g;
        if (!g.start("GameScene")) {
            state.SkipWithError(g.why().c_str());
            return;
        }
        Canvas canvas(g.paths, g.log);
        if (!canvas.renderer) {
            state.SkipWithError("cannot make a software renderer");
            return;
        }
        int drawn = 0;
        for (const std::string_view view : game::viewNames()) {
            auto* move = g.runtime->findBehaviour<game::MoveManager>();
            if (!move) break;
            move->wallNo = std::string(view);
            g.runtime->call(*move, "Display");
            g.frames(1);
            canvas.draw(*g.runtime, &g.ads);
            ++drawn;
        }
        state.counters["views"] = drawn;
        state.counters["log_lines"] = static_cast<double>(g.log.lines().size());
        state.counters["pictures_MB"] =
            static_cast<double>(canvas.renderer->pictureBytes()) / (1024.0 * 1024.0);
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PeakMemoryGameSceneAllViews)->Unit(benchmark::kMillisecond)->Iterations(1);

// One game-scene frame without drawing, once the scene has run warmupFrames; onStage starts it from a
// saved second half, so every stage loop is going.
void measureGameFrames(benchmark::State& state, bool onStage, int warmupFrames) {
    Game g;
    if (onStage) g.store.set("KEY_FIFTH", 1);
    if (!g.start("GameScene")) {
        state.SkipWithError(g.why().c_str());
        return;
    }
    g.frames(warmupFrames);
    for (auto _ : state) g.runtime->step(kStep);
    state.counters["tweens"] = static_cast<double>(g.runtime->tweens().count());
    state.counters["routines"] = static_cast<double>(g.runtime->runningRoutines());
}

void BM_GameFrameWallFront(benchmark::State& state) {
    measureGameFrames(state, false, 60);
}
BENCHMARK(BM_GameFrameWallFront)->Unit(benchmark::kMicrosecond);

void BM_GameFrameMaeAllLoops(benchmark::State& state) {
    measureGameFrames(state, true, 5 * 60);
}
BENCHMARK(BM_GameFrameMaeAllLoops)->Unit(benchmark::kMicrosecond);

void BM_LoadGameScene(benchmark::State& state) {
    Game g;
    g.loader.requirePictures = true;
    for (auto _ : state) {
        std::vector<std::string> errors;
        std::unique_ptr<Scene> scene = g.loader.load("GameScene", errors);
        if (!scene) {
            state.SkipWithError(errors.empty() ? "GameScene does not load" : errors.front().c_str());
            return;
        }
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(BM_LoadGameScene)->Unit(benchmark::kMillisecond);

void BM_RenderedFrameWallFront(benchmark::State& state) {
    Game g;
    if (!g.start("GameScene")) {
        state.SkipWithError(g.why().c_str());
        return;
    }
    g.frames(60);
    Canvas canvas(g.paths, g.log);
    if (!canvas.renderer) {
        state.SkipWithError("cannot make a software renderer");
        return;
    }
    canvas.draw(*g.runtime, &g.ads);  // pictures decoded before timing
    for (auto _ : state) canvas.draw(*g.runtime, &g.ads);
    state.counters["log_lines"] = static_cast<double>(g.log.lines().size());
    state.counters["visible"] = static_cast<double>(g.runtime->visibleObjects().size());
}
BENCHMARK(BM_RenderedFrameWallFront)->Unit(benchmark::kMillisecond);

void BM_ColdStartToFirstTitleFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game g;
        if (!g.start(app::firstScene(g.paths))) {
            state.SkipWithError(g.why().c_str());
            return;
        }
        Canvas canvas(g.paths, g.log);
        if (!canvas.renderer) {
            state.SkipWithError("cannot make a software renderer");
            return;
        }
        canvas.draw(*g.runtime, &g.ads);
    }
}
BENCHMARK(BM_ColdStartToFirstTitleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
