#pragma once
// A headless run of the title and game scenes, small inline versions of both: the title controller,
// the advertising behaviours on the house ad network, and a MoveManager stand-in that records the
// hint-page call. Fixed 1/60 s frames, as in the scripted player.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/GameClasses.h"
#include "game/title/TitleManager.h"
#include "../GameHouseAds.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"
#include "platform/UrlOpener.h"
#include "../../InlineScenes.h"
#include "../../TestText.h"

namespace titletest {

using namespace platform;

// The house ad network, with a record of every advertisement created and a way to deliver a
// notification of the test's own choosing.
class RecordingAds : public AdService {
  public:
    struct Created {
        AdKind kind;
        std::string unit;
    };

    RecordingAds() { network.setCreatives(testsupport::gameHouseAds()); }

    int create(AdKind kind, std::string unitId) override {
        created.push_back({kind, unitId});
        return network.create(kind, std::move(unitId));
    }
    void setListener(int ad, AdListener listener) override {
        listeners[ad] = listener;
        network.setListener(ad, std::move(listener));
    }
    void load(int ad) override { network.load(ad); }
    bool isLoaded(int ad) const override { return network.isLoaded(ad); }
    void show(int ad) override { network.show(ad); }
    void destroy(int ad) override { network.destroy(ad); }
    void update(double dt) override { network.update(dt); }
    bool tap(Vec2 p) override { return network.tap(p); }

    void emit(int ad, const AdEvent& event) {
        if (auto it = listeners.find(ad); it != listeners.end() && it->second) it->second(event);
    }
    std::vector<std::string> unitsOf(AdKind kind) const {
        std::vector<std::string> units;
        for (const Created& c : created)
            if (c.kind == kind) units.push_back(c.unit);
        return units;
    }
    bool interstitialShowing() const {
        auto o = network.overlay();
        return o && o->kind == AdKind::Interstitial;
    }

    HouseAdNetwork network;
    std::vector<Created> created;
    std::map<int, AdListener> listeners;
};

// Stands in for the exploration controller: the last-door flag, and the hint-page operation, which
// writes a marker into the device log so that tests see where in the notification lines it ran.
class MoveManagerStandIn : public Behaviour {
  public:
    static constexpr const char* kPageLine = "[stand-in] Kouryaku_Miru";
    static ClassInfo describe() {
        return ClassDef<MoveManagerStandIn>("MoveManager")
            .field("door", &MoveManagerStandIn::door)
            .op("Kouryaku_Miru", &MoveManagerStandIn::Kouryaku_Miru)
            .build();
    }
    void Kouryaku_Miru() {
        ++pagesOpened;
        log().write(kPageLine);
    }
    std::int32_t door = 0;
    int pagesOpened = 0;
};

inline const char* kTitleScene = R"({"scene": "TitleScene", "objects": [
  {"name": "AdMobBanner", "behaviours": [{"class": "AdMobBanner"}]},
  {"name": "TitleManager", "audio": {},
   "behaviours": [{"class": "TitleManager", "fields": {
     "GAME": "se/game", "push2": "se/push2", "Fadewall": "Fadewall", "NewGameCheck": "NewGameCheck",
     "Fadeinwall": "Fadeinwall", "Button_Go": "Buttons", "continuity_Go": "ContinueButton"}}]},
  {"name": "Interstitial", "behaviours": [{"class": "AdMobinterstitial"}]},
  {"name": "Buttons", "active": false, "children": [
    {"name": "NewGameButton", "position": [0, 100], "size": [200, 60],
     "button": {"onClick": ["TitleManager.PushNewGame", "AdMobinterstitial.Push_Interstitial"]}},
    {"name": "ContinueButton", "position": [0, 0], "size": [200, 60],
     "button": {"onClick": ["TitleManager.PushLoadGame", "AdMobinterstitial.Push_Interstitial_2"]}},
    {"name": "PrivacyButton", "position": [0, -100], "size": [200, 60],
     "button": {"onClick": ["TitleManager.AAPush_Puraibasi"]}}]},
  {"name": "NewGameCheck", "active": false, "size": [400, 760],
   "image": {"color": "#000000a0", "blocksTouches": true}, "children": [
    {"name": "YesButton", "position": [-80, 0], "size": [120, 60],
     "button": {"onClick": ["TitleManager.NewGameCheck_Yes"]}},
    {"name": "NoButton", "position": [80, 0], "size": [120, 60],
     "button": {"onClick": ["TitleManager.NewGameCheck_No"]}}]},
  {"name": "Fadewall", "active": false, "size": [400, 760], "image": {"color": "#000000ff", "blocksTouches": true}},
  {"name": "Fadeinwall", "size": [400, 760], "image": {"color": "#000000ff", "blocksTouches": true}}
]})";

inline const char* kGameScene = R"({"scene": "GameScene", "objects": [
  {"name": "MoveManager", "behaviours": [{"class": "MoveManager"}]},
  {"name": "AdmobReward", "behaviours": [{"class": "AdmobReward"}]},
  {"name": "ReviewManager", "behaviours": [{"class": "ReviewManager"}]},
  {"name": "WatchButton", "position": [0, 100], "size": [200, 60],
   "button": {"onClick": ["AdmobReward.UserChoseToWatchAd"]}},
  {"name": "ReviewButton", "position": [0, -100], "size": [200, 60],
   "button": {"onClick": ["ReviewManager.PushButtonReview_0"]}}
]})";

// The title screen's start-up cover lasts 2.5 s; taps before that land on the cover.
inline constexpr double kCoverSeconds = 2.5;

class TitleWorld {
  public:
    TitleWorld()
        : loader(registry, "/nonexistent", "/nonexistent"), urls({ESCAPE_PRIVACY_URL, ESCAPE_STORE_URL}) {
        game::registerTitleClasses(registry);
        game::registerAdClasses(registry);
        registry.add<MoveManagerStandIn>();
        scenes["TitleScene"] = kTitleScene;
        scenes["GameScene"] = kGameScene;
        ads.network.setAutoPlay(true);
        services.store = &store;
        services.audio = &audio;
        services.log = &log;
        services.ads = &ads;
        services.urls = &urls;
        runtime = std::make_unique<Runtime>(testsupport::inlineScenes(scenes, loader), services);
        runtime->setFixedStep(1.0 / 60);
        audio.attachClock(runtime->clock());
    }

    void load(const std::string& name) { ASSERT_TRUE(runtime->loadScene(name)) << join(runtime->errors()); }
    // The title scene, run past its start-up cover so that its buttons take taps.
    void titleReady() {
        load("TitleScene");
        until(kCoverSeconds);
    }

    void frame() { runtime->step(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void until(double t) {
        while (runtime->clock().time < t - 1e-9) frame();
    }
    double now() const { return runtime->clock().time; }
    std::int64_t frameNo() const { return runtime->clock().frame; }
    const std::string& scene() const { return runtime->sceneName(); }

    // Taps the named object's button where it can be reached and runs the frame that handles it;
    // false when nothing of it can be tapped now.
    bool press(const std::string& objectName) {
        SceneObject* o = runtime->find(objectName);
        if (!o) return false;
        std::optional<Vec2> p = runtime->tapPointFor(*o);
        if (!p) return false;
        runtime->tap(*p);
        frame();
        return true;
    }

    SceneObject& object(const std::string& name) const {
        SceneObject* o = runtime->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool visible(const std::string& name) const { return object(name).activeInHierarchy(); }

    template <class T>
    T& behaviour() const {
        T* b = runtime->findBehaviour<T>();
        if (!b) throw std::runtime_error("no such behaviour in the scene");
        return *b;
    }
    template <class T>
    int count() const {
        int n = 0;
        for (Behaviour* b : runtime->behaviours())
            if (dynamic_cast<T*>(b)) ++n;
        return n;
    }

    // One-shot clips played since the last call.
    std::vector<std::string> sounds() { return audio.oneShotsSince(soundCursor); }
    // Device-log lines written since the last call.
    std::vector<std::string> newLines() {
        const auto& all = log.lines();
        std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(lineCursor), all.end());
        lineCursor = all.size();
        return out;
    }

    static std::string join(const std::vector<std::string>& v) { return testsupport::joinLines(v); }

    // The services outlive the runtime (declared first, destroyed last).
    ClassRegistry registry;
    SceneLoader loader;
    MemoryStore store;
    MemoryLog log;
    RecordingAds ads;
    RecordingUrlOpener urls;
    RecordingAudio audio;
    Services services;
    std::map<std::string, std::string> scenes;
    std::unique_ptr<Runtime> runtime;

  private:
    std::size_t soundCursor = 0;
    std::size_t lineCursor = 0;
};

}  // namespace titletest
