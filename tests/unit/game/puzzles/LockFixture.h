/*
 * Builds a small lock scene as JSON in memory, loads it through the real SceneLoader and Runtime,
 * and lets a test drive it by handler name. A press goes through Runtime::call to the one
 * ButtonPassManager; its results are read back as buttonNo, sprites, visibility and recorded sound
 * effects. The locks share buttonNo, so a value left by one lock is the starting value for the
 * next. Time moves only through frame() and frames(), so a delayed reset happens after a countable
 * number of steps. Each LockWorld owns its complete scene, which is why the tests build a new one
 * per case.
 */
#pragma once
// A headless scene with every lock's controls wired to one ButtonPassManager and a SOUND whose clips
// are named after its effects, run in fixed 1/60 s frames. MoveManager is a plain object whose open
// flags the tests set.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/puzzles/ButtonPassManager.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"
#include "../../TestText.h"

namespace locktest {

using nlohmann::json;
using namespace platform;

// Lengths of the face lists. The colour dials' first list is shorter than the others, so a dial
// that wrapped at its own list's length would show.
inline const std::map<std::string, int> kChangeFaces = {
    {"Change1", 10}, {"Change2", 4}, {"Change3", 10}, {"Change4", 3}, {"Change5", 4}};
// Iroiro dials 2 to 4 get two faces more than dial 1. A dial that wraps at 5 goes from face 4 to
// face 0, while one using its own length would go on to face 5.
constexpr int kColourFirstFaces = 5;
constexpr int kColourOtherFaces = 7;

// Number of controls per object list.
inline const std::map<std::string, int> kControls = {
    {"Change1_Go", 3}, {"Change2_Go", 4}, {"Change3_Go", 4}, {"Change4_Go", 6},  {"Change5_Go", 4},
    {"Tentou1_Go", 5}, {"Tentou2_Go", 6}, {"Tentou3_Go", 8}, {"Tentou4_Go", 6},  {"Tika1_Go", 4},
    {"Tika2_Go", 5},   {"Tika3_Go", 2},   {"Tika4_Go", 2},   {"Osikomi1_Go", 6}, {"Osikomi2_Go", 6},
    {"Iroiro1_Go", 4}, {"Iroiro2_Go", 4}, {"Iroiro3_Go", 4}, {"Iroiro4_Go", 4},  {"Iroiro5_Go", 4},
    {"Iroiro6_Go", 4}};

// Objects are named after their list and 1-based control: "Change1_Go_2", "Tika3_Go_1".
inline std::string control(const std::string& list, int j) {
    return list + "_" + std::to_string(j);
}
// Faces: "Change1_Sp/4", "Iroiro2_3_Sp/0", "Button1_Sp/2".
inline std::string face(const std::string& list, int v) {
    // Face numbers start at 0, where control numbers start at 1: the second face of Change1 is
    // "Change1_Sp/1".
    return list + "/" + std::to_string(v);
}

class LockWorld {
  public:
    // The loader keeps to the registry passed here, and the scene text is generated below, so the
    // two paths need not exist.
    LockWorld() : loader(registry, "/nonexistent", "/nonexistent") {
        registry.add<game::ButtonPassManager>();
        registry.add<game::SOUND>();
        services.store = &store;
        services.audio = &audio;
        services.log = &log;
        services.ads = &ads;
        const std::string text = sceneJson().dump();
        // The lambda holds its own copy of the text but reaches the loader through this, so a
        // LockWorld must stay at one address while its runtime lives. The requested scene name is
        // ignored: every load gives the same scene.
        runtime = std::make_unique<Runtime>(
            [this, text](std::string_view, Runtime&, std::vector<std::string>& errors) {
                return loader.loadText(text, "Locks.json", errors);
            },
            services);
        // Matches the step that frame() passes, so 12 frames make 0.2 s.
        runtime->setFixedStep(1.0 / 60);
        audio.attachClock(runtime->clock());
        // A constructor cannot use the ASSERT macros, so a refused scene is recorded as a failure
        // and construction ends early. lockController is then still null, and the helpers that go
        // through it must not be used.
        if (!runtime->loadScene("GameScene")) {
            ADD_FAILURE() << "scene refused:\n" << join(runtime->errors());
            return;
        }
        lockController = runtime->findBehaviour<game::ButtonPassManager>();
        // The scene has no field for MOVE and MoveManager is not registered, so the pointer is set
        // by hand. It has to be in place before the first frame and before any press that reads an
        // open flag.
        lockController->MOVE = &move;
        frame();  // start-up steps
    }

    game::ButtonPassManager& locks() { return *lockController; }
    // Returned by reference so that a test can also write a starting value, as if another lock had
    // left it.
    std::int32_t& buttonNo() { return lockController->buttonNo; }

    // Calls a handler by the name a scene binds, as a tap does.
    void press(const std::string& handler, int times = 1) {
        for (int i = 0; i < times; ++i)
            if (!runtime->call(*lockController, handler)) ADD_FAILURE() << "no handler " << handler;
    }

    // A misspelt name throws and ends the test there, instead of passing a null object on to the
    // caller.
    SceneObject& object(const std::string& name) {
        SceneObject* o = runtime->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // Only for objects made by picture(); "Sound" and "Locks" are declared without an image.
    std::string sprite(const std::string& name) { return object(name).image->sprite; }
    bool shown(const std::string& name) { return object(name).activeSelf(); }

    // Effects played since the last call.
    std::vector<std::string> sounds() { return audio.oneShotsSince(soundCursor); }

    void frame() { runtime->step(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Declared before the runtime, so it outlives the controller that points to it.
    game::MoveManager move;

  private:
    static json picture(const std::string& name, const std::string& sprite, bool active) {
        return {{"name", name}, {"active", active}, {"size", {10, 10}}, {"image", {{"sprite", sprite}}}};
    }
    static std::vector<std::string> faces(const std::string& list, int n) {
        std::vector<std::string> out;
        for (int v = 0; v < n; ++v) out.push_back(face(list, v));
        return out;
    }

    static json sceneJson() {
        json objects = json::array();
        json fields = json::object();
        // Adds a list's controls to the scene and sets the controller field of the same name to
        // their object names, in order 1 to n. The list must be in kControls, since at() throws
        // for an unknown name.
        auto addList = [&](const std::string& list, const std::string& restingSprite, bool active) {
            json refs = json::array();
            for (int j = 1; j <= kControls.at(list); ++j) {
                objects.push_back(picture(control(list, j), restingSprite, active));
                refs.push_back(control(list, j));
            }
            fields[list] = refs;
        };
        for (const auto& [lock, n] : kChangeFaces) {
            fields[lock + "_Sp"] = faces(lock + "_Sp", n);
            addList(lock + "_Go", face(lock + "_Sp", 0), true);
        }
        // These rows start hidden and share one sprite, because their state shows in visibility
        // alone.
        for (const char* row : {"Tentou1_Go", "Tentou2_Go", "Tentou3_Go", "Tentou4_Go", "Tika1_Go",
                                "Tika2_Go", "Tika3_Go", "Tika4_Go", "Osikomi1_Go", "Osikomi2_Go"})
            addList(row, "lit", false);
        // "blank" belongs to no face list, so a dial that was never redrawn can be told from one
        // drawn at face 0.
        for (int k = 1; k <= 6; ++k) {
            const std::string lock = "Iroiro" + std::to_string(k);
            for (int j = 1; j <= 4; ++j) {
                const std::string list = lock + "_" + std::to_string(j) + "_Sp";
                fields[list] = faces(list, j == 1 ? kColourFirstFaces : kColourOtherFaces);
            }
            addList(lock + "_Go", "blank", true);
        }
        // A pad is a single object with five faces: 0 at rest and 1 to 4 for the directions. Its
        // field is therefore one name, not an array.
        for (int p = 1; p <= 3; ++p) {
            const std::string pad = "Button" + std::to_string(p);
            objects.push_back(picture(pad + "_Go", face(pad + "_Sp", 0), true));
            fields[pad + "_Go"] = pad + "_Go";
            fields[pad + "_Sp"] = faces(pad + "_Sp", 5);
        }
        fields["SOUND"] = "Sound";
        objects.push_back({{"name", "Sound"},
                           {"audio", json::object()},
                           {"behaviours",
                            {{{"class", "SOUND"},
                              {"fields", {{"push1", "PUSH1"}, {"push2", "PUSH2"}, {"Ki_Oto", "KI"}}}}}}});
        objects.push_back(
            {{"name", "Locks"}, {"behaviours", {{{"class", "ButtonPassManager"}, {"fields", fields}}}}});
        return {{"scene", "GameScene"}, {"objects", objects}};
    }

    static std::string join(const std::vector<std::string>& v) { return testsupport::joinLines(v); }

    // Members are destroyed in reverse order, so the runtime goes before the services, loader and
    // registry it works with. Keep runtime below them.
    ClassRegistry registry;
    SceneLoader loader;
    MemoryStore store;
    MemoryLog log;
    HouseAdNetwork ads;
    RecordingAudio audio;
    Services services;
    std::unique_ptr<Runtime> runtime;
    game::ButtonPassManager* lockController = nullptr;
    // How far sounds() has read. Calling sounds() and dropping the result discards the earlier
    // effects before a check.
    std::size_t soundCursor = 0;
};

}  // namespace locktest
