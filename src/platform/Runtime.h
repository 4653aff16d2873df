#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace platform {

class SaveStore;
class AudioBackend;
class DeviceLog;
class AdService;
class UrlOpener;
class Strings;
class PlayRecording;

// A frame-stepped routine. step() is called once right away when started, then once in the routine
// phase of every later frame until it returns false.
struct Routine {
    virtual ~Routine() = default;
    virtual bool step(const FrameClock& clock) = 0;
};
std::unique_ptr<Routine> makeRoutine(std::function<bool(const FrameClock&)> step);

// The objects and behaviours of one loaded scene, in scene order.
struct Scene {
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<SceneObject*> roots;
    std::vector<std::unique_ptr<Behaviour>> behaviours;
    std::vector<SceneObject*> keepOnLoad;  // roots marked in the scene file to outlive scene changes
};

// Loads a scene by name; on failure returns null and appends messages ("file: object path: what").
using SceneSource = std::function<std::unique_ptr<Scene>(std::string_view name, Runtime& rt,
                                                         std::vector<std::string>& errors)>;

// Told of the player's input as the game takes it (the app's recording of a play, the scripted
// player's check of a recorded tap). Called on the frame thread, before any handler of the tap runs.
class InputObserver {
  public:
    virtual ~InputObserver() = default;
    // A tap in the input phase: the object it reached (null when none takes touches there), or the
    // full-screen advertisement that took it.
    virtual void tapReached(Vec2 canvasPoint, const SceneObject* hit, bool takenByAd) = 0;
    // A key, at the start of the frame it is down in.
    virtual void keyPressed(char key) = 0;
};

struct Services {
    SaveStore* store = nullptr;
    AudioBackend* audio = nullptr;
    DeviceLog* log = nullptr;
    AdService* ads = nullptr;
    UrlOpener* urls = nullptr;
    Strings* strings = nullptr;  // none: texts given by id read as the id
    PlayRecording* recording = nullptr;  // null where plays are not recorded
};

// The frame loop: start-ups, per-frame steps, taps, tweens, delayed calls and routines, in that
// order, on one thread. See the phase comments in runFrame.
class Runtime : public ActivationListener {
  public:
    Runtime(SceneSource source, Services services);
    ~Runtime() override;

    // Scenes. loadScene replaces the current scene now (start-up, tests); requestScene at the end of
    // the current frame. A scene that fails to load leaves the current one running; errors() tells why.
    bool loadScene(std::string_view name);
    void requestScene(std::string name);
    const std::string& sceneName() const;
    const std::vector<std::string>& errors() const { return loadErrors; }
    // A scene asked for with requestScene that cannot be loaded keeps the current one running; each
    // of the loader's messages goes to the device log ("cannot load the scene NAME: message"), and
    // then this is called, so that the app can tell the player (it may call showScene).
    using LoadFailureHandler =
        std::function<void(const std::string& scene, const std::vector<std::string>& errors)>;
    void onLoadFailure(LoadFailureHandler handler) { loadFailure = std::move(handler); }
    // Replaces the current scene now with one made elsewhere (a notice the app builds).
    void showScene(std::unique_ptr<Scene> next) { install(std::move(next)); }
    bool hasScene() const { return scene != nullptr; }
    // A number no other scene load of this process has had, in this runtime or any other: what a
    // tool may key a cache of the scene on (objects of a new load can reuse the old addresses, and
    // the frame count starts again at each load).
    std::uint64_t sceneSerial() const { return serial; }

    // Frames. With a fixed step, T_k = k * step exactly; otherwise dt is capped at 1/3 s.
    void setFixedStep(double step) { fixedStep = step; }
    void runFrame(double dt);  // phases S1 P I W D R S2
    void endFrame();           // applies a pending scene load
    void step(double dt) {
        runFrame(dt);
        endFrame();
    }
    const FrameClock& clock() const { return frameClock; }
    // Held (a menu over the game): frames still run start-ups and taps, but game time stands still,
    // so no delayed call, tween or routine moves and no per-frame step runs, except those of
    // behaviours that run while held. A scene load lets go.
    void setHeld(bool held) { isHeld = held; }
    bool held() const { return isHeld; }
    // Frames run since the runtime was made, across scene loads.
    std::int64_t framesRun() const { return framesSinceStart; }

    // Input.
    void tap(Vec2 canvasPoint);  // handled in the next input phase
    void pressKey(char key);     // down during the next frame
    bool keyDown(char key) const { return keysThisFrame.count(key) > 0; }
    void setMultiTouch(bool on) { multiTouch = on; }
    // The logical canvas (centre origin): taps outside it reach nothing, as no finger can land there.
    void setCanvas(float width, float height) { canvas = Rect{0, 0, width, height}; }
    bool multiTouchEnabled() const { return multiTouch; }
    // With one input a frame, taps and keys given between two frames reach the game one a frame, in
    // the order they came (a play can then be written down as one command a frame and played back).
    void setOneInputPerFrame(bool on) { oneInputPerFrame = on; }
    void addInputObserver(InputObserver& observer) { inputObservers.push_back(&observer); }
    void removeInputObserver(InputObserver& observer) { std::erase(inputObservers, &observer); }
    SceneObject* hitTest(Vec2 canvasPoint) const;
    // Every effectively shown object in drawing order, with its transform and clip. The list is kept
    // until something may have changed it: the runtime runs game code (a frame, a call, a tap), an
    // object is shown, hidden or destroyed, or objectsChanged() is called.
    struct Visible {
        SceneObject* object;
        Affine transform;
        std::optional<Rect> clip;
    };
    const std::vector<Visible>& visibleObjects() const;
    // For code outside the runtime's calls (tests, tools) that moves objects directly.
    void objectsChanged() { visibleValid = false; }
    // Where a tap would reach this object's button now, if anywhere.
    std::optional<Vec2> tapPointFor(const SceneObject& object) const;

    // Timers.
    void invoke(Behaviour& target, std::string_view op, float seconds);
    void startRoutine(Behaviour& owner, std::unique_ptr<Routine> routine);
    Tweens& tweens() { return tweenSet; }
    std::size_t pendingCalls() const { return calls.size(); }
    std::size_t runningRoutines() const { return routines.size(); }
    // The earliest scene time at which a frame may change something by itself: a delayed call falls
    // due or a waiting tween begins. The current time while a tween runs, a routine is resumed, a
    // start-up, tap, key or scene load waits; infinity when nothing is scheduled at all. Per-frame
    // steps are not counted: a caller skipping frames still runs them (see the frame loops).
    double nextActivityTime() const;
    // Objects the game expects to show soon (the views one tap away): a frame loop with time to spare
    // prepares their pictures ahead, so that showing them does not stall a frame.
    void setUpcoming(std::vector<const SceneObject*> objects) { upcomingObjects = std::move(objects); }
    const std::vector<const SceneObject*>& upcoming() const { return upcomingObjects; }
    // The game marks the moments its screen moves to another view, for the frame statistics.
    void markViewChange() { ++viewChangeCount; }
    std::uint64_t viewChanges() const { return viewChangeCount; }

    // Objects.
    SceneObject* find(std::string_view nameOrPath) const;
    void keepAcrossLoads(SceneObject& object);
    void destroy(SceneObject& object);
    // Every live object, roots of the scene first then kept objects, depth first.
    void forEachObject(const std::function<void(SceneObject&)>& f) const;
    const std::vector<Behaviour*>& behaviours() const;  // kept first, then the scene's, in order
    template <class T>
    T* findBehaviour() const {
        for (Behaviour* b : behaviours())
            if (auto* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }

    // Calls a named operation now (buttons, the scripted player). False when the name is unknown.
    bool call(Behaviour& target, std::string_view op, int arg = 0);

    // Texts. Every text part with a strings id is read again in the new language (so are those of
    // a scene loaded later); pictures with a substitute in that language are drawn with it.
    void setLanguage(const std::string& language);
    // The text of a strings id in the current language; the id itself without a strings service.
    const std::string& text(const std::string& id) const;
    // Sets the text part of object to the strings entry id, kept across language changes.
    void setTextId(SceneObject& object, const std::string& id);

    Services& services() { return svc; }
    const Services& services() const { return svc; }

    void objectActivated(SceneObject& object) override;
    void objectDeactivated(SceneObject& object) override;

  private:
    struct Call {
        Behaviour* target;
        const OpInfo* op;     // resolved when scheduled; null for an unknown name
        std::string unknown;  // the name, kept only to report it when it falls due
        double due;
        std::uint64_t order;
        std::int64_t frame;
    };
    // The earliest due time on top (ties: the first scheduled).
    struct LaterCall {
        bool operator()(const Call& a, const Call& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    struct RunningRoutine {
        Behaviour* owner;
        std::unique_ptr<Routine> routine;
        std::int64_t lastFrame;
    };

    void install(std::unique_ptr<Scene> next);
    void unloadCurrent();
    void flushStarts();
    void enqueueStarts(SceneObject& object);
    void handleTap(Vec2 p);
    void fireCalls();
    void resumeRoutines();
    void startAudioOf(SceneObject& object);
    void changed() { visibleValid = false; }
    SceneObject* hitTestIn(const std::vector<Visible>& visible, Vec2 p) const;
    void readTexts();

    SceneSource source;
    Services svc;
    FrameClock frameClock;
    double fixedStep = 0;
    bool isHeld = false;
    std::int64_t heldFrames = 0;  // frames of this scene that passed while held
    Tweens tweenSet{frameClock};
    std::unique_ptr<Scene> scene;
    std::uint64_t serial = 0;
    Scene kept;  // objects that outlive scene loads
    std::vector<std::string> loadErrors;
    std::string pendingScene;
    LoadFailureHandler loadFailure;
    bool scenePending = false;
    std::vector<Behaviour*> pendingStarts;
    std::vector<Behaviour*> stillWaiting;  // kept to reuse its room: a steady frame allocates nothing
    std::vector<Call> calls;               // a heap by LaterCall
    std::vector<Call> dueLater;            // taken off the heap in a pass but scheduled in this frame
    std::uint64_t callOrder = 0;
    std::uint64_t unloads = 0;
    std::uint64_t viewChangeCount = 0;
    std::vector<const SceneObject*> upcomingObjects;  // scene unloads so far: a firing pass stops at one
    std::vector<RunningRoutine> routines;
    std::vector<Vec2> taps, tapsNow;
    mutable std::vector<Behaviour*> behaviourList;
    mutable bool behaviourListValid = false;
    std::vector<Behaviour*> frameBehaviours;  // the per-frame pass walks a copy: steps may destroy
    mutable std::vector<Visible> visible;
    mutable bool visibleValid = false;
    struct Walk {
        SceneObject* object;
        Affine parent;
        std::optional<Rect> clip;
    };
    mutable std::vector<Walk> walkStack;
    std::set<char> keysNext, keysThisFrame;
    struct Input {
        char key;  // 0: a tap at point
        Vec2 point;
    };
    std::deque<Input> inputs;  // waiting their frame, with one input a frame
    bool oneInputPerFrame = false;
    std::vector<InputObserver*> inputObservers;
    std::int64_t framesSinceStart = 0;
    bool multiTouch = true;
    std::optional<Rect> canvas;
};

}  // namespace platform
