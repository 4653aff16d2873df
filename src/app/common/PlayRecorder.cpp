/*
 * Turns observed input into script lines. Taps and keys add their line to pending, after a wait
 * line for the frames that passed since the last one; write then hands pending to the sink and
 * keeps a copy in written, so text() can give the whole recording without reading the sink.
 * lastFrame ties this together: it is the runtime frame up to which the script has accounted for
 * time, and each path that adds an input or a wait must move it on.
 */
#include "app/common/PlayRecorder.h"

#include <cstdio>
#include <cstdlib>

#include "app/common/TapReport.h"

namespace app {

namespace {

// Tells whether a key can stand in the script without quotes; an empty key cannot, as it would
// vanish from its line.
bool plainWord(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c == ' ' || c == '\t' || c == '"' || c == '#' || c == '\\' || c == '\r' || c == '\n')
            return false;
    return true;
}

std::string quoted(std::string_view s) {
    if (plainWord(s)) return std::string(s);
    std::string q = "\"";
    for (char c : s) {
        if (c == '\n' || c == '\r') continue;  // a key cannot hold a line break in a script
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

}  // namespace

std::string recordedNumber(float v) {
    // The fewest digits that read back as the same float (a tap must land where it landed).
    char buffer[32];
    // Nine significant digits are enough for any finite float. 12.5 passes at six digits, as %g
    // drops trailing zeros, while 16777216 needs eight.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v) break;
    }
    return buffer;
}

PlayRecorder::PlayRecorder(platform::Runtime& rt, const platform::SaveStore::Entries& storeAtStart,
                           const platform::HouseAdNetwork& ads, const std::string& startedAt,
                           std::unique_ptr<RecordingSink> sink)
    : runtime(&rt), out(std::move(sink)) {
    // A script command takes a whole frame, so two inputs in one frame could not be replayed as
    // they happened.
    runtime->setOneInputPerFrame(true);
    runtime->addInputObserver(*this);
    line("# A play of the game recorded as it happened, started " + startedAt + ".");
    line("# Replay it with `escape-script FILE` (headless) or `escape --replay FILE` (in the window).");
    // Clearing first makes a replay start from exactly the keys listed next, whatever its store
    // held before.
    line("store clear");
    for (const auto& [key, value] : storeAtStart) line("store " + quoted(key) + " " + std::to_string(value));
    const platform::AdMode mode = ads.currentMode();
    line(std::string("ads ") +
         (mode == platform::AdMode::NoFill     ? "nofill"
          : mode == platform::AdMode::FailShow ? "failshow"
                                               : "fill") +
         (ads.autoPlaying() ? "" : " interactive"));
    write();
}

PlayRecorder::~PlayRecorder() {
    detach();
    write();
}

void PlayRecorder::detach() {
    if (!runtime) return;
    // The last wait must be taken while the runtime is still known. It stays in pending until the
    // next write.
    waitUpTo(runtime->framesRun());
    runtime->removeInputObserver(*this);
    runtime = nullptr;
}

void PlayRecorder::restarted(platform::Runtime& next) {
    detach();
    runtime = &next;
    runtime->setOneInputPerFrame(true);
    runtime->addInputObserver(*this);
    line("restart");
    // The new runtime counts its frames afresh, so the old position would make the next wait
    // wrong.
    lastFrame = 1;
}

void PlayRecorder::line(std::string text) {
    if (stopped()) return;
    pending += text;
    pending += '\n';
}

void PlayRecorder::waitUpTo(std::int64_t frame) {
    // Each command of the scripted player takes one frame, so the frames between two inputs are waited.
    if (frame > lastFrame) line("wait " + std::to_string(frame - lastFrame) + " frames");
    lastFrame = frame;
}

void PlayRecorder::tapReached(platform::Vec2 p, const platform::SceneObject* hit, bool takenByAd) {
    const std::int64_t frame = runtime->framesRun();
    // The tap's own command uses up one frame, so the wait ends one frame earlier. With lastFrame
    // 1 and a tap at frame 97 this writes "wait 95 frames", and lastFrame becomes 97.
    waitUpTo(frame - 1);
    line("tap " + recordedNumber(p.x) + " " + recordedNumber(p.y) + "  # reaches " +
         tapReach(*runtime, hit, takenByAd));
    lastFrame = frame;
}

void PlayRecorder::keyPressed(char key) {
    const std::int64_t frame = runtime->framesRun();
    waitUpTo(frame - 1);
    line(std::string("key ") + key);
    lastFrame = frame;
}

void PlayRecorder::afterFrame(double nowSeconds) {
    if (pending.empty() || !runtime) return;
    // Lines are added without a clock, so their age counts from the first afterFrame that finds
    // them.
    if (!pendingSeen) {
        pendingSeen = true;
        pendingSince = nowSeconds;
        return;
    }
    if (nowSeconds - pendingSince >= kWriteDelay) {
        // Time since the last input is added only when lines are due; an idle game has nothing
        // pending and writes nothing.
        waitUpTo(runtime->framesRun());
        write();
    }
}

void PlayRecorder::commit() {
    if (runtime) waitUpTo(runtime->framesRun());
    write();
}

void PlayRecorder::write() {
    pendingSeen = false;
    if (pending.empty() || stopped()) return;
    // The piece that would pass the limit is dropped whole and replaced by the closing note. From
    // then on stopped() holds, and line and write do nothing.
    if (written.size() + pending.size() > kMostBytes) {
        pending = "# The recording stops here: it reached its size limit.\n";
        full = true;
    }
    if (!out->append(pending)) failed = true;
    written += pending;
    pending.clear();
}

std::string PlayRecorder::text() const {
    return written + pending;
}

}  // namespace app
