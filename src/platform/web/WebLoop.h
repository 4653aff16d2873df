#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Ads.h"
#include "platform/DeviceLog.h"
#include "platform/FrameStepper.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/web/WebPainter.h"

namespace platform::web {

// The frame loop of the browser, driven by requestAnimationFrame: the runtime steps in whole 1/60 s
// frames as time passes (FrameStepper), the frame is drawn when it looks different from the one on
// the canvas, the store gets its commits. Touches and mouse presses on the canvas become taps,
// letters and digits key presses; the store commits when the page is hidden or left. Only one loop
// may run.
class WebLoop {
  public:
    WebLoop(WebPainter& painter, Runtime& runtime, SaveStore& store, const HouseAdNetwork* ads,
            DeviceLog& log);
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    // Starts the loop and returns; the loop object must live as long as the page.
    void start();

    // Told of every tap as it is given to the runtime, and of every frame drawn.
    std::function<void(Vec2 canvasPoint, Vec2 css)> onTap;
    std::function<void()> onFrameDrawn;

    std::int64_t framesRun() const { return frames; }
    std::int64_t framesDrawn() const { return drawn; }
    // Milliseconds of work of each frame since the last call (at most kFrameTimesKept), for the
    // benchmark; emptied by the call.
    std::vector<float> takeFrameTimes();
    static constexpr std::size_t kFrameTimesKept = 2000;

    // The event handlers (called from the browser's callbacks).
    void frame();
    void touchStart(int changed, int alreadyDown, const float* cssXY);
    void mouseDown(float cssX, float cssY, double nowMs);
    void key(char k) { runtime.pressKey(k); }
    void commit() { store.commit(); }
    // Another tab continues the game: the save is committed, this page writes nothing more and its
    // frames stop.
    void handOver();

  private:
    // Whether everything the frame draws (with these advertisements) can be drawn now.
    bool probe(const HouseAdNetwork* shownAds);
    void tapAt(Vec2 css);

    WebPainter& painter;
    Runtime& runtime;
    SaveStore& store;
    const HouseAdNetwork* ads;
    DeviceLog& log;
    double started = 0;
    FrameStepper stepper;
    double lastTouchMs = -1e9;
    std::int64_t frames = 0, drawn = 0;
    std::uint64_t onCanvas = 0;  // digest of what the canvas shows
    bool sceneLost = false;
    bool handedOver = false;
    std::vector<float> frameTimes;
};

}  // namespace platform::web
