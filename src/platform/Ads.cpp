/*
 * Runs a simulated ad network on a clock that only update() moves forward. Loading, showing and
 * closing an ad set its flags and queue events with a due time; update() takes the due ones in
 * order, settles the ad's flags and then calls its listener. A listener is therefore never called
 * from inside load() or show().
 */
#include "platform/Ads.h"

#include <algorithm>

namespace platform {

int HouseAdNetwork::create(AdKind kind, std::string unitId) {
    const int id = nextId++;
    ads[id] = Ad{kind, std::move(unitId)};
    return id;
}

void HouseAdNetwork::setListener(int ad, AdListener listener) {
    if (auto it = ads.find(ad); it != ads.end()) it->second.listener = std::move(listener);
}

void HouseAdNetwork::post(int ad, double delay, AdEvent e) { pending.push_back({now + delay, ad, std::move(e)}); }

AdEvent HouseAdNetwork::reward() const {
    return {AdEventType::EarnedReward, "", shownCreatives.rewardAmount, shownCreatives.rewardType};
}

// The loading flag makes a repeated load() do nothing until the first one's result has been
// delivered.
void HouseAdNetwork::load(int ad) {
    auto it = ads.find(ad);
    if (it == ads.end() || it->second.destroyed || it->second.loading) return;
    it->second.loading = true;
    if (mode == AdMode::NoFill)
        post(ad, kLoadDelay, {AdEventType::FailedToLoad, "No fill"});
    else
        post(ad, kLoadDelay, {AdEventType::Loaded, ""});
}

bool HouseAdNetwork::isLoaded(int ad) const {
    auto it = ads.find(ad);
    return it != ads.end() && !it->second.destroyed && it->second.loaded;
}

void HouseAdNetwork::show(int ad) {
    auto it = ads.find(ad);
    if (it == ads.end() || it->second.destroyed) return;
    Ad& a = it->second;
    if (a.kind == AdKind::Banner) {
        a.showing = a.loaded;
        return;
    }
    if (!a.loaded || a.showing || mode == AdMode::FailShow) {
        if (a.kind == AdKind::Rewarded) post(ad, 0, {AdEventType::FailedToShow, ""});
        return;
    }
    a.showing = true;
    a.loaded = false;  // a full-screen ad is shown once
    a.shownFor = 0;
    post(ad, 0, {AdEventType::Opening, ""});
    if (log) log->write("house ad shown for unit " + a.unitId);
    // The reward is due before the close, so a rewarded ad's listener hears EarnedReward first;
    // the ad counts as showing until Closed is delivered.
    if (autoPlay) {
        if (a.kind == AdKind::Rewarded) post(ad, 0.3, reward());
        post(ad, 0.4, {AdEventType::Closed, ""});
    }
}

// Clears showing at once rather than on delivery, so a second call cannot queue a second Closed.
void HouseAdNetwork::close(int ad) {
    auto it = ads.find(ad);
    if (it == ads.end() || !it->second.showing) return;
    it->second.showing = false;
    post(ad, 0, {AdEventType::Closed, ""});
}

// The entry stays in the map, marked; events still queued for it are dropped when they fall due.
void HouseAdNetwork::destroy(int ad) {
    if (auto it = ads.find(ad); it != ads.end()) {
        it->second.destroyed = true;
        it->second.showing = false;
    }
}

bool HouseAdNetwork::busy() const {
    if (!pending.empty()) return true;
    for (const auto& [id, a] : ads)
        if (a.showing && a.kind != AdKind::Banner && !a.destroyed) return true;
    return false;
}

void HouseAdNetwork::update(double dt) {
    now += dt;
    // Countdowns advance before the queue is read, so a reward earned in this step can go out in
    // the same call.
    for (auto& [id, a] : ads) {
        if (!a.showing || a.kind == AdKind::Banner || autoPlay) continue;
        a.shownFor += dt;
        if (a.kind == AdKind::Rewarded && !a.rewarded && a.shownFor >= kCountdown) {
            a.rewarded = true;
            post(id, 0, reward());
        }
    }
    // Stable, so events due at the same moment keep the order in which they were posted.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& x, const Pending& y) { return x.due < y.due; });
    // The small tolerance absorbs rounding: ten steps of 0.01 can add up to just under the 0.1 a
    // load waits for.
    while (!pending.empty() && pending.front().due <= now + 1e-9) {
        // Taken out of the queue before delivery, because a listener may post new events and so
        // reallocate the vector.
        Pending p = std::move(pending.front());
        pending.erase(pending.begin());
        auto it = ads.find(p.ad);
        if (it == ads.end() || it->second.destroyed) continue;
        Ad& a = it->second;
        // Flags change before the listener runs, so a Loaded listener already sees isLoaded() true
        // and can call show().
        switch (p.event.type) {
            case AdEventType::Loaded: a.loading = false; a.loaded = true; break;
            case AdEventType::FailedToLoad: a.loading = false; break;
            case AdEventType::Closed: a.showing = false; break;
            default: break;
        }
        if (a.listener) {
            AdListener l = a.listener;  // the listener may replace itself
            l(p.event);
        }
    }
}

std::optional<HouseAdNetwork::Overlay> HouseAdNetwork::overlay() const {
    for (const auto& [id, a] : ads)
        if (a.showing && a.kind != AdKind::Banner && !a.destroyed) {
            // After 3 s on screen 2 s are left and the ad is not closable; from 5 s on it is.
            const double left = std::max(0.0, kCountdown - a.shownFor);
            return Overlay{a.kind, autoPlay ? 0.0 : left, !autoPlay && left <= 0};
        }
    return std::nullopt;
}

bool HouseAdNetwork::bannerShown() const {
    for (const auto& [id, a] : ads)
        if (a.kind == AdKind::Banner && a.loaded && !a.destroyed) return true;
    return false;
}

Rect HouseAdNetwork::closeButtonRect() { return {150, 330, 70, 70}; }

bool HouseAdNetwork::tap(Vec2 p) {
    for (auto& [id, a] : ads) {
        if (!a.showing || a.kind == AdKind::Banner || a.destroyed) continue;
        if (!autoPlay && a.shownFor >= kCountdown && closeButtonRect().contains(p)) close(id);
        return true;  // a full-screen ad takes every tap
    }
    return false;
}

}  // namespace platform
