// Cost of one headless frame: per-frame steps writing 150 store keys, and 300 running tweens; and
// of a frame in which 10,000 delayed calls fall due at once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"

namespace {

using namespace platform;

// Writes 150 keys every frame, as the game's controllers save their state.
class Saver : public Behaviour {
public:
    // The op name given here is the string that invoke("Tick", ...) uses in
    // BM_FrameWith10000DueCalls, so the two must match.
    static ClassInfo describe() { return ClassDef<Saver>("Saver").op("Tick", &Saver::Tick).build(); }
    void Tick() { ++ticks; }
    int ticks = 0;
    void onStart() override {
        for (int i = 0; i < 150; ++i) keys.push_back("KEY_BENCH" + std::to_string(i));
    }
    void onUpdate() override {
        // Key i gets i & 1 in every frame, so from the second frame on each write repeats the
        // value already stored.
        for (std::size_t i = 0; i < keys.size(); ++i) store().set(keys[i], static_cast<std::int32_t>(i & 1));
    }
    std::vector<std::string> keys;
};

std::string sceneWithObjects(int n) {
    // The Saver object comes first and the array stays open. Each further object brings its own
    // leading comma, so the text is valid JSON even for n = 0.
    std::string s = R"({"scene": "Bench", "objects": [{"name": "Saver", "behaviours": [{"class": "Saver"}]})";
    for (int i = 0; i < n; ++i)
        s += R"(, {"name": "O)" + std::to_string(i) + R"(", "size": [10, 10], "image": {"color": "#ffffffff"}})";
    return s + "]}";
}

struct World {
    ClassRegistry registry;
    SceneLoader loader{registry, "/nonexistent", "/nonexistent"};
    MemoryStore store;
    MemoryLog log;
    RecordingAudio audio;
    HouseAdNetwork ads;
    // Declared last so that it is destroyed first, while the loader and the services it was given
    // pointers to still exist.
    std::unique_ptr<Runtime> runtime;

    World() {
        registry.add<Saver>();
        Services s{&store, &audio, &log, &ads, nullptr};
        const std::string text = sceneWithObjects(300);
        // The lambda ignores the scene name and loads the captured text. It also holds this, so a
        // World must stay where it was built.
        runtime = std::make_unique<Runtime>(
            [this, text](std::string_view, Runtime&, std::vector<std::string>& e) { return loader.loadText(text, "bench", e); },
            s);
        runtime->setFixedStep(1.0 / 60);
        audio.attachClock(runtime->clock());
        runtime->loadScene("Bench");
        runtime->step(1.0 / 60);
        // i % 3 deals the 300 objects out evenly: 100 turn, 100 move and 100 fade.
        for (int i = 0; i < 300; ++i) {
            SceneObject* o = runtime->find("O" + std::to_string(i));
            if (i % 3 == 0)
                runtime->tweens().turnBy(*o, -10, 1.0f, {.loops = -1, .loopType = LoopType::BackAndForth});
            else if (i % 3 == 1)
                runtime->tweens().moveXTo(*o, -278, 8.0f, {.ease = Ease::Linear, .loops = -1});
            else
                runtime->tweens().fadeTo(*o, 0.2f, 2.0f, {.loops = -1, .loopType = LoopType::BackAndForth});
        }
        runtime->step(1.0 / 60);
    }
};

void BM_FrameWith150WritesAnd300Tweens(benchmark::State& state) {
    World w;
    for (auto _ : state) w.runtime->step(1.0 / 60);
    state.counters["tweens"] = static_cast<double>(w.runtime->tweens().count());
}
BENCHMARK(BM_FrameWith150WritesAnd300Tweens);

void BM_150StoreWrites(benchmark::State& state) {
    MemoryStore store;
    std::vector<std::string> keys;
    for (int i = 0; i < 150; ++i) keys.push_back("KEY_HAVEITEM" + std::to_string(i));
    int v = 0;
    for (auto _ : state) {
        // v & 1 flips between 0 and 1 on each pass, so every write after the first pass changes
        // the stored value, unlike those in Saver.
        for (const auto& k : keys) store.set(k, v & 1);
        ++v;
    }
}
BENCHMARK(BM_150StoreWrites);

// 10,000 calls that fall due in one frame, in seven due times: the frame's delayed-call phase.
void BM_FrameWith10000DueCalls(benchmark::State& state) {
    World w;
    auto* saver = w.runtime->findBehaviour<Saver>();
    for (auto _ : state) {
        state.PauseTiming();
        // Past the next frame's time, within the one after.
        for (int i = 0; i < 10000; ++i) saver->invoke("Tick", 0.017f + static_cast<float>(i % 7) * 0.001f);
        // Untimed: this step advances 0.0167 s, short of the earliest delay of 0.017 s. The timed
        // step below reaches 0.0333 s, past the latest, 0.017 + 0.006 = 0.023 s. It also carries
        // World's tweens and Saver's writes.
        w.runtime->step(1.0 / 60);
        state.ResumeTiming();
        w.runtime->step(1.0 / 60);
    }
    state.counters["pending_after"] = static_cast<double>(w.runtime->pendingCalls());
    // ticks adds up over the whole run and kAvgIterations divides it by the iterations, so 10,000
    // means that every call fired.
    state.counters["fired"] = benchmark::Counter(saver->ticks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWith10000DueCalls)->Unit(benchmark::kMillisecond);

}  // namespace
