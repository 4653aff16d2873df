/*
 * Runs the real runtime without a device, on in-memory stores, recorders and scenes given as text.
 * A test passes JSON to World::load, sets hooks on the Probe objects it finds by name, and then
 * steps frames by hand. Probes write their calls into one journal owned by World, stamped with the
 * frame number, so a test can check both what ran and when. Hooks can be set only once the scene
 * is loaded, since loading is what creates the probes.
 */
#pragma once
// A small headless world for engine tests: a Probe behaviour whose hooks the test sets, scenes
// written inline as JSON, and fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"
#include "platform/Strings.h"
#include "../InlineScenes.h"
#include "../TestText.h"

namespace enginetest {

using namespace platform;

class Probe : public Behaviour {
public:
    // The names given here are the ones scene text uses: "Probe.Count" in an onClick reaches
    // Count, with its "arg" passed as the parameter. Renaming an entry breaks the inline scenes.
    static ClassInfo describe() {
        return ClassDef<Probe>("Probe")
            .field("value", &Probe::value)
            .field("speed", &Probe::speed)
            .field("word", &Probe::word)
            .field("numbers", &Probe::numbers, 3)
            .field("target", &Probe::target)
            .field("targets", &Probe::targets)
            .image("picture", &Probe::picture)
            .sprites("frames", &Probe::frames)
            .clip("sound", &Probe::sound)
            .field("other", &Probe::other)
            .op("Mark", &Probe::Mark)
            .op("Other", &Probe::Other)
            .op("Count", &Probe::Count)
            .build();
    }
    void onStart() override {
        record("start");
        if (startHook) startHook(*this);
    }
    void onUpdate() override {
        if (updateHook) updateHook(*this);
    }
    // The call is recorded before the hook runs, so the journal keeps it even if the hook then
    // changes the scene.
    void Mark() {
        record("Mark");
        if (markHook) markHook(*this);
    }
    void Other() { record("Other"); }
    void Count(int by) { value += by; }

    // An entry reads object, call and frame, as in "A.Mark@60". Without a journal the call is
    // dropped silently.
    void record(const std::string& what) {
        if (journal) journal->push_back(object().name + "." + what + "@" + std::to_string(runtime().clock().frame));
    }

    std::int32_t value = 0;
    float speed = 1;
    std::string word;
    std::vector<std::int32_t> numbers;
    SceneObject* target = nullptr;
    std::vector<SceneObject*> targets;
    SceneObject* picture = nullptr;
    std::vector<std::string> frames;
    std::string sound;
    Probe* other = nullptr;

    // Not owned. It stays null until World::load has finished loading the scene, so anything
    // recorded during the loading itself is lost.
    std::vector<std::string>* journal = nullptr;
    std::function<void(Probe&)> startHook, updateHook, markHook;
};

class World {
public:
    World() : loader(registry, "/nonexistent", "/nonexistent") {
        registry.add<Probe>();
        services.store = &store;
        services.audio = &audio;
        services.log = &log;
        services.ads = &ads;
        services.strings = &strings;
        // The scene map is still empty at this point. load() fills it later, so the scene source
        // has to read this very map and not a copy.
        runtime = std::make_unique<Runtime>(testsupport::inlineScenes(scenes, loader), services);
        runtime->setFixedStep(1.0 / 60);
        audio.attachClock(runtime->clock());
    }

    // Loads an inline scene; fails the test with the loader's messages when it does not load.
    void load(const std::string& json, const std::string& name = "Test") {
        // A name used before gets its text replaced, so a test can load again under the default
        // name. A failed ASSERT below leaves only load(), not the test that called it.
        scenes[name] = json;
        ASSERT_TRUE(runtime->loadScene(name)) << join(runtime->errors());
        // Each load creates new probes, which need the journal again; entries from earlier scenes
        // stay in it.
        for (Behaviour* b : runtime->behaviours())
            if (auto* p = dynamic_cast<Probe*>(b)) p->journal = &journal;
    }
    // Goes to the loader directly, so the runtime keeps the scene it has. An empty result means
    // the loader had no complaint.
    std::vector<std::string> loadErrors(const std::string& json) {
        std::vector<std::string> errors;
        loader.loadText(json, "bad.json", errors);
        return errors;
    }

    // Other behaviours on the same object are passed over. A missing probe throws, so callers can
    // use the reference unchecked.
    Probe& probe(const std::string& objectName) {
        for (Behaviour* b : runtime->behaviours())
            if (b->object().name == objectName)
                if (auto* p = dynamic_cast<Probe*>(b)) return *p;
        throw std::runtime_error("no probe on " + objectName);
    }
    SceneObject& object(const std::string& name) {
        SceneObject* o = runtime->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }

    void frame() { runtime->step(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames until the clock shows time t (to the frame).
    void until(double t) {
        while (runtime->clock().time < t - 1e-9) frame();
    }
    std::int64_t frameNo() const { return runtime->clock().frame; }

    static std::string join(const std::vector<std::string>& v) { return testsupport::joinLines(v); }

    ClassRegistry registry;
    SceneLoader loader;
    MemoryStore store;
    MemoryLog log;
    HouseAdNetwork ads;
    std::unique_ptr<Runtime> runtime;
    RecordingAudio audio;
    Strings strings;  // no tables unless a test adds them
    Services services;
    std::map<std::string, std::string> scenes;
    std::vector<std::string> journal;
};

}  // namespace enginetest
