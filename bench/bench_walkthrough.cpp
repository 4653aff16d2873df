// How fast the scripted player gets through the whole game: game seconds per wall second of the
// full walkthrough (restarts included), the figure that keeps the suite's playthroughs cheap.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/script/GameNavigation.h"
#include "app/script/Player.h"
#include "app/script/Script.h"

namespace {

void BM_WalkthroughGameSecondsPerWallSecond(benchmark::State& state) {
    std::vector<std::string> errors;
    const auto script = app::script::loadScript(ESCAPE_TEST_DIR "/scripts/walkthrough.script", errors);
    if (!script) {
        state.SkipWithError(errors.empty() ? "cannot read the walkthrough" : errors.front().c_str());
        return;
    }
    double gameSeconds = 0;
    for (auto _ : state) {
        app::script::Player player;
        player.setNavigation(std::make_unique<app::script::GameNavigation>());
        if (auto failure = player.run(*script)) {
            state.SkipWithError(failure->c_str());
            return;
        }
        gameSeconds += static_cast<double>(player.framesPlayed()) * app::script::Player::kFrame;
    }
    state.counters["game_s"] = benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WalkthroughGameSecondsPerWallSecond)->Unit(benchmark::kMillisecond);

}  // namespace
