// The engine's timing rules, checked to the frame at 60 Hz: delayed calls, start-ups, tweens,
// sequences and routines.
#include <algorithm>
#include <cmath>
#include <set>

#include "RuntimeFixture.h"

namespace enginetest {
namespace {

const char* kTwoProbes = R"({"scene": "Test", "objects": [
  {"name": "A", "size": [100, 100], "behaviours": [{"class": "Probe"}]},
  {"name": "B", "active": false, "behaviours": [{"class": "Probe"}]},
  {"name": "Thing", "position": [10, 20]}
]})";

TEST(DelayedCalls, ZeroDelayFromATapOrACallFiresNextFrame) {
    World w;
    w.load(R"({"scene": "Test", "objects": [
      {"name": "A", "size": [100, 100], "button": {"onClick": ["Probe.Mark"]},
       "behaviours": [{"class": "Probe"}]}]})");
    Probe& a = w.probe("A");
    w.frame();
    // The tapped handler schedules a zero-delay call, which schedules another from inside the
    // delayed-call phase: each fires in the frame after the one that scheduled it.
    a.markHook = [](Probe& p) {
        if (p.value++ < 2) p.invoke("Mark", 0);
    };
    w.runtime->tap({0, 0});
    const auto tapFrame = w.frameNo() + 1;
    w.frames(5);
    const std::vector<std::string> expected = {"A.start@0", "A.Mark@" + std::to_string(tapFrame),
                                               "A.Mark@" + std::to_string(tapFrame + 1),
                                               "A.Mark@" + std::to_string(tapFrame + 2)};
    EXPECT_EQ(w.journal, expected);
}

TEST(DelayedCalls, OrderAndDueTimes) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, float>> calls;  // scheduled in frame F, in this order
        std::vector<std::string> expected;                 // "op@frame offset"
    };
    const Case cases[] = {
        {"0.18 s lands on frame 11", {{"Mark", 0.18f}}, {"Mark@11"}},
        {"1 s lands on frame 60", {{"Mark", 1.0f}}, {"Mark@60"}},
        {"equal due: scheduling order", {{"Other", 0.5f}, {"Mark", 0.5f}}, {"Other@30", "Mark@30"}},
        {"earlier due first though scheduled later", {{"Other", 0.5f}, {"Mark", 0.2f}}, {"Mark@12", "Other@30"}},
        {"negative delay counts as 0", {{"Mark", -3.f}}, {"Mark@1"}},
        {"same name twice, both fire", {{"Mark", 0.1f}, {"Mark", 0.1f}}, {"Mark@6", "Mark@6"}},
    };
    for (const Case& c : cases) {
        World w;
        w.load(kTwoProbes);
        w.frame();
        w.journal.clear();
        const auto f = w.frameNo();
        for (auto& [op, s] : c.calls) w.probe("A").invoke(op, s);
        w.frames(70);
        std::vector<std::string> got;
        for (const auto& j : w.journal) {
            const auto at = j.find('@');
            got.push_back(j.substr(2, at - 2) + "@" + std::to_string(std::stoll(j.substr(at + 1)) - f));
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(DelayedCalls, OneLongFrameFiresEveryOverdueCallInDueOrder) {
    World w;
    w.runtime->setFixedStep(1.0);
    w.load(kTwoProbes);
    w.frame();
    w.journal.clear();
    Probe& a = w.probe("A");
    std::vector<double> due;
    a.markHook = [&](Probe& p) { due.push_back(p.value++); };
    a.invoke("Mark", 0.9f);
    a.invoke("Other", 0.5f);
    a.invoke("Mark", 0.2f);
    w.frame();
    EXPECT_EQ(w.journal, (std::vector<std::string>{"A.Mark@1", "A.Other@1", "A.Mark@1"}));
}

TEST(DelayedCalls, ThousandsDueInOneFrameFireInDueThenSchedulingOrder) {
    World w;
    w.runtime->setFixedStep(1.0);
    w.load(kTwoProbes);
    w.frame();
    w.journal.clear();
    Probe& a = w.probe("A");
    // Due times from a handful of values, so most calls tie with many others; Mark and Other in an
    // uneven pattern, so a tie broken the wrong way changes the journal.
    struct Scheduled {
        float delay;
        std::size_t order;
        const char* op;
    };
    std::vector<Scheduled> scheduled;
    for (std::size_t i = 0; i < 3000; ++i) {
        const float delay = static_cast<float>((i * 7919) % 5) * 0.2f;
        const char* op = (i * 31) % 7 < 3 ? "Mark" : "Other";
        scheduled.push_back({delay, i, op});
        a.invoke(op, delay);
    }
    // A call made while the batch fires waits for the next frame, however due it is.
    int marks = 0;
    a.markHook = [&](Probe& p) {
        if (marks++ == 0) p.invoke("Other", 0);
    };
    w.frame();
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const Scheduled& x, const Scheduled& y) { return x.delay < y.delay; });
    std::vector<std::string> expected;
    for (const Scheduled& c : scheduled) expected.push_back(std::string("A.") + c.op + "@1");
    EXPECT_EQ(w.journal, expected);
    w.journal.clear();
    w.frame();
    EXPECT_EQ(w.journal, (std::vector<std::string>{"A.Other@2"}));
}

TEST(DelayedCalls, VariableStepsAreCappedAtAThirdOfASecond) {
    World w;
    w.runtime->setFixedStep(0);
    w.load(kTwoProbes);
    w.runtime->step(1.0 / 60);
    w.probe("A").invoke("Mark", 0.5f);
    w.runtime->step(5.0);  // a long hitch advances timers by a third of a second only
    EXPECT_NEAR(w.runtime->clock().time, 1.0 / 3, 1e-9);  // frame 0 is at T = 0
    EXPECT_EQ(w.journal.size(), 1u);
    w.runtime->step(5.0);
    EXPECT_EQ(w.journal.back(), "A.Mark@2");
}

TEST(StartUp, ShownObjectsStartInTheFrameTheyAreShown) {
    World w;
    w.load(kTwoProbes);
    Probe& a = w.probe("A");
    Probe& b = w.probe("B");
    int bUpdates = 0;
    std::int64_t firstUpdate = -1;
    b.updateHook = [&](Probe& p) {
        if (bUpdates++ == 0) firstUpdate = p.runtime().clock().frame;
    };
    int aUpdates = 0;
    a.updateHook = [&](Probe& p) {
        if (aUpdates++ == 2) p.runtime().find("B")->setActive(true);  // shown during the per-frame phase
    };
    w.frames(5);
    // A starts in frame 0 and steps in frame 0; B is shown in frame 2's per-frame phase, starts at
    // the end of frame 2 and steps first in frame 3.
    EXPECT_EQ(w.journal[0], "A.start@0");
    EXPECT_EQ(w.journal[1], "B.start@2");
    EXPECT_EQ(firstUpdate, 3);
    // Hiding and showing again never runs the start-up a second time.
    w.object("B").setActive(false);
    w.frame();
    w.object("B").setActive(true);
    w.frames(2);
    EXPECT_EQ(std::count_if(w.journal.begin(), w.journal.end(),
                            [](const std::string& s) { return s.rfind("B.start", 0) == 0; }),
              1);
}

TEST(StartUp, ObjectShownInsideAHiddenParentWaitsForTheParent) {
    World w;
    w.load(R"({"scene": "Test", "objects": [
      {"name": "Parent", "active": false, "children": [
        {"name": "Child", "active": false, "behaviours": [{"class": "Probe"}]}]}]})");
    w.frame();
    w.object("Child").setActive(true);
    w.frames(2);
    EXPECT_TRUE(w.journal.empty());
    w.object("Parent").setActive(true);
    w.frame();
    ASSERT_EQ(w.journal.size(), 1u);
    EXPECT_EQ(w.journal[0], "Child.start@" + std::to_string(w.frameNo()));
}

// --- tweens ----------------------------------------------------------------------------------

struct Sample {
    double t;      // seconds after the tween was created
    double value;  // expected value
};

// Creates a tween in frame F via make(), then checks read() at each sample's frame.
void checkTimeline(const std::function<void(World&, SceneObject&)>& make,
                   const std::function<double(SceneObject&)>& read, const std::vector<Sample>& samples,
                   double tolerance = 1e-3) {
    World w;
    w.load(kTwoProbes);
    w.frame();
    SceneObject& o = w.object("Thing");
    const double t0 = w.runtime->clock().time;
    make(w, o);
    for (const Sample& s : samples) {
        w.until(t0 + s.t);
        EXPECT_NEAR(read(o), s.value, tolerance) << "at t = " << s.t;
    }
}

TEST(Tweens, EasingValues) {
    struct Case {
        Ease ease;
        double p, u;
    };
    const Case cases[] = {
        {Ease::InOutQuad, 0.1, 0.02},      {Ease::InOutQuad, 0.2, 0.08},      {Ease::InOutQuad, 0.8, 0.92},
        {Ease::OutBounce, 0.25, 0.47265625}, {Ease::OutBounce, 0.5, 0.765625}, {Ease::OutBounce, 0.75, 0.97265625},
        {Ease::OutBounce, 1.0, 1.0},       {Ease::Default, 0.25, 0.4375},      {Ease::Default, 0.5, 0.75},
        {Ease::Linear, 0.3, 0.3},
    };
    for (const Case& c : cases) EXPECT_NEAR(ease(c.ease, c.p), c.u, 1e-9) << static_cast<int>(c.ease) << " " << c.p;
}

TEST(Tweens, RelativeMoveBeginsAfterItsDelay) {
    // Kite step: move Y by 20 over 1 s, linear, delay 0.8; something else moves the object meanwhile.
    World w;
    w.load(kTwoProbes);
    w.frame();
    SceneObject& o = w.object("Thing");
    const double t0 = w.runtime->clock().time;
    w.runtime->tweens().moveYBy(o, 20, 1.0f, {.delay = 0.8f, .ease = Ease::Linear});
    w.until(t0 + 0.5);
    o.position.y = 100;  // captured at begin, not at creation
    w.until(t0 + 0.8);
    EXPECT_NEAR(o.position.y, 100, 1e-4);
    w.until(t0 + 1.3);
    EXPECT_NEAR(o.position.y, 110, 1e-3);
    w.until(t0 + 1.8);
    EXPECT_NEAR(o.position.y, 120, 1e-4);
    EXPECT_NEAR(o.position.x, 10, 1e-6);  // the other axis is neither read nor written
}

TEST(Tweens, DieStripSteps) {
    World w;
    w.load(kTwoProbes);
    w.frame();
    SceneObject& strip = w.object("Thing");
    strip.position.x = 135;
    const double t0 = w.runtime->clock().time;
    const double passes[] = {99.4, 63.8, 28.2, -7.4, -43, 135};
    for (int tap = 0; tap < 6; ++tap) {
        w.until(t0 + 0.25 * tap);
        const float step = tap < 5 ? -35.6f : 178.f;  // the sixth face wraps back to the first
        w.runtime->tweens().moveXBy(strip, step, 0.2f, {.ease = Ease::Linear});
        w.until(t0 + 0.25 * tap + 0.1);
        if (tap == 0) {
            EXPECT_NEAR(strip.position.x, 117.2, 1e-3);
        }
        w.until(t0 + 0.25 * tap + 0.2);
        EXPECT_NEAR(strip.position.x, passes[tap], 1e-3) << "tap " << tap;
    }
}

TEST(Tweens, OverlappingTurnsAddUpAndEndAtRest) {
    // The bell strike: striker +7 then -7 from 0.4 s; the bell +10 from 0.4 s, then back.
    World w;
    w.load(R"({"scene": "Test", "objects": [{"name": "Striker"}, {"name": "Bell"}]})");
    w.frame();
    SceneObject& striker = w.object("Striker");
    SceneObject& bell = w.object("Bell");
    const double t0 = w.runtime->clock().time;
    auto strike = [&] {
        auto& tw = w.runtime->tweens();
        tw.turnBy(striker, 7, 0.5f, {.ease = Ease::InOutQuad});
        tw.turnBy(striker, -7, 0.5f, {.delay = 0.4f, .ease = Ease::InOutQuad});
        tw.turnBy(bell, 10, 0.5f, {.delay = 0.4f, .ease = Ease::InOutQuad, .onComplete = [&] {
                                       w.runtime->tweens().turnBy(bell, -10, 0.5f, {.ease = Ease::InOutQuad});
                                   }});
    };
    strike();
    const Sample strikerSamples[] = {{0.4, 6.44}, {0.45, 6.72}, {0.5, 6.44}, {0.9, 0.0}};
    const Sample bellSamples[] = {{0.45, 0.2}, {0.5, 0.8}, {0.9, 10}, {1.4, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        w.until(t0 + strikerSamples[i].t);
        EXPECT_NEAR(striker.rotation, strikerSamples[i].value, 1e-3) << strikerSamples[i].t;
    }
    w.until(t0 + 0.9);
    EXPECT_NEAR(striker.rotation, 0, 1e-6);
    w.frames(1);
    World w2;  // bell samples, on a fresh run
    w2.load(R"({"scene": "Test", "objects": [{"name": "Bell"}]})");
    w2.frame();
    SceneObject& bell2 = w2.object("Bell");
    const double t1 = w2.runtime->clock().time;
    w2.runtime->tweens().turnBy(bell2, 10, 0.5f, {.delay = 0.4f, .ease = Ease::InOutQuad, .onComplete = [&] {
                                                     w2.runtime->tweens().turnBy(bell2, -10, 0.5f, {.ease = Ease::InOutQuad});
                                                 }});
    for (const Sample& s : bellSamples) {
        w2.until(t1 + s.t);
        EXPECT_NEAR(bell2.rotation, s.value, 1e-3) << s.t;
    }
    // Ten strikes in a row leave the striker at rest.
    for (int i = 0; i < 10; ++i) {
        strike();
        w.frames(9);
    }
    w.frames(90);
    EXPECT_NEAR(striker.rotation, 0, 1e-6);
}

TEST(Tweens, CountedBackAndForthCompletesOnceAtTheEnd) {
    // The plaque: -20 over 0.2 s, in-out quad, two legs.
    World w;
    w.load(kTwoProbes);
    w.frame();
    SceneObject& o = w.object("Thing");
    const double t0 = w.runtime->clock().time;
    std::vector<double> completions;
    w.runtime->tweens().turnBy(o, -20, 0.2f,
                               {.ease = Ease::InOutQuad, .loops = 2, .loopType = LoopType::BackAndForth,
                                .onComplete = [&] { completions.push_back(w.runtime->clock().time - t0); }});
    const Sample samples[] = {{0.1, -10}, {0.2, -20}, {0.3, -10}, {0.4, 0}};
    for (const Sample& s : samples) {
        w.until(t0 + s.t);
        EXPECT_NEAR(o.rotation, s.value, 1e-3) << s.t;
    }
    w.frames(30);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_NEAR(completions[0], 0.4, 1e-9);
}

TEST(Tweens, EndlessSwayMirrorsItsBackwardLegs) {
    checkTimeline(
        [](World& w, SceneObject& o) {
            w.runtime->tweens().turnBy(o, -10, 1.0f, {.loops = -1, .loopType = LoopType::BackAndForth});
        },
        [](SceneObject& o) { return o.rotation; },
        {{0.5, -7.5}, {1.0, -10}, {1.5, -7.5}, {2.0, 0}, {3.0, -10}});
}

TEST(Tweens, EndlessRestartJumpsBackToTheFirstStart) {
    checkTimeline(
        [](World& w, SceneObject& o) {
            o.position.x = 222;
            w.runtime->tweens().moveXTo(o, -278, 8.0f, {.ease = Ease::Linear, .loops = -1});
        },
        [](SceneObject& o) { return o.position.x; }, {{4.0, -28}, {8.0, 222}, {12.0, -28}});
}

TEST(Tweens, FadeKeepsColourAndStartsFromTheCurrentAlpha) {
    World w;
    w.load(R"({"scene": "Test", "objects": [{"name": "Fade", "image": {"color": [0.2, 0.4, 0.6, 0.7]}}]})");
    w.frame();
    SceneObject& f = w.object("Fade");
    const double t0 = w.runtime->clock().time;
    w.runtime->tweens().fadeTo(f, 0, 1.5f);
    w.until(t0 + 0.75);
    f.image->color.r = 1;  // something else recolours meanwhile
    EXPECT_NEAR(f.image->color.a, 0.7 * 0.25, 1e-4);
    w.until(t0 + 1.5);
    EXPECT_FLOAT_EQ(f.image->color.a, 0);
    EXPECT_FLOAT_EQ(f.image->color.r, 1);
    EXPECT_FLOAT_EQ(f.image->color.b, 0.6f);
}

// An object with words and no picture fades its words; one with both fades only its picture.
TEST(Tweens, FadeOfAnObjectWithoutPictureFadesItsText) {
    World w;
    w.load(R"({"scene": "Test", "objects": [
        {"name": "Words", "text": {"text": "a", "color": [1, 1, 1, 0]}},
        {"name": "Both", "image": {"color": [1, 1, 1, 1]}, "text": {"text": "b", "color": [1, 1, 1, 1]}}]})");
    w.frame();
    SceneObject& words = w.object("Words");
    SceneObject& both = w.object("Both");
    const double t0 = w.runtime->clock().time;
    w.runtime->tweens().fadeTo(words, 0.8f, 1, {.ease = Ease::Linear});
    w.runtime->tweens().fadeTo(both, 0, 1, {.ease = Ease::Linear});
    w.until(t0 + 0.5);
    EXPECT_NEAR(words.text->color.a, 0.4, 1e-4);
    w.until(t0 + 1);
    EXPECT_FLOAT_EQ(words.text->color.a, 0.8f);
    EXPECT_FLOAT_EQ(both.image->color.a, 0);
    EXPECT_FLOAT_EQ(both.text->color.a, 1);
}

TEST(Tweens, ZeroDurationCostsExactlyOneFrame) {
    World w;
    w.load(kTwoProbes);
    w.frame();
    SceneObject& o = w.object("Thing");
    std::int64_t doneAt = -1;
    const auto f = w.frameNo();
    w.runtime->tweens().moveTo(o, {-110, 300}, 0, {.onComplete = [&] { doneAt = w.frameNo(); }});
    EXPECT_EQ(o.position.x, 10);  // not in its creation frame
    w.frame();
    EXPECT_EQ(doneAt, f + 1);
    EXPECT_EQ(o.position.x, -110);
    // With a delay: the first frame at or after creation + delay.
    std::int64_t delayedAt = -1;
    const auto g = w.frameNo();
    w.runtime->tweens().moveTo(o, {0, 0}, 0, {.delay = 0.5f, .onComplete = [&] { delayedAt = w.frameNo(); }});
    w.frames(40);
    EXPECT_EQ(delayedAt, g + 30);
}

TEST(Tweens, ChainedZeroDurationStepsEachAddAFrame) {
    // A callback that starts the next zero-length step: three steps cost three frames.
    World w;
    w.load(kTwoProbes);
    w.frame();
    SceneObject& o = w.object("Thing");
    int steps = 0;
    std::function<void()> next = [&] {
        if (++steps < 3) w.runtime->tweens().moveXBy(o, 1, 0, {.onComplete = next});
    };
    const auto f = w.frameNo();
    w.runtime->tweens().moveXBy(o, 1, 0, {.onComplete = next});
    while (steps < 3) w.frame();
    EXPECT_EQ(w.frameNo(), f + 3);
    EXPECT_NEAR(o.position.x, 13, 1e-6);
}

TEST(Sequences, JoinStartsWithTheAppendedTweenAfterItsDelay) {
    // The second-half pick-up: fly to the origin from 2 s to 3 s while spinning 1800 degrees.
    World w;
    w.load(kTwoProbes);
    w.frame();
    SceneObject& o = w.object("Thing");
    o.position = {80, -60, 0};
    const double t0 = w.runtime->clock().time;
    int got = 0;
    double seqDoneAt = -1;
    Sequence s;
    s.append(TweenDesc::moveTo(o, {0, 0}, 1.0f, {.delay = 2.0f, .ease = Ease::Linear, .onComplete = [&] { ++got; }}))
        .join(TweenDesc::turnBy(o, 1800, 1.0f, {.ease = Ease::Linear}))
        .onComplete([&] { seqDoneAt = w.runtime->clock().time - t0; });
    w.runtime->tweens().start(std::move(s));
    w.until(t0 + 1.0);
    EXPECT_NEAR(o.rotation, 0, 1e-9);
    w.until(t0 + 2.0);
    EXPECT_NEAR(o.position.x, 80, 1e-4);
    w.until(t0 + 2.5);
    EXPECT_NEAR(o.position.x, 40, 1e-3);
    EXPECT_NEAR(o.position.y, -30, 1e-3);
    EXPECT_NEAR(o.rotation, 900, 1e-3);
    EXPECT_EQ(got, 0);
    w.until(t0 + 3.0);
    EXPECT_EQ(got, 1);
    EXPECT_NEAR(o.rotation, 1800, 1e-6);
    EXPECT_NEAR(seqDoneAt, 3.0, 1e-9);
    w.frames(60);
    EXPECT_EQ(got, 1);
}

TEST(Sequences, EachAppendStartsWhenEverythingBeforeItHasEnded) {
    // Two appends: the second moves only once the first is over, and its own delay counts from there.
    struct Case {
        const char* what;
        float secondDelay;
        std::vector<std::pair<double, float>> xAt;  // seconds after the start, x
        double doneAt;
    };
    const Case cases[] = {
        {"back to back", 0, {{0.5, 5}, {1.0, 10}, {1.5, 20}, {2.0, 30}, {2.5, 30}}, 2.0},
        {"the second after its delay", 0.5f, {{1.0, 10}, {1.5, 10}, {2.0, 20}, {2.5, 30}}, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.load(kTwoProbes);
        w.frame();
        SceneObject& o = w.object("Thing");
        o.position = {0, 0, 0};
        const double t0 = w.runtime->clock().time;
        double doneAt = -1;
        Sequence s;
        s.append(TweenDesc::moveXBy(o, 10, 1.0f, {.ease = Ease::Linear}))
            .append(TweenDesc::moveXBy(o, 20, 1.0f, {.delay = c.secondDelay, .ease = Ease::Linear}))
            .onComplete([&] { doneAt = w.runtime->clock().time - t0; });
        w.runtime->tweens().start(std::move(s));
        for (const auto& [at, x] : c.xAt) {
            w.until(t0 + at);
            EXPECT_NEAR(o.position.x, x, 1e-3) << "at " << at << " s";
        }
        EXPECT_NEAR(doneAt, c.doneAt, 1e-9);
    }
}

TEST(Tweens, ATweenStartedDuringAFrameFirstMovesInTheNextOne) {
    // Started by a tap handler (input phase) or by a per-frame step (before the tween phase), a tween
    // stands still for the rest of its frame; the first step comes a frame later, by one frame's time.
    for (const bool fromTap : {true, false}) {
        SCOPED_TRACE(fromTap ? "a tap handler" : "a per-frame step");
        World w;
        w.load(kTwoProbes);
        w.frame();
        SceneObject& o = w.object("Thing");
        bool started = false;
        int instantDone = 0;
        auto startIt = [&](Probe&) {
            if (started) return;
            started = true;
            w.runtime->tweens().moveXBy(o, 60, 1.0f, {.ease = Ease::Linear});
            // Even a tween of no duration waits for the next frame: it costs exactly one frame.
            w.runtime->tweens().moveYTo(o, 90, 0.0f, {.onComplete = [&] { ++instantDone; }});
        };
        if (fromTap) {
            w.probe("A").markHook = startIt;
            w.object("A").button = Button{};
            w.object("A").button->onClick.push_back(
                {"Probe.Mark", &w.probe("A"), w.probe("A").classInfo().op("Mark"), 0});
            w.runtime->tap({0, 0});
        } else {
            w.probe("A").updateHook = startIt;
        }
        w.frame();
        ASSERT_TRUE(started);
        EXPECT_NEAR(o.position.x, 10, 1e-9) << "moved in the frame it was started in";
        EXPECT_NEAR(o.position.y, 20, 1e-9) << "the instant one moved in the frame it was started in";
        EXPECT_EQ(instantDone, 0);
        w.frame();
        EXPECT_NEAR(o.position.x, 11, 1e-6);
        EXPECT_NEAR(o.position.y, 90, 1e-9);
        EXPECT_EQ(instantDone, 1);
    }
}

TEST(Tweens, DestroyedTargetIsDroppedWithoutCallback) {
    World w;
    w.load(kTwoProbes);
    w.frame();
    bool called = false;
    w.runtime->tweens().moveXBy(w.object("Thing"), 5, 0.2f, {.onComplete = [&] { called = true; }});
    w.runtime->destroy(w.object("Thing"));
    w.frames(30);
    EXPECT_FALSE(called);
    EXPECT_EQ(w.runtime->tweens().count(), 0u);
}

// --- routines --------------------------------------------------------------------------------

// A music fade as the game steps it: float32 state, first step at start, final value one frame later.
struct VolumeFade : Routine {
    float* volume;
    float initial, target, duration, elapsed = 0;
    int steps = 0;
    std::int64_t endedAt = -1;
    VolumeFade(float* v, float to, float d) : volume(v), initial(*v), target(to), duration(d) {}
    bool stepOnce(const FrameClock& c) {
        elapsed += static_cast<float>(c.dt);
        *volume = initial + (target - initial) * std::clamp(elapsed / duration, 0.f, 1.f);
        ++steps;
        return true;
    }
    bool started = false;
    bool step(const FrameClock& c) override {
        if (!started) {
            started = true;
            return stepOnce(c);
        }
        if (elapsed < duration) return stepOnce(c);
        *volume = target;
        endedAt = c.frame;
        return false;
    }
};

TEST(Routines, FirstStepAtStartThenOncePerLaterFrame) {
    World w;
    w.load(kTwoProbes);
    w.frame();
    float volume = 0.5f;
    auto fade = std::make_unique<VolumeFade>(&volume, 0.f, 2.f);
    VolumeFade* f = fade.get();
    const auto start = w.frameNo();
    w.runtime->startRoutine(w.probe("A"), std::move(fade));
    EXPECT_NEAR(volume, 0.49583, 1e-4);
    w.frames(59);
    EXPECT_NEAR(volume, 0.25, 1e-4);
    w.frames(61);
    EXPECT_NEAR(volume, 0.0, 1e-6);
    EXPECT_EQ(f->steps, 121);
    w.frame();
    EXPECT_EQ(w.runtime->runningRoutines(), 0u);
    EXPECT_EQ(w.frameNo(), start + 121);

    // A step longer than the fade: clamped target at once, final value the next frame.
    World v;
    v.runtime->setFixedStep(3.0);
    v.load(kTwoProbes);
    v.runtime->step(3.0);
    float vol2 = 0.5f;
    int steps2 = 0;  // the runtime destroys a finished routine, so count outside it
    v.runtime->startRoutine(v.probe("A"), makeRoutine([fade = std::make_shared<VolumeFade>(&vol2, 0.f, 2.f),
                                                      &steps2](const FrameClock& c) {
                                const bool more = fade->step(c);
                                steps2 = fade->steps;
                                return more;
                            }));
    EXPECT_EQ(vol2, 0.f);
    v.runtime->step(3.0);
    EXPECT_EQ(steps2, 1);
    EXPECT_EQ(v.runtime->runningRoutines(), 0u);
}

TEST(SceneLoad, DropsTimersOfTheOldSceneAndKeepsKeptObjects) {
    World w;
    w.scenes["Next"] = R"({"scene": "Next", "objects": [{"name": "N", "behaviours": [{"class": "Probe"}]}]})";
    w.load(R"({"scene": "Test", "objects": [
      {"name": "Banner", "keep": true, "behaviours": [{"class": "Probe"}]},
      {"name": "A", "behaviours": [{"class": "Probe"}]}]})");
    w.frame();
    w.probe("A").invoke("Mark", 0.5f);
    w.runtime->tweens().moveXBy(w.object("A"), 5, 1.f);
    int bannerUpdates = 0;
    w.probe("Banner").updateHook = [&](Probe&) { ++bannerUpdates; };
    w.runtime->requestScene("Next");
    w.frame();  // the load applies at the end of this frame
    EXPECT_EQ(w.runtime->sceneName(), "Next");
    EXPECT_EQ(w.runtime->pendingCalls(), 0u);
    EXPECT_EQ(w.runtime->tweens().count(), 0u);
    w.probe("N").journal = &w.journal;
    w.frame();
    EXPECT_EQ(w.frameNo(), 0);  // frame 0 of the new scene
    EXPECT_NE(w.runtime->find("Banner"), nullptr);
    EXPECT_EQ(w.runtime->find("A"), nullptr);
    EXPECT_EQ(bannerUpdates, 2);
    EXPECT_EQ(std::count(w.journal.begin(), w.journal.end(), "Banner.start@0"), 1);  // started once only
}

// What tools key their caches of a scene on: a load of the same scene again, and a load in another
// runtime, never repeat a serial (the objects of a new load may well sit at the old addresses, and
// the frame count starts again); a load that is refused keeps the running scene's.
TEST(SceneLoad, EveryLoadHasASerialNoOtherLoadHad) {
    const std::string scene = R"({"scene": "Test", "objects": [{"name": "A", "behaviours": [{"class": "Probe"}]}]})";
    std::set<std::uint64_t> seen;
    for (int run = 0; run < 2; ++run) {
        World w;
        w.scenes["Broken"] = R"({"scene": "Broken", "objects": [{"name": "A", "behaviours": [{"class": "Nope"}]}]})";
        for (int load = 0; load < 3; ++load) {
            w.load(scene);
            EXPECT_TRUE(seen.insert(w.runtime->sceneSerial()).second) << "run " << run << ", load " << load;
            w.frame();
        }
        const std::uint64_t running = w.runtime->sceneSerial();
        EXPECT_FALSE(w.runtime->loadScene("Broken"));
        EXPECT_EQ(w.runtime->sceneSerial(), running);
    }
}

}  // namespace
}  // namespace enginetest
