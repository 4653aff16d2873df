#pragma once
// A headless game scene for the controllers' tests: the game's classes, scenes from the fixture
// folder or written inline, a store that records its writes, and fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "../TestText.h"
#include "game/GameClasses.h"
#include "game/StringTables.h"
#include "game/exploration/Views.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"
#include "GameHouseAds.h"
#include "platform/Strings.h"

namespace gametest {

using namespace platform;

// Keeps every key written, in order, besides the values.
class RecordingStore : public MemoryStore {
  public:
    void set(std::string_view key, std::int32_t value) override {
        writes.emplace_back(key);
        MemoryStore::set(key, value);
    }
    void set(const StoreKey& key, std::int32_t value) override {
        writes.emplace_back(key.name());
        MemoryStore::set(key, value);
    }
    std::vector<std::string> writes;
};

inline nlohmann::json readFixture(const std::string& relativePath) {
    std::ifstream in(std::string(ESCAPE_TEST_DIR) + "/fixtures/" + relativePath);
    if (!in) throw std::runtime_error("no fixture " + relativePath);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

class GameWorld {
  public:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr float kCanvasWidth = 400, kCanvasHeight = 760;

    GameWorld() : loader(registry, "/nonexistent", "/nonexistent") {
        game::registerGameClasses(registry);
        services.store = &store;
        services.audio = &audio;
        services.log = &log;
        services.ads = &ads;
        ads.setCreatives(testsupport::gameHouseAds());
        // The game's own tables, in Japanese unless a test switches.
        game::loadStringTables(strings);
        strings.setLanguage(game::kDefaultLanguage);
        services.strings = &strings;
        runtime = std::make_unique<Runtime>(
            [this](std::string_view, Runtime&, std::vector<std::string>& errors) {
                return loader.loadText(sceneText, "scene.json", errors);
            },
            services);
        runtime->setFixedStep(kFrame);
        audio.attachClock(runtime->clock());
    }

    // Loads a scene; fails the test with the loader's messages when it does not load.
    void load(const nlohmann::json& scene) {
        sceneText = scene.dump();
        ASSERT_TRUE(runtime->loadScene("scene")) << join(runtime->errors());
    }

    void frame() { runtime->step(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    double now() const { return runtime->clock().time; }
    // Runs frames until the clock shows time t, to the frame.
    void until(double t) {
        while (now() < t - 1e-9) frame();
    }

    template <class T>
    T& behaviour() {
        if (T* b = runtime->findBehaviour<T>()) return *b;
        throw std::runtime_error("no behaviour of the asked class in the scene");
    }
    SceneObject& object(const std::string& name) {
        SceneObject* o = runtime->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool shown(const std::string& name) { return object(name).activeInHierarchy(); }
    float alpha(const std::string& name) { return object(name).image->color.a; }

    // Taps the button of an object where it can be tapped on screen now, and runs the frame that
    // handles the tap. False when no point of the button on the canvas takes the tap.
    bool press(const std::string& buttonObject) {
        const auto p = runtime->tapPointFor(object(buttonObject));
        if (!p || std::fabs(p->x) > kCanvasWidth / 2 || std::fabs(p->y) > kCanvasHeight / 2) return false;
        runtime->tap(*p);
        frame();
        return true;
    }

    static std::string join(const std::vector<std::string>& v) { return testsupport::joinLines(v); }

    ClassRegistry registry;
    SceneLoader loader;
    RecordingStore store;
    MemoryLog log;
    HouseAdNetwork ads;
    RecordingAudio audio;
    Strings strings;
    Services services;
    std::unique_ptr<Runtime> runtime;
    std::string sceneText;
};

template <class T>
constexpr bool kindHolds(FieldKind k) {
    if constexpr (std::is_same_v<T, std::int32_t>) return k == FieldKind::Int;
    if constexpr (std::is_same_v<T, float>) return k == FieldKind::Float;
    if constexpr (std::is_same_v<T, bool>) return k == FieldKind::Bool;
    if constexpr (std::is_same_v<T, std::string>)
        return k == FieldKind::String || k == FieldKind::Sprite || k == FieldKind::Clip;
    if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) return k == FieldKind::IntList;
    return false;
}

// A field of a behaviour through its class's table, as the scene and the tools reach it: also the
// controller's private state.
template <class T>
T& field(Behaviour& b, std::string_view name) {
    const FieldInfo* f = b.classInfo().field(name);
    if (!f) throw std::runtime_error("no field " + std::string(name));
    if (!kindHolds<T>(f->kind))
        throw std::runtime_error("field " + std::string(name) + " is of another kind");
    return *static_cast<T*>(f->address(b));
}

// The small game scene of the fixtures: the four walls, the navigation buttons, the fades and
// covers, and every object the exploration controller refers to.
inline nlohmann::json wallsScene() {
    return readFixture("walls/WallsScene.json");
}

// Where the world board stands to show a view; `otherwise` for a name outside the view table.
inline Vec3 boardFor(std::string_view view, Vec3 otherwise = {}) {
    const auto p = game::viewPosition(view);
    return p ? Vec3{p->x, p->y, 0} : otherwise;
}

// Adds an object to a scene, drawn above everything before it.
inline void addObject(nlohmann::json& scene, nlohmann::json object) {
    scene["objects"].push_back(std::move(object));
}

}  // namespace gametest
