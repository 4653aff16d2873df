#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/common/AppSetup.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"

namespace app {

// The real game's classes and scenes without a window, over volatile services: a memory store, a
// log kept in memory, recorded sound and house ads that play by themselves. Fixed 1/60 s frames on
// the game's canvas, as the scripted player runs them. What the frame benchmarks and the tests of
// the frame's own costs measure.
struct HeadlessGame {
    static constexpr double kStep = 1.0 / 60;

    AppPaths paths = defaultPaths();
    platform::ClassRegistry registry;
    platform::SceneLoader loader{registry, paths.contentDir + "/scenes", paths.assetDir};
    platform::MemoryStore store;
    platform::MemoryLog log;
    platform::RecordingAudio audio;
    platform::HouseAdNetwork ads;
    std::unique_ptr<platform::Runtime> runtime;

    HeadlessGame() {
        registerAllClasses(registry);
        ads.setAutoPlay(true);
    }
    // A new runtime on `scene`, which has run its first frame; false, with why(), when it does not load.
    // The store is read as the scene loads: set keys before.
    bool start(std::string_view scene) {
        runtime = std::make_unique<platform::Runtime>(
            loader.source(), platform::Services{&store, &audio, &log, &ads, nullptr});
        runtime->setFixedStep(kStep);
        runtime->setCanvas(kCanvasWidth, kCanvasHeight);
        audio.attachClock(runtime->clock());
        if (!runtime->loadScene(scene)) return false;
        runtime->step(kStep);
        return true;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) runtime->step(kStep);
    }
    std::string why() const {
        std::string s = "cannot start";
        for (const std::string& e : runtime->errors()) s += "; " + e;
        return s;
    }
};

}  // namespace app
