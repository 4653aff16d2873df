// What lets a frame loop rest: when the runtime next does something by itself, and whether a frame
// looks different from the last one drawn.
#include <cmath>
#include <limits>

#include "RuntimeFixture.h"
#include "platform/FrameDrawing.h"
#include "platform/FrameStats.h"

namespace enginetest {
namespace {

// Runs tables of small changes against this scene, each in a fresh World that has already run one
// frame. The first table compares nextActivityTime with the wait the change should cause, infinity
// meaning none. The second takes frameDigest before and after a change and expects it to differ
// just when the picture does. The last test feeds FrameStats made-up frame times and compares the
// line it returns.
const char* kScene = R"({"scene": "Test", "objects": [
  {"name": "A", "size": [100, 100], "image": {"color": "#ff0000ff"}, "behaviours": [{"class": "Probe"}]},
  {"name": "Hidden", "active": false, "size": [10, 10], "image": {"color": "#00ff00ff"},
   "behaviours": [{"class": "Probe"}]},
  {"name": "Label", "position": [0, -200], "size": [200, 40], "text": {"text": "abc"}}]})";

TEST(Idle, NextActivityTimeSaysWhenAFrameWillDoSomething) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(World&)> arrange;
        double fromNow;  // seconds after the current frame's time
    };
    const Case cases[] = {
        {"nothing scheduled", [](World&) {}, kNever},
        {"a delayed call", [](World& w) { w.probe("A").invoke("Mark", 1.5f); }, 1.5},
        {"the earlier of two calls",
         [](World& w) {
             // Queued with the later call first: an answer taken from the first entry would be 2,
             // not 0.5.
             w.probe("A").invoke("Mark", 2.f);
             w.probe("A").invoke("Other", 0.5f);
         },
         0.5},
        {"a tween waiting out its delay",
         [](World& w) { w.runtime->tweens().moveXTo(w.object("A"), 50, 1.f, {.delay = 0.75f}); }, 0.75},
        {"a running tween",
         [](World& w) {
             w.runtime->tweens().moveXTo(w.object("A"), 50, 1.f);
             w.frames(3);
         },
         0},
        {"a sequence between its tweens",
         [](World& w) {
             // Twelve frames at 60 a second make 0.2 s, past the first tween's 0.1 s but inside
             // the second's 1 s delay, so 1.1 - 0.2 = 0.9 s remain.
             platform::Sequence s;
             s.append(platform::TweenDesc::moveXTo(w.object("A"), 50, 0.1f));
             s.append(platform::TweenDesc::moveXTo(w.object("A"), 0, 0.1f, {.delay = 1.f}));
             w.runtime->tweens().start(std::move(s));
             w.frames(12);  // the first is done, the second begins at 1.1 s
         },
         1.1 - 12.0 / 60},
        {"an endless tween",
         [](World& w) {
             w.runtime->tweens().turnBy(w.object("A"), 10, 1.f, {.loops = -1});
             w.frame();
         },
         0},
        {"a routine",
         [](World& w) {
             w.runtime->startRoutine(w.probe("A"), makeRoutine([](const FrameClock&) { return true; }));
         },
         0},
        {"a tap waiting",
         [](World& w) {
             w.runtime->tap({0, 0});
         },
         0},
        {"a key waiting", [](World& w) { w.runtime->pressKey('A'); }, 0},
        {"an object shown, its start-up waiting", [](World& w) { w.object("Hidden").setActive(true); }, 0},
        {"an object shown and started in a frame",
         [](World& w) {
             // Here Hidden is shown during a frame, which also has to run its start-up, so nothing
             // is left waiting. In the case above it is shown between frames and its start-up is
             // still due.
             w.probe("A").updateHook = [](Probe& p) { p.find("Hidden")->setActive(true); };
             w.frame();
             w.probe("A").updateHook = nullptr;
         },
         kNever},
        {"a scene load waiting", [](World& w) { w.runtime->requestScene("Test"); }, 0},
    };
    for (const Case& c : cases) {
        World w;
        w.load(kScene);
        // Gets the scene's own start-up done; left waiting, it would count as activity due at
        // once.
        w.frame();
        c.arrange(w);
        const double next = w.runtime->nextActivityTime();
        // Infinity is compared directly, since EXPECT_NEAR works on a difference and infinity
        // minus infinity is NaN. In the other branch a time already past counts as 0, due at once.
        if (c.fromNow == kNever)
            EXPECT_EQ(next, kNever) << c.what;
        else
            EXPECT_NEAR(std::max(next - w.runtime->clock().time, 0.0), c.fromNow, 1e-6) << c.what;
    }
}

TEST(Idle, TheDigestChangesExactlyWhenTheFrameWouldLookDifferent) {
    const Letterbox box = Letterbox::fit(400, 760, 400, 760);
    struct Case {
        const char* what;
        std::function<void(World&)> change;
        bool looksDifferent;
    };
    const Case cases[] = {
        {"nothing", [](World&) {}, false},
        {"a frame that changes nothing", [](World& w) { w.frames(5); }, false},
        {"moved", [](World& w) { w.object("A").position.x += 1; }, true},
        {"turned", [](World& w) { w.object("A").rotation += 0.5; }, true},
        {"faded", [](World& w) { w.object("A").image->color.a = 0.5f; }, true},
        {"another sprite", [](World& w) { w.object("A").image->sprite = "other"; }, true},
        {"another text", [](World& w) { w.object("Label").text->text = "abd"; }, true},
        {"hidden", [](World& w) { w.object("A").setActive(false); }, true},
        {"a hidden object changed", [](World& w) { w.object("Hidden").position.x = 30; }, false},
    };
    for (const Case& c : cases) {
        World w;
        w.load(kScene);
        w.frame();
        const std::uint64_t before = frameDigest(box, *w.runtime, nullptr);
        c.change(w);
        // The cases write straight into fields such as position.x, so the runtime is told by hand.
        // The "nothing" case gets the call too, so the call alone must leave the digest as it was.
        w.runtime->objectsChanged();
        EXPECT_EQ(frameDigest(box, *w.runtime, nullptr) != before, c.looksDifferent) << c.what;
    }
    // What lies out of sight draws nothing, however it moves; a transparent image neither.
    World w;
    w.load(kScene);
    w.frame();
    // The canvas is 400 wide and A is 100, so x = 2000 and x = 2500 are both far outside it. The
    // label is hidden by its alpha of 0 alone.
    w.object("A").position.x = 2000;
    w.object("Label").text->color.a = 0;
    w.runtime->objectsChanged();
    const std::uint64_t away = frameDigest(box, *w.runtime, nullptr);
    w.object("A").position.x = 2500;
    w.object("Label").position.y = -100;
    w.runtime->objectsChanged();
    EXPECT_EQ(frameDigest(box, *w.runtime, nullptr), away);
    // A different output size is a different frame.
    EXPECT_NE(frameDigest(Letterbox::fit(800, 1520, 400, 760), *w.runtime, nullptr), away);
}

TEST(FrameStats, OneLineOfTheSecondsFigures) {
    FrameStats stats(stdout);
    // 100 frames of 1..100 ms; every tenth drawn; two of them show a new view.
    for (int i = 1; i <= 100; ++i) stats.frame(i / 1000.0, i % 10 == 0, i == 30 || i == 70);
    // The 50th of the 100 sorted times is 50 ms and the 99th is 99 ms; the two views took 30 and
    // 70 ms, so the slowest is 70.
    const std::string line = stats.takeLine();
    EXPECT_EQ(line.substr(0, line.find(" rss_mb=")),
              "stats frames=100 drawn=10 p50_ms=50.00 p99_ms=99.00 views=2 slowest_view_ms=70.00");
    EXPECT_NE(line.find(" rss_mb="), std::string::npos);
    // The figures start again with each line.
    stats.frame(0.002, false, false);
    // With a single frame both percentiles are that frame's 2 ms, and having no view gives 0.00.
    const std::string next = stats.takeLine();
    EXPECT_EQ(next.substr(0, next.find(" rss_mb=")),
              "stats frames=1 drawn=0 p50_ms=2.00 p99_ms=2.00 views=0 slowest_view_ms=0.00");
    EXPECT_GT(FrameStats::residentMegabytes(), 1.0);
}

}  // namespace
}  // namespace enginetest
