/*
 * Runs the game's scenes frame by frame. runFrame() sets the clock, hands out input, starts and
 * updates behaviours, and then, unless the game is held, moves ads, tweens, delayed calls and
 * routines; endFrame() afterwards swaps in a requested scene. A swap goes through install(), which
 * first has unloadCurrent() drop the work scheduled for the old scene, while objects in `kept`
 * live on. Destroying an object only marks it, and its memory stays until a later unload, so the
 * phases can still ask it destroyed(). The lists of visible objects and of behaviours are caches,
 * rebuilt on demand once their flag is cleared.
 */
#include "platform/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/SaveStore.h"
#include "platform/Strings.h"

namespace platform {

namespace {

// Lets a plain function serve as a routine; its return value says whether it wants another step.
struct FunctionRoutine : Routine {
    std::function<bool(const FrameClock&)> f;
    bool step(const FrameClock& c) override { return f(c); }
};

// An absent rect means no clipping, so the other one is returned as it is. Spans of -5..5 and
// 1..11 overlap in 1..5, which gives centre 3 and width 4; rects that lie apart get a size of 0
// instead of a negative one.
std::optional<Rect> intersect(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (!a) return b;
    if (!b) return a;
    const float l = std::max(a->cx - a->w / 2, b->cx - b->w / 2);
    const float r = std::min(a->cx + a->w / 2, b->cx + b->w / 2);
    const float bo = std::max(a->cy - a->h / 2, b->cy - b->h / 2);
    const float t = std::min(a->cy + a->h / 2, b->cy + b->h / 2);
    return Rect{(l + r) / 2, (bo + t) / 2, std::max(0.f, r - l), std::max(0.f, t - bo)};
}

// An image that blocks touches counts although it has no action: it stops a tap from reaching what
// lies beneath it.
bool takesTouches(const SceneObject& o) {
    return o.button.has_value() || (o.image && o.image->blocksTouches);
}

}  // namespace

std::unique_ptr<Routine> makeRoutine(std::function<bool(const FrameClock&)> step) {
    auto r = std::make_unique<FunctionRoutine>();
    r->f = std::move(step);
    return r;
}

Runtime::Runtime(SceneSource source, Services services) : source(std::move(source)), svc(services) {}

Runtime::~Runtime() {
    // Members are destroyed in reverse order of declaration, and tweenSet is declared before the
    // scene and the kept objects. Without this its tweens would outlive the objects.
    tweenSet.clear();
    calls.clear();
    routines.clear();
}

const std::string& Runtime::sceneName() const {
    static const std::string none;
    return scene ? scene->name : none;
}

bool Runtime::loadScene(std::string_view name) {
    loadErrors.clear();
    // The new scene is built while the old one is still in place, so a failed load has changed
    // nothing but loadErrors.
    auto next = source(name, *this, loadErrors);
    if (!next) return false;
    install(std::move(next));
    return true;
}

void Runtime::requestScene(std::string name) {
    // A second request in the same frame replaces the first; only the last name is loaded.
    pendingScene = std::move(name);
    scenePending = true;
}

void Runtime::unloadCurrent() {
    tweenSet.clear();
    calls.clear();
    routines.clear();
    taps.clear();
    upcomingObjects.clear();
    // Counted even when there is no scene to drop; fireCalls() compares this number to notice that
    // a call replaced the scene under it.
    ++unloads;
    changed();
    behaviourListValid = false;
    if (!scene) return;
    // Must run before scene.reset(), since the list holds plain pointers to behaviours the scene
    // owns. Those of kept objects stay queued, so one that was hidden so far can still start in
    // the next scene.
    std::erase_if(pendingStarts, [this](Behaviour* b) {
        for (const auto& k : kept.behaviours)
            if (k.get() == b) return false;
        return true;  // the scene's own behaviours go with it
    });
    std::vector<SceneObject*> keptObjects;
    for (auto& o : kept.objects) keptObjects.push_back(o.get());
    // Sounds of the old scene are stopped while their objects still exist.
    if (svc.audio) svc.audio->stopAllExcept(keptObjects);
    if (svc.store) svc.store->checkpoint();  // a scene change refreshes the last good copy
    scene.reset();
    // Kept objects destroyed during the scene go now.
    std::erase_if(kept.roots, [](SceneObject* o) { return o->destroyed(); });
    // Behaviours go before objects because the test reads b->owner, which the next line may free.
    // The roots were filtered earlier for the same reason.
    std::erase_if(kept.behaviours, [](const std::unique_ptr<Behaviour>& b) { return b->owner->destroyed(); });
    std::erase_if(kept.objects, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed(); });
}

void Runtime::install(std::unique_ptr<Scene> next) {
    unloadCurrent();
    scene = std::move(next);
    static std::atomic<std::uint64_t> loadsOfTheProcess{0};
    // The counter is shared by all runtimes of the process and is atomic, so two loads cannot get
    // the same number. The first load gets 1, which leaves 0 for a runtime that has loaded
    // nothing.
    serial = ++loadsOfTheProcess;
    frameClock = FrameClock{};
    frameClock.frame = -1;  // the next runFrame is frame 0
    isHeld = false;
    heldFrames = 0;
    for (auto& o : scene->objects) o->setListener(this);
    for (auto& b : scene->behaviours) b->rt = this;
    readTexts();
    // Has to come before the kept roots are moved out below: keepAcrossLoads() takes their
    // behaviours from this list, and they would then miss being queued. `pending` keeps a
    // behaviour from being queued twice.
    for (auto& b : scene->behaviours)
        if (b->owner->activeInHierarchy() && !b->hasStarted && !b->pending) {
            b->pending = true;
            pendingStarts.push_back(b.get());
        }
    // Walks a copy of the list, so the loop does not depend on what keepAcrossLoads() changes in
    // the scene.
    for (SceneObject* root : std::vector<SceneObject*>(scene->keepOnLoad)) keepAcrossLoads(*root);
    for (auto& o : scene->objects)
        if (o->audio && o->audio->playOnStart && o->activeInHierarchy() && svc.audio) svc.audio->play(*o);
    behaviourListValid = false;
    changed();
}

// Covers hidden objects as well, since forEachObject() skips only destroyed ones; a view shown
// later therefore already has the right language.
void Runtime::readTexts() {
    forEachObject([this](SceneObject& o) {
        if (o.text && !o.text->id.empty()) o.text->text = text(o.text->id);
    });
}

void Runtime::setLanguage(const std::string& language) {
    if (svc.strings) svc.strings->setLanguage(language);
    readTexts();
}

// Without a strings service this returns the argument itself by reference, so the result lives no
// longer than the caller's string.
const std::string& Runtime::text(const std::string& id) const { return svc.strings ? svc.strings->text(id) : id; }

void Runtime::setTextId(SceneObject& object, const std::string& id) {
    if (!object.text) object.text.emplace();
    object.text->id = id;
    object.text->text = text(id);
}

// Start-ups are only queued here and run at the next flushStarts(), whereas sound starts at once.
void Runtime::objectActivated(SceneObject& object) {
    changed();
    enqueueStarts(object);
    startAudioOf(object);
}

void Runtime::objectDeactivated(SceneObject&) {
    changed();
}

void Runtime::enqueueStarts(SceneObject& object) {
    // A child whose own flag is on may still be hidden by a parent. Stopping here leaves that
    // branch to be queued when it is really shown.
    if (!object.activeInHierarchy()) return;
    for (Behaviour* b : object.behaviours())
        if (!b->hasStarted && !b->pending) {
            b->pending = true;
            pendingStarts.push_back(b);
        }
    for (SceneObject* c : object.children()) enqueueStarts(*c);
}

void Runtime::startAudioOf(SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    if (object.audio && object.audio->playOnStart && !object.audio->playing && svc.audio)
        svc.audio->play(object);
    for (SceneObject* c : object.children()) startAudioOf(*c);
}

void Runtime::flushStarts() {
    if (pendingStarts.empty()) return;
    // Start-ups that show further objects append to the list; this same pass starts them.
    for (std::size_t i = 0; i < pendingStarts.size(); ++i) {
        Behaviour* b = pendingStarts[i];
        if (b->hasStarted || b->owner->destroyed()) {
            b->pending = false;
            continue;
        }
        if (!b->owner->activeInHierarchy()) {
            stillWaiting.push_back(b);  // stays pending until it is shown
            continue;
        }
        // Both flags are set before onStart(), so showing or hiding the object from inside it
        // cannot queue the same behaviour again.
        b->pending = false;
        b->hasStarted = true;
        b->onStart();
    }
    // What remains queued is exactly the behaviours that were still hidden. Swapping keeps the
    // storage of both vectors for the next pass.
    pendingStarts.swap(stillWaiting);
    stillWaiting.clear();
    changed();
}

void Runtime::runFrame(double dt) {
    if (!scene) return;
    const std::int64_t k = frameClock.frame + 1;
    frameClock.frame = k;
    // Read once, so a handler that holds or releases the game in mid-frame takes effect from the
    // next frame.
    const bool holding = isHeld;
    if (holding) ++heldFrames;
    if (fixedStep > 0) {
        frameClock.dt = holding ? 0 : fixedStep;
        // Held frames are subtracted, so time stands still and then goes on without a jump. With a
        // step of 0.02, frame 2 is at 0.04; if frame 3 is held it gives (3 - 1) * 0.02 = 0.04
        // again, and frame 4 gives 0.06.
        frameClock.time = static_cast<double>(k - heldFrames) * fixedStep;
    } else {
        frameClock.dt = holding ? 0 : std::min(dt, 1.0 / 3);
        // Frame 0 is at time 0 whatever dt was passed, so the time spent loading does not count as
        // game time.
        frameClock.time = k == 0 ? 0.0 : frameClock.time + frameClock.dt;
    }
    ++framesSinceStart;
    // Takes one queued input a frame and feeds it into the same sets that direct input uses; the
    // rest wait for later frames.
    if (!inputs.empty()) {
        const Input next = inputs.front();
        inputs.pop_front();
        if (next.key)
            keysNext.insert(next.key);
        else
            taps.push_back(next.point);
    }
    keysThisFrame = std::move(keysNext);
    // A moved-from set is valid but its content is unspecified, so it is emptied explicitly.
    keysNext.clear();
    if (!keysThisFrame.empty())
        for (InputObserver* o : std::vector<InputObserver*>(inputObservers))
            for (char k : keysThisFrame) o->keyPressed(k);

    changed();
    flushStarts();                   // S1
    // A copy, because a step may destroy an object, which makes the next behaviours() call rebuild
    // the shared list in place.
    frameBehaviours = behaviours();  // P
    for (Behaviour* b : frameBehaviours)
        if (b->hasStarted && b->owner->activeInHierarchy() && (!holding || b->runsWhileHeld())) b->onUpdate();
    changed();
    // Swapped out first, so a tap sent by a handler lands in `taps` and waits for the next frame.
    tapsNow.swap(taps);  // I
    for (Vec2 p : tapsNow) handleTap(p);
    tapsNow.clear();
    if (!holding) {
        if (svc.ads) svc.ads->update(frameClock.dt);
        tweenSet.advance();  // W
        fireCalls();         // D
        resumeRoutines();    // R
    }
    flushStarts();  // S2
    changed();
    if (svc.audio) svc.audio->sync();
}

double Runtime::nextActivityTime() const {
    if (!scene) return std::numeric_limits<double>::infinity();
    const double now = frameClock.time;
    if (scenePending || !taps.empty() || !keysNext.empty() || !routines.empty()) return now;
    if (svc.ads && svc.ads->busy()) return now;
    // Queued behaviours that are still hidden do not count: they can wait indefinitely and would
    // otherwise keep the loop awake.
    for (const Behaviour* b : pendingStarts)
        if (!b->hasStarted && !b->owner->destroyed() && b->owner->activeInHierarchy()) return now;
    double next = tweenSet.nextActivityTime();
    if (!calls.empty()) next = std::min(next, calls.front().due);
    return next;
}

void Runtime::endFrame() {
    if (!scenePending) return;
    // Cleared before loading, so a scene requested during the load or by the failure handler is
    // kept for the next endFrame().
    scenePending = false;
    const std::string name = std::move(pendingScene);
    if (!loadScene(name)) {
        for (const auto& e : loadErrors) {
            const std::string line = "cannot load the scene " + name + ": " + e;
            if (svc.log)
                svc.log->write(line);
            else
                std::fprintf(stderr, "%s\n", line.c_str());
        }
        if (loadFailure) loadFailure(name, loadErrors);
    }
}

void Runtime::tap(Vec2 canvasPoint) {
    if (oneInputPerFrame)
        inputs.push_back({0, canvasPoint});
    else
        taps.push_back(canvasPoint);
}

void Runtime::pressKey(char key) {
    // In the queue a key of 0 marks a tap, so a zero key must not go there: it would be read as a
    // tap at the canvas centre.
    if (oneInputPerFrame && key)
        inputs.push_back({key, {}});
    else
        keysNext.insert(key);
}

void Runtime::handleTap(Vec2 p) {
    // Ads are asked first, and a tap they take reaches no object of the game.
    if (svc.ads && svc.ads->tap(p)) {
        for (InputObserver* o : std::vector<InputObserver*>(inputObservers)) o->tapReached(p, nullptr, true);
        return;
    }
    SceneObject* hit = hitTest(p);
    for (InputObserver* o : std::vector<InputObserver*>(inputObservers)) o->tapReached(p, hit, false);
    // A button that is not interactable still uses up the tap; nothing below it is tried.
    if (!hit || !hit->button || !hit->button->interactable) return;
    const std::vector<Binding> bindings = hit->button->onClick;  // a handler may change the scene
    // Checked before each call, since an earlier handler of the same tap may have destroyed a
    // later target.
    for (const Binding& bd : bindings)
        if (bd.target && bd.op && !bd.target->owner->destroyed()) bd.op->call(*bd.target, bd.arg);
    changed();
}

const std::vector<Runtime::Visible>& Runtime::visibleObjects() const {
    if (visibleValid) return visible;
    visible.clear();
    // Depth first in scene order, without recursion: children go on the stack last to first.
    auto pushRoots = [this](const std::vector<SceneObject*>& roots) {
        for (auto r = roots.rbegin(); r != roots.rend(); ++r)
            walkStack.push_back({*r, Affine{}, std::nullopt});
    };
    auto walk = [this] {
        while (!walkStack.empty()) {
            const Walk w = walkStack.back();
            walkStack.pop_back();
            SceneObject* o = w.object;
            // Skipping an object here also drops its whole subtree, as its children are never
            // pushed.
            if (!o->activeSelf() || o->destroyed()) continue;
            const Affine m = w.parent * Affine::trs(o->position, o->rotation, o->scale);
            const std::optional<Rect> c = intersect(w.clip, o->clip);
            visible.push_back({o, m, c});
            const auto& children = o->children();
            for (auto ch = children.rbegin(); ch != children.rend(); ++ch) walkStack.push_back({*ch, m, c});
        }
    };
    if (scene) {
        pushRoots(scene->roots);
        walk();
    }
    // Kept objects come after the scene's, so they are drawn on top and hitTest(), which goes
    // backwards, meets them first.
    pushRoots(kept.roots);
    walk();
    visibleValid = true;
    return visible;
}

SceneObject* Runtime::hitTest(Vec2 p) const {
    if (canvas && !canvas->contains(p)) return nullptr;
    const auto& visible = visibleObjects();
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
        SceneObject* o = it->object;
        if (!takesTouches(*o)) continue;
        if (it->clip && !it->clip->contains(p)) continue;
        Vec2 local;
        // An object scaled to 0 has no inverse transform and cannot be hit.
        if (!it->transform.invert(p, local)) continue;
        if (std::fabs(local.x) > o->size.x / 2 || std::fabs(local.y) > o->size.y / 2) continue;
        bool accepted = true;
        // A filter that refuses makes the search go on below this object, so the tap passes
        // through. After one refusal the remaining filters are not asked.
        for (HitFilter* f : o->hitFilters()) accepted = accepted && f->acceptsTouch(p);
        if (!accepted) continue;
        return o;
    }
    return nullptr;
}

std::optional<Vec2> Runtime::tapPointFor(const SceneObject& object) const {
    if (!object.activeInHierarchy() || !object.button) return std::nullopt;
    const Affine m = object.worldTransform();
    // The centre first, then a grid over the object, so a partly covered button is still found.
    static const float fractions[] = {0.f, -0.3f, 0.3f, -0.45f, 0.45f};
    for (float fy : fractions)
        for (float fx : fractions) {
            // For a size of 100 by 40 the points tried first are x = 0, -30, 30, -45 and 45 along
            // the middle row, 25 points in all. Comparing with hitTest() makes covers, clips,
            // filters and the canvas edge count as they do for a real tap.
            const Vec2 p = m.apply({object.size.x * fx, object.size.y * fy});
            if (hitTest(p) == &object) return p;
        }
    return std::nullopt;
}

void Runtime::invoke(Behaviour& target, std::string_view op, float seconds) {
    // A negative delay counts as 0, meaning the next firing pass of a later frame.
    const double delay = std::max(0.0, static_cast<double>(seconds));
    // The class's table of operations never changes, so the name is looked up once, now.
    const OpInfo* info = target.classInfo().op(op);
    calls.push_back({&target, info, info ? std::string() : std::string(op), frameClock.time + delay,
                     callOrder++, frameClock.frame});
    std::push_heap(calls.begin(), calls.end(), LaterCall{});
}

void Runtime::fireCalls() {
    const std::int64_t k = frameClock.frame;
    const std::uint64_t unloadsBefore = unloads;
    // Due calls come off the heap in due order, ties in scheduling order: each is taken off just
    // before it runs. Those scheduled in this frame wait for the next, even when already due.
    while (!calls.empty() && calls.front().due <= frameClock.time + kTimeEpsilon) {
        std::pop_heap(calls.begin(), calls.end(), LaterCall{});
        Call c = std::move(calls.back());
        calls.pop_back();
        // A call scheduled in frame 5 with no delay is set aside here and runs in frame 6. Pushing
        // it straight back on the heap would make this loop take it again at once and never end.
        if (c.frame >= k) {
            dueLater.push_back(std::move(c));
            continue;
        }
        if (c.target->owner->destroyed()) continue;
        if (c.op)
            c.op->call(*c.target, 0);
        else
            std::fprintf(stderr, "delayed call of unknown operation %s.%s\n",
                         c.target->classInfo().name.c_str(), c.unknown.c_str());
        if (unloads != unloadsBefore) {  // a call loaded another scene: the rest went with the old one
            dueLater.clear();
            return;
        }
    }
    // Put back with due time and order unchanged, so ties still resolve in the order of
    // scheduling.
    for (Call& c : dueLater) {
        calls.push_back(std::move(c));
        std::push_heap(calls.begin(), calls.end(), LaterCall{});
    }
    dueLater.clear();
}

void Runtime::startRoutine(Behaviour& owner, std::unique_ptr<Routine> routine) {
    if (!routine) return;
    // Storing the current frame keeps resumeRoutines() from stepping it a second time in this
    // frame. A routine that is done after its first step is never stored.
    if (routine->step(frameClock)) routines.push_back({&owner, std::move(routine), frameClock.frame});
}

void Runtime::resumeRoutines() {
    const std::int64_t k = frameClock.frame;
    for (std::size_t i = 0; i < routines.size(); ++i) {
        if (routines[i].lastFrame >= k || !routines[i].routine) continue;
        routines[i].lastFrame = k;
        // The routine is held by its own pointer because step() may start another one and move the
        // vector's storage. Finished entries are only emptied here and removed after the loop,
        // which keeps the indices steady.
        Routine* r = routines[i].routine.get();
        if (!r->step(frameClock)) routines[i].routine.reset();
    }
    std::erase_if(routines, [](const RunningRoutine& r) { return !r.routine; });
}

bool Runtime::call(Behaviour& target, std::string_view op, int arg) {
    const OpInfo* info = target.classInfo().op(op);
    if (!info) return false;
    info->call(target, arg);
    changed();
    return true;
}

SceneObject* Runtime::find(std::string_view key) const {
    // A key with a slash is compared with whole paths, any other with bare names. The first live
    // match wins, the scene's objects before the kept ones.
    const bool byPath = key.find('/') != std::string_view::npos;
    auto match = [&](const std::vector<std::unique_ptr<SceneObject>>& objects) -> SceneObject* {
        for (const auto& o : objects)
            if (!o->destroyed() && (byPath ? o->path() == key : o->name == key)) return o.get();
        return nullptr;
    };
    if (scene)
        if (SceneObject* o = match(scene->objects)) return o;
    return match(kept.objects);
}

void Runtime::keepAcrossLoads(SceneObject& object) {
    if (!scene) return;
    if (std::find(kept.roots.begin(), kept.roots.end(), &object) != kept.roots.end()) return;
    if (object.parent()) {
        std::fprintf(stderr, "only a root object can outlive its scene: %s\n", object.path().c_str());
        return;
    }
    // Only ownership moves from the scene to `kept`; the objects keep their addresses, so existing
    // pointers to them and queued start-ups stay valid. Both loops keep the scene order.
    std::vector<SceneObject*> subtree;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
        subtree.push_back(o);
        for (SceneObject* c : o->children()) collect(c);
    };
    collect(&object);
    auto inSubtree = [&](const SceneObject* o) {
        return std::find(subtree.begin(), subtree.end(), o) != subtree.end();
    };
    for (auto& o : scene->objects)
        if (o && inSubtree(o.get())) kept.objects.push_back(std::move(o));
    std::erase(scene->objects, nullptr);
    for (auto& b : scene->behaviours)
        if (b && inSubtree(b->owner)) kept.behaviours.push_back(std::move(b));
    std::erase(scene->behaviours, nullptr);
    std::erase(scene->roots, &object);
    kept.roots.push_back(&object);
    behaviourListValid = false;
    changed();
}

void Runtime::destroy(SceneObject& object) {
    // Nothing is freed here, so a handler may destroy its own object and return normally.
    object.markDestroyed();
    behaviourListValid = false;
    changed();
    if (object.audio && svc.audio) svc.audio->stop(object);
}

void Runtime::forEachObject(const std::function<void(SceneObject&)>& f) const {
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (o->destroyed()) return;
        f(*o);
        for (SceneObject* c : o->children()) walk(c);
    };
    if (scene)
        for (SceneObject* r : scene->roots) walk(r);
    for (SceneObject* r : kept.roots) walk(r);
}

const std::vector<Behaviour*>& Runtime::behaviours() const {
    if (behaviourListValid) return behaviourList;
    behaviourList.clear();
    // Kept behaviours come first, so they also update first and are found first by
    // findBehaviour().
    for (const auto& b : kept.behaviours)
        if (!b->owner->destroyed()) behaviourList.push_back(b.get());
    if (scene)
        for (const auto& b : scene->behaviours)
            if (!b->owner->destroyed()) behaviourList.push_back(b.get());
    behaviourListValid = true;
    return behaviourList;
}

}  // namespace platform
