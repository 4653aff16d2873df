// The save store on the frame path: a busy frame writes ~150 keys, which must cost a few microseconds,
// and the commit that follows a quarter second later must stay within a couple of milliseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DeviceLog.h"
#include "platform/SqliteStore.h"

namespace {

constexpr int kKeysPerFrame = 150;

// A store in a fresh temporary folder holding kKeysPerFrame committed keys named like the game's.
class StoreOnDisk {
  public:
    StoreOnDisk() {
        char name[] = "/tmp/bench_store.XXXXXX";
        folder = ::mkdtemp(name) ? name : "/tmp";
        store = std::make_unique<platform::SqliteStore>(folder + "/progress.db", log);
        for (int i = 0; i < kKeysPerFrame; ++i) {
            keys.push_back("room" + std::to_string(i % 12) + ".object" + std::to_string(i) + ".state");
            store->set(keys.back(), i);
        }
        store->commit();
    }
    ~StoreOnDisk() {
        store.reset();
        std::error_code ec;
        if (folder != "/tmp") std::filesystem::remove_all(folder, ec);
    }

    platform::MemoryLog log;
    std::string folder;
    std::unique_ptr<platform::SqliteStore> store;
    std::vector<std::string> keys;
};

void frameWritesUnchanged(benchmark::State& state) {
    StoreOnDisk disk;
    for (auto _ : state) {
        for (int i = 0; i < kKeysPerFrame; ++i) disk.store->set(disk.keys[i], i);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kKeysPerFrame);
}
BENCHMARK(frameWritesUnchanged);

// Every value changes every frame; after the first frame the keys are already pending.
void frameWritesChanged(benchmark::State& state) {
    StoreOnDisk disk;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kKeysPerFrame; ++i) disk.store->set(disk.keys[i], frame + i);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kKeysPerFrame);
}
BENCHMARK(frameWritesChanged);

// The first frame after a commit: every write also marks its key as pending. The commit in between
// is not timed, so the iteration count is fixed to keep the run short.
void frameWritesChangedAfterCommit(benchmark::State& state) {
    StoreOnDisk disk;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kKeysPerFrame; ++i) disk.store->set(disk.keys[i], frame + i);
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        disk.store->commit();
    }
    state.SetItemsProcessed(state.iterations() * kKeysPerFrame);
}
BENCHMARK(frameWritesChangedAfterCommit)->UseManualTime()->Iterations(2000);

// One durable commit (one transaction, WAL, synchronous=FULL) of 150 changed keys.
void commitOf150ChangedKeys(benchmark::State& state) {
    StoreOnDisk disk;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (int i = 0; i < kKeysPerFrame; ++i) disk.store->set(disk.keys[i], frame + i);
        state.ResumeTiming();
        disk.store->commit();
    }
    if (!disk.log.lines().empty()) state.SkipWithError(disk.log.lines().front().c_str());
}
BENCHMARK(commitOf150ChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
