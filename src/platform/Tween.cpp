/*
 * Changes scene object properties over time from descriptions of what to animate and how. Starting
 * a tween or sequence stamps it with the current frame and time; from the next frame on, advance
 * turns the clock into elapsed seconds and hands them to the tracks that are due. A track reads
 * its start values from the object at its first evaluation, then maps time to loop progress, eases
 * it and writes the result back. The shared clock has to move on before advance is called, since
 * waiting, progress and completion are judged by it alone.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

double ease(Ease e, double p) {
    p = std::clamp(p, 0.0, 1.0);
    switch (e) {
        case Ease::Linear:
            return p;
        case Ease::OutQuad:
            return p * (2 - p);
        case Ease::InOutQuad:
            return p < 0.5 ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p);
        case Ease::OutBounce: {
            constexpr double n = 7.5625, d = 2.75;
            if (p < 1 / d) return n * p * p;
            if (p < 2 / d) return n * (p - 1.5 / d) * (p - 1.5 / d) + 0.75;
            if (p < 2.5 / d) return n * (p - 2.25 / d) * (p - 2.25 / d) + 0.9375;
            return n * (p - 2.625 / d) * (p - 2.625 / d) + 0.984375;
        }
    }
    return p;
}

namespace {

using Kind = TweenDesc::Kind;

TweenDesc make(Kind kind, SceneObject& o, Vec3 v, float d, TweenOptions opt) {
    TweenDesc t;
    t.kind = kind;
    t.target = &o;
    t.value = v;
    t.duration = d;
    t.options = std::move(opt);
    // Zero loops would give an active length of zero and jump straight to the end value, so it is
    // taken as one.
    if (t.options.loops == 0) t.options.loops = 1;
    return t;
}

// One tween's evaluation state.
struct Track {
    TweenDesc desc;
    bool begun = false;
    bool finished = false;
    // Filled by begin, and only in the components that the kind animates; TurnBy uses neither.
    Vec3 from, to;
    double applied = 0;  // turn contribution written so far

    int loops() const {
        // An endless tween of zero length would never advance: it plays once.
        if (desc.options.loops < 0 && desc.duration <= 0) return 1;
        return desc.options.loops;
    }
    // Seconds from begin to completion, without the delay: duration 2 with 3 loops gives 6.
    // Infinity for an endless tween means that evaluate never reports it complete.
    double activeLength() const {
        if (loops() < 0) return std::numeric_limits<double>::infinity();
        return desc.duration <= 0 ? 0.0 : static_cast<double>(desc.duration) * loops();
    }

    // Runs at the first evaluation, not at creation, so relative moves count from where the object
    // stands once the delay is over: MoveBy 10 created at x = 0 but begun at x = 5 ends at 15.
    void begin() {
        begun = true;
        SceneObject& o = *desc.target;
        const Vec3 v = desc.value;
        switch (desc.kind) {
            case Kind::MoveTo: from = o.position; to = {v.x, v.y, o.position.z}; break;
            case Kind::MoveXTo: from.x = o.position.x; to.x = v.x; break;
            case Kind::MoveYTo: from.y = o.position.y; to.y = v.y; break;
            case Kind::MoveBy: from = o.position; to = {from.x + v.x, from.y + v.y, from.z}; break;
            case Kind::MoveXBy: from.x = o.position.x; to.x = from.x + v.x; break;
            case Kind::MoveYBy: from.y = o.position.y; to.y = from.y + v.y; break;
            case Kind::TurnBy: break;
            case Kind::ScaleTo: from = o.scale; to = v; break;
            case Kind::FadeTo:
                // An image takes precedence over a text, in the same order as in write; the two
                // must agree or the fade would start from the other one's alpha.
                from.x = o.image ? o.image->color.a : o.text ? o.text->color.a : 0;
                to.x = v.x;
                break;
        }
    }

    static float lerp(float a, float b, double u) { return static_cast<float>(a + (static_cast<double>(b) - a) * u); }

    void write(double u) {
        SceneObject& o = *desc.target;
        switch (desc.kind) {
            case Kind::MoveTo:
            case Kind::MoveBy:
                o.position.x = lerp(from.x, to.x, u);
                o.position.y = lerp(from.y, to.y, u);
                break;
            case Kind::MoveXTo:
            case Kind::MoveXBy: o.position.x = lerp(from.x, to.x, u); break;
            case Kind::MoveYTo:
            case Kind::MoveYBy: o.position.y = lerp(from.y, to.y, u); break;
            // Adds only the change since the last write, so rotation applied by other code in
            // between survives. For 90 degrees, u = 0.25 adds 22.5 and u = 0.5 adds another 22.5.
            // When a Restart loop wraps, the difference is negative and turns the object back.
            case Kind::TurnBy: {
                const double c = static_cast<double>(desc.value.x) * u;
                o.rotation += c - applied;
                applied = c;
                break;
            }
            case Kind::ScaleTo:
                o.scale = {lerp(from.x, to.x, u), lerp(from.y, to.y, u), lerp(from.z, to.z, u)};
                break;
            case Kind::FadeTo:
                if (o.image)
                    o.image->color.a = lerp(from.x, to.x, u);
                else if (o.text)
                    o.text->color.a = lerp(from.x, to.x, u);
                break;
        }
    }

    // Progress at time tau since begin, inside the active length.
    double progress(double tau) const {
        // Used as a divisor below. A duration of zero or less does not get this far when tau is
        // due, because evaluate completes it first.
        const double d = desc.duration;
        // The epsilon moves a time just short of a loop boundary into the next loop. With d = 0.5
        // and tau = 0.499995, cycle is 1 and the remainder slightly negative, which the clamp
        // turns into 0.
        const double cycle = std::floor((tau + kTimeEpsilon) / d);
        const double p = std::clamp((tau - cycle * d) / d, 0.0, 1.0);
        // Odd cycles run backward: with d = 1 and tau = 1.25, cycle is 1 and p is 0.25, so the
        // easing is taken at 0.75.
        const bool backward =
            desc.options.loopType == LoopType::BackAndForth && static_cast<long long>(cycle) % 2 == 1;
        return backward ? ease(desc.options.ease, 1 - p) : ease(desc.options.ease, p);
    }

    // Evaluate at tau (seconds since begin). Returns true when the tween completed now.
    bool evaluate(double tau) {
        if (!begun) begin();
        if (tau >= activeLength() - kTimeEpsilon) {
            // An even number of back-and-forth loops ends where it began, so the final write uses
            // 0; an odd number ends at the far value.
            const bool evenBackAndForth =
                desc.options.loopType == LoopType::BackAndForth && loops() > 0 && loops() % 2 == 0;
            write(evenBackAndForth ? 0.0 : 1.0);  // exact final value, never ease(1)
            finished = true;
            return true;
        }
        // A tween counts as due up to kTimeEpsilon early, so tau can be slightly negative here.
        write(progress(std::max(tau, 0.0)));
        return false;
    }
};

}  // namespace

// A single tween holds one track and takes its delay from that track's options; a sequence holds
// any number of tracks, possibly none, and uses starts and length instead.
struct Tweens::Item {
    std::int64_t createdFrame = 0;
    double createdTime = 0;
    bool finished = false;
    bool isSequence = false;
    std::vector<Track> tracks;
    // Parallel to tracks: starts[k] is when tracks[k] begins, in seconds since createdTime. Empty
    // for a single tween.
    std::vector<double> starts;  // sequence places
    double length = 0;
    std::function<void()> sequenceDone;
};

// The factories pack their arguments into the value components that begin and write read for the
// kind: a lone y goes into y, while degrees and alpha go into x.
TweenDesc TweenDesc::moveTo(SceneObject& o, Vec2 to, float d, TweenOptions opt) {
    return make(Kind::MoveTo, o, {to.x, to.y, 0}, d, std::move(opt));
}
TweenDesc TweenDesc::moveXTo(SceneObject& o, float x, float d, TweenOptions opt) {
    return make(Kind::MoveXTo, o, {x, 0, 0}, d, std::move(opt));
}
TweenDesc TweenDesc::moveYTo(SceneObject& o, float y, float d, TweenOptions opt) {
    return make(Kind::MoveYTo, o, {0, y, 0}, d, std::move(opt));
}
TweenDesc TweenDesc::moveBy(SceneObject& o, Vec2 by, float d, TweenOptions opt) {
    return make(Kind::MoveBy, o, {by.x, by.y, 0}, d, std::move(opt));
}
TweenDesc TweenDesc::moveXBy(SceneObject& o, float dx, float d, TweenOptions opt) {
    return make(Kind::MoveXBy, o, {dx, 0, 0}, d, std::move(opt));
}
TweenDesc TweenDesc::moveYBy(SceneObject& o, float dy, float d, TweenOptions opt) {
    return make(Kind::MoveYBy, o, {0, dy, 0}, d, std::move(opt));
}
TweenDesc TweenDesc::turnBy(SceneObject& o, float degrees, float d, TweenOptions opt) {
    return make(Kind::TurnBy, o, {degrees, 0, 0}, d, std::move(opt));
}
TweenDesc TweenDesc::scaleTo(SceneObject& o, Vec3 to, float d, TweenOptions opt) {
    return make(Kind::ScaleTo, o, to, d, std::move(opt));
}
TweenDesc TweenDesc::fadeTo(SceneObject& o, float alpha, float d, TweenOptions opt) {
    return make(Kind::FadeTo, o, {alpha, 0, 0}, d, std::move(opt));
}

namespace {
double placedLength(const TweenDesc& t) {
    // Inside a sequence an endless loop counts as one loop.
    const int loops = t.options.loops < 0 ? 1 : t.options.loops;
    return t.duration <= 0 ? 0.0 : static_cast<double>(t.duration) * loops;
}
}  // namespace

// Places the tween after everything so far: with length 2, a delay of 0.5 and a duration of 1, it
// starts at 2.5 and length becomes 3.5.
Sequence& Sequence::append(TweenDesc t) {
    const double start = length + t.options.delay;
    last = start;
    // Made finite so that the track reaches its final value and callback within the sequence's
    // length.
    if (t.options.loops < 0) t.options.loops = 1;
    length = std::max(length, start + placedLength(t));
    // The delay is already part of start.
    t.options.delay = 0;
    placed.push_back({std::move(t), start});
    return *this;
}

// Starts from the previous tween's start, not its end, and becomes the reference for the next
// join: after a start at 2, two joins with a delay of 0.5 each start at 2.5 and 3. In an empty
// sequence it counts from 0.
Sequence& Sequence::join(TweenDesc t) {
    const double start = last + t.options.delay;
    last = start;
    if (t.options.loops < 0) t.options.loops = 1;
    // The maximum keeps a short joined tween from shrinking the sequence.
    length = std::max(length, start + placedLength(t));
    t.options.delay = 0;
    placed.push_back({std::move(t), start});
    return *this;
}

Tweens::Tweens(const FrameClock& clock) : clock(clock) {}
Tweens::~Tweens() = default;

void Tweens::start(TweenDesc desc) {
    // A description without a target is dropped, and its onComplete is not called.
    if (!desc.target) return;
    auto item = std::make_unique<Item>();
    item->createdFrame = clock.frame;
    item->createdTime = clock.time;
    item->tracks.push_back(Track{std::move(desc)});
    items.push_back(std::move(item));
}

void Tweens::start(Sequence seq) {
    auto item = std::make_unique<Item>();
    item->createdFrame = clock.frame;
    item->createdTime = clock.time;
    item->isSequence = true;
    // A negative delay can place a tween ahead of one inserted earlier. Sorting makes advance
    // evaluate in time order, and stability keeps insertion order for equal starts.
    std::stable_sort(seq.placed.begin(), seq.placed.end(),
                     [](const Sequence::Placed& a, const Sequence::Placed& b) { return a.start < b.start; });
    for (auto& p : seq.placed) {
        // The skipped tween's time still counts in length, so the others keep their places.
        if (!p.desc.target) continue;
        item->tracks.push_back(Track{std::move(p.desc)});
        item->starts.push_back(p.start);
    }
    item->length = seq.length;
    item->sequenceDone = std::move(seq.done);
    items.push_back(std::move(item));
}

void Tweens::advance() {
    const std::size_t n = items.size();  // tweens created during this pass wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        // Points at the heap-held Item, not into the vector, so it stays valid when a callback
        // starts a tween and items reallocates.
        Item* it = items[i].get();
        if (it->finished || it->createdFrame >= clock.frame) continue;
        const double elapsed = clock.time - it->createdTime;
        if (!it->isSequence) {
            Track& t = it->tracks.front();
            // Target pointers are dereferenced here, so an object has to outlive the items that
            // refer to it, even after it is marked destroyed.
            if (t.desc.target->destroyed()) {
                it->finished = true;
                continue;
            }
            const double tau = elapsed - t.desc.options.delay;
            if (tau < -kTimeEpsilon) continue;
            if (t.evaluate(tau)) {
                // Set before the callback, so a nextActivityTime call made from it no longer
                // counts this tween.
                it->finished = true;
                if (t.desc.options.onComplete) t.desc.options.onComplete();
            }
            continue;
        }
        for (std::size_t k = 0; k < it->tracks.size(); ++k) {
            Track& t = it->tracks[k];
            const double start = it->starts[k];
            // A destroyed target silences only its own track; the others go on and the sequence
            // still completes.
            if (t.finished || t.desc.target->destroyed() || elapsed < start - kTimeEpsilon) continue;
            // If a long frame passes several starts at once, tracks are evaluated in start order,
            // so a later one begins from the value an earlier one just finished with.
            if (t.evaluate(std::min(elapsed - start, t.activeLength())) && t.desc.options.onComplete)
                t.desc.options.onComplete();
        }
        // An empty sequence has length 0 and so completes at its first advance.
        if (elapsed >= it->length - kTimeEpsilon) {
            it->finished = true;
            if (it->sequenceDone) it->sequenceDone();
        }
    }
    // Removal waits until the pass is over, so the indices used above stay valid.
    std::erase_if(items, [](const std::unique_ptr<Item>& it) { return it->finished; });
}

void Tweens::clear() { items.clear(); }

double Tweens::nextActivityTime() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& it : items) {
        if (it->finished) continue;
        if (!it->isSequence) {
            next = std::min(next, it->createdTime + it->tracks.front().desc.options.delay);
            continue;
        }
        next = std::min(next, it->createdTime + it->length);  // its completion
        // Finished tracks no longer count: created at 10 with starts 0 and 2 and length 3, the
        // sequence gives 12 once its first track is done.
        for (std::size_t k = 0; k < it->tracks.size(); ++k)
            if (!it->tracks[k].finished) next = std::min(next, it->createdTime + it->starts[k]);
    }
    // A begun tween writes in every frame: its begin lies in the past, which callers read as now.
    return next;
}

}  // namespace platform
