#pragma once
// Game time in whole frames of 1/60 s, however the display's frames fall, so that a play is the same
// sequence of frames wherever it runs and can be replayed exactly: the loops ask how many frames
// are due and run each with the fixed step.
namespace platform {

class FrameStepper {
  public:
    static constexpr double kStep = 1.0 / 60;
    // A stall (a window dragged, a tab in the background) is not caught up beyond a third of a second.
    static constexpr int kMostAtOnce = 20;

    // speed: game seconds per real second (a replay watched faster).
    explicit FrameStepper(double speed = 1) : speed(speed) {}

    // The frames due at `nowSeconds` of a monotonic clock: one at the first call, then one for every
    // step of real time x speed that has passed, at most kMostAtOnce.
    int due(double nowSeconds) {
        if (!begun) {
            begun = true;
            last = nowSeconds;
            return 1;
        }
        owed += (nowSeconds - last) * speed;
        last = nowSeconds;
        int n = static_cast<int>(owed / kStep + 1e-9);
        if (n > kMostAtOnce) {
            owed = 0;
            return kMostAtOnce;
        }
        owed -= n * kStep;
        return n;
    }

  private:
    double speed;
    bool begun = false;
    double last = 0;
    double owed = 0;  // real time x speed not yet run as frames
};

}  // namespace platform
