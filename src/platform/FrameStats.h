#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The frame loop's figures, one line a second:
//   stats frames=N drawn=N p50_ms=X p99_ms=X views=N slowest_view_ms=X rss_mb=X
// frames run and frames drawn in that second, the median and 99th percentile of the time a frame
// took to run and draw (presenting it, which waits for the display, and waiting for the next frame
// not counted), the view changes the game marked and
// the slowest frame that showed one, and the process's resident memory. Made only when asked for.
class FrameStats {
  public:
    explicit FrameStats(std::FILE* to) : out(to) { times.reserve(1024); }

    // One frame run, taking `seconds` of work; drawn or not; showing a new view or not.
    void frame(double seconds, bool drawn, bool viewChange);
    // Writes the line when a second has passed since the last one (or since the first call).
    void tick(double nowSeconds);
    // The line for the figures gathered so far, and they start again.
    std::string takeLine();

    // Resident memory of this process in megabytes (0 where it cannot be read).
    static double residentMegabytes();

  private:
    std::FILE* out;
    double lineStarted = -1;
    std::int64_t run = 0, drawn = 0, views = 0;
    double slowestView = 0;
    std::vector<double> times;
};

}  // namespace platform
