/*
 * Gathers frame times and counts, and prints them as one line about once a second. frame() adds a
 * frame, tick() decides when a line is due, and takeLine() formats the figures and resets them, so
 * each line covers only the frames since the last.
 */
#include "platform/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace platform {

namespace {

// The time below which `fraction` of the sorted times lie (nearest rank).
double percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    // With 10 times, 0.5 gives rank 5 and index 4, while 0.99 gives ceil(9.9) = 10, the slowest.
    // The clamp keeps a fraction of 0 from reaching before the first entry.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

void FrameStats::frame(double seconds, bool wasDrawn, bool viewChange) {
    ++run;
    if (wasDrawn) ++drawn;
    times.push_back(seconds);
    if (viewChange) {
        ++views;
        slowestView = std::max(slowestView, seconds);
    }
}

void FrameStats::tick(double nowSeconds) {
    if (lineStarted < 0) lineStarted = nowSeconds;
    if (nowSeconds - lineStarted < 1.0) return;
    // Restarts from now, so a long stall yields one line, not a burst.
    lineStarted = nowSeconds;
    const std::string line = takeLine();
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

std::string FrameStats::takeLine() {
    // Sorting in place loses the frame order, which nothing below needs.
    std::sort(times.begin(), times.end());
    char line[256];
    std::snprintf(
        line, sizeof line,
        "stats frames=%lld drawn=%lld p50_ms=%.2f p99_ms=%.2f views=%lld slowest_view_ms=%.2f rss_mb=%.1f",
        static_cast<long long>(run), static_cast<long long>(drawn), percentile(times, 0.5) * 1000,
        percentile(times, 0.99) * 1000, static_cast<long long>(views), slowestView * 1000,
        residentMegabytes());
    run = drawn = views = 0;
    slowestView = 0;
    times.clear();
    return line;
}

double FrameStats::residentMegabytes() {
#if defined(__linux__)
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    // Both figures are in pages; the second is the resident part.
    if (!(statm >> size >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}

}  // namespace platform
