#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceLog.h"
#include "platform/HouseAds.h"
#include "platform/Math.h"

namespace platform {

enum class AdKind { Banner, Interstitial, Rewarded };
enum class AdEventType { Loaded, FailedToLoad, Opening, FailedToShow, Closed, EarnedReward };

struct AdEvent {
    AdEventType type;
    std::string message;  // error text for the failures (may be empty)
    double amount = 0;    // reward
    std::string rewardType;
};
using AdListener = std::function<void(const AdEvent&)>;

// The advertising service. Ads are numbered handles. Every notification is delivered from update(),
// on the frame thread. Calls on an unknown or destroyed handle do nothing; show() of an ad that is not
// loaded fails with FailedToShow for rewarded ads and does nothing for the others.
class AdService {
public:
    virtual ~AdService() = default;
    virtual int create(AdKind kind, std::string unitId) = 0;
    virtual void setListener(int ad, AdListener listener) = 0;
    virtual void load(int ad) = 0;
    virtual bool isLoaded(int ad) const = 0;
    virtual void show(int ad) = 0;
    virtual void destroy(int ad) = 0;
    virtual void update(double dt) = 0;
    // A tap while a full-screen ad covers the screen; true when the ad took it.
    virtual bool tap(Vec2 /*canvasPoint*/) { return false; }
    // True while update() has something to do: a notification on its way or a full-screen ad up.
    virtual bool busy() const { return false; }
};

enum class AdMode { Fill, NoFill, FailShow };

// Our offline network: it serves a clearly marked house advertisement, whose pictures, words and
// reward are given as creatives. In fill mode a load completes after 0.1 s; a shown full-screen ad
// opens at once and, in auto-play mode (the scripted player), earns its reward and closes by itself
// within 0.5 s; interactively it counts down and offers a close control. NoFill fails every load;
// FailShow loads but fails to show. The unit ids never reach the screen: a shown ad is logged with
// its unit id when a log is given.
class HouseAdNetwork : public AdService {
public:
    int create(AdKind kind, std::string unitId) override;
    void setListener(int ad, AdListener listener) override;
    void load(int ad) override;
    bool isLoaded(int ad) const override;
    void show(int ad) override;
    void destroy(int ad) override;
    void update(double dt) override;

    void setMode(AdMode m) { mode = m; }
    AdMode currentMode() const { return mode; }
    void setAutoPlay(bool on) { autoPlay = on; }
    void setCreatives(HouseAdCreatives c) { shownCreatives = std::move(c); }
    const HouseAdCreatives& creatives() const { return shownCreatives; }
    void setLog(DeviceLog* l) { log = l; }
    bool autoPlaying() const { return autoPlay; }

    // What the screen shows of the network.
    struct Overlay {
        AdKind kind;
        double secondsLeft;  // countdown until the close control appears
        bool closable;
    };
    std::optional<Overlay> overlay() const;
    bool bannerShown() const;
    static Rect closeButtonRect();  // canvas units, centre origin: top right corner of the canvas
    // A tap while a full-screen ad shows goes to the ad; returns true when it was consumed.
    bool tap(Vec2 canvasPoint) override;
    bool busy() const override;

    static constexpr double kLoadDelay = 0.1;
    static constexpr double kCountdown = 5.0;

private:
    struct Ad {
        AdKind kind;
        std::string unitId;
        AdListener listener;
        bool loading = false, loaded = false, showing = false, rewarded = false, destroyed = false;
        double shownFor = 0;
    };
    struct Pending {
        double due;
        int ad;
        AdEvent event;
    };
    void post(int ad, double delay, AdEvent e);
    AdEvent reward() const;
    void close(int ad);

    HouseAdCreatives shownCreatives;
    DeviceLog* log = nullptr;
    AdMode mode = AdMode::Fill;
    bool autoPlay = false;
    double now = 0;
    int nextId = 1;
    std::map<int, Ad> ads;
    std::vector<Pending> pending;
};

}  // namespace platform
