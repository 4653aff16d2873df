#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace platform {

struct FrameClock {
    std::int64_t frame = 0;  // k, counted from 0 at each scene load
    double time = 0;         // T_k
    double dt = 1.0 / 60;    // dt_k
};

// Due comparisons allow for float durations: "time t reached" is T >= t - kTimeEpsilon.
inline constexpr double kTimeEpsilon = 1e-5;

enum class Ease { Linear, OutBounce, InOutQuad, OutQuad, Default = OutQuad };
double ease(Ease e, double p);

enum class LoopType { Restart, BackAndForth };

struct TweenOptions {
    float delay = 0;
    Ease ease = Ease::Default;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    std::function<void()> onComplete;
};

// A tween not yet started: what to animate and how.
struct TweenDesc {
    enum class Kind { MoveTo, MoveXTo, MoveYTo, MoveBy, MoveXBy, MoveYBy, TurnBy, ScaleTo, FadeTo };
    Kind kind = Kind::MoveTo;
    SceneObject* target = nullptr;
    Vec3 value;  // end point, amount, scale, or alpha in x
    float duration = 0;
    TweenOptions options;

    static TweenDesc moveTo(SceneObject& o, Vec2 to, float d, TweenOptions opt = {});
    static TweenDesc moveXTo(SceneObject& o, float x, float d, TweenOptions opt = {});
    static TweenDesc moveYTo(SceneObject& o, float y, float d, TweenOptions opt = {});
    static TweenDesc moveBy(SceneObject& o, Vec2 by, float d, TweenOptions opt = {});
    static TweenDesc moveXBy(SceneObject& o, float dx, float d, TweenOptions opt = {});
    static TweenDesc moveYBy(SceneObject& o, float dy, float d, TweenOptions opt = {});
    static TweenDesc turnBy(SceneObject& o, float degrees, float d, TweenOptions opt = {});
    static TweenDesc scaleTo(SceneObject& o, Vec3 to, float d, TweenOptions opt = {});
    static TweenDesc fadeTo(SceneObject& o, float alpha, float d, TweenOptions opt = {});
};

// Tweens placed on one time line. A tween's delay counts as part of its place; join starts a tween
// together with the previously inserted one (after that one's delay).
class Sequence {
public:
    Sequence& append(TweenDesc t);
    Sequence& join(TweenDesc t);
    Sequence& onComplete(std::function<void()> f) {
        done = std::move(f);
        return *this;
    }

private:
    friend class Tweens;
    struct Placed {
        TweenDesc desc;
        double start;
    };
    std::vector<Placed> placed;
    double length = 0, last = 0;
    std::function<void()> done;
};

// Advances every tween and sequence created in an earlier frame, in creation order (the tween phase of
// a frame). Completion callbacks run inline. Tweens on destroyed objects are dropped without callback.
class Tweens {
public:
    explicit Tweens(const FrameClock& clock);
    ~Tweens();

    void start(TweenDesc desc);
    void start(Sequence seq);

    void moveTo(SceneObject& o, Vec2 to, float d, TweenOptions opt = {}) { start(TweenDesc::moveTo(o, to, d, std::move(opt))); }
    void moveXTo(SceneObject& o, float x, float d, TweenOptions opt = {}) { start(TweenDesc::moveXTo(o, x, d, std::move(opt))); }
    void moveYTo(SceneObject& o, float y, float d, TweenOptions opt = {}) { start(TweenDesc::moveYTo(o, y, d, std::move(opt))); }
    void moveBy(SceneObject& o, Vec2 by, float d, TweenOptions opt = {}) { start(TweenDesc::moveBy(o, by, d, std::move(opt))); }
    void moveXBy(SceneObject& o, float dx, float d, TweenOptions opt = {}) { start(TweenDesc::moveXBy(o, dx, d, std::move(opt))); }
    void moveYBy(SceneObject& o, float dy, float d, TweenOptions opt = {}) { start(TweenDesc::moveYBy(o, dy, d, std::move(opt))); }
    void turnBy(SceneObject& o, float deg, float d, TweenOptions opt = {}) { start(TweenDesc::turnBy(o, deg, d, std::move(opt))); }
    void scaleTo(SceneObject& o, Vec3 to, float d, TweenOptions opt = {}) { start(TweenDesc::scaleTo(o, to, d, std::move(opt))); }
    void fadeTo(SceneObject& o, float a, float d, TweenOptions opt = {}) { start(TweenDesc::fadeTo(o, a, d, std::move(opt))); }

    void advance();  // the tween phase of the current frame
    void clear();    // scene unload: everything dropped, no callbacks
    // The earliest scene time at which a tween writes or completes: the current time while one is
    // running, the first begin of those still waiting out their delay, infinity with none.
    double nextActivityTime() const;
    std::size_t count() const { return items.size(); }

    struct Item;  // one running tween or sequence

private:
    const FrameClock& clock;
    std::vector<std::unique_ptr<Item>> items;
};

}  // namespace platform
