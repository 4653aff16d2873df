// The runtime's input for recordings: one input a frame in the order given, what each tap reached as
// the observers are told, frames counted across scene loads; and whole fixed frames from real time.
#include "RuntimeFixture.h"
#include "platform/FrameStepper.h"

namespace enginetest {
namespace {

const char* kScene = R"({"scene": "Test", "objects": [
  {"name": "Logic", "behaviours": [{"class": "Probe"}]},
  {"name": "Spot", "position": [0, 100], "size": [100, 100], "button": {"onClick": [{"call": "Probe.Count", "arg": 1}]}},
  {"name": "Cover", "position": [0, -100], "size": [100, 100], "image": {"color": "#00000080", "blocksTouches": true}}
]})";

struct Seen : InputObserver {
    World* world = nullptr;
    std::vector<std::string> events;
    void tapReached(Vec2 p, const SceneObject* hit, bool takenByAd) override {
        events.push_back("tap " + std::to_string(static_cast<int>(p.y)) + " " +
                         (takenByAd ? "ad"
                          : hit     ? hit->name
                                    : "-") +
                         " @" + std::to_string(world->runtime->framesRun()));
    }
    void keyPressed(char key) override {
        events.push_back(std::string("key ") + key + " @" + std::to_string(world->runtime->framesRun()));
    }
};

TEST(RecordedInput, OneInputAFrameInTheOrderGivenEachToldWithWhatItReached) {
    World w;
    w.load(kScene);
    Seen seen;
    seen.world = &w;
    w.runtime->addInputObserver(seen);
    w.runtime->setOneInputPerFrame(true);
    w.frame();  // frame 1
    // All given between two frames, as one poll of a window's events can bring them.
    w.runtime->tap({0, 100});
    w.runtime->pressKey('Z');
    w.runtime->tap({0, -100});
    w.runtime->tap({190, 370});
    w.frames(5);
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"tap 100 Spot @2", "key Z @3", "tap -100 Cover @4", "tap 370 - @5"}));
    EXPECT_EQ(w.probe("Logic").value, 1);

    // Without it, everything given reaches the next frame, as the scripted player's tests expect.
    seen.events.clear();
    w.runtime->setOneInputPerFrame(false);
    w.runtime->tap({0, 100});
    w.runtime->tap({0, 100});
    w.frame();
    EXPECT_EQ(seen.events, (std::vector<std::string>{"tap 100 Spot @7", "tap 100 Spot @7"}));

    // Frames go on counting through a scene load; a removed observer hears nothing more.
    w.load(kScene);
    w.runtime->removeInputObserver(seen);
    w.runtime->tap({0, 100});
    w.frame();
    EXPECT_EQ(w.runtime->framesRun(), 8);
    EXPECT_EQ(seen.events.size(), 2u);
}

TEST(RecordedInput, ATapOnAFullScreenAdvertisementIsToldAsTheAdvertisements) {
    World w;
    w.load(kScene);
    Seen seen;
    seen.world = &w;
    w.runtime->addInputObserver(seen);
    const int ad = w.ads.create(AdKind::Interstitial, "unit");
    w.ads.load(ad);
    w.frames(10);
    w.ads.show(ad);
    w.runtime->tap({0, 100});
    w.frame();
    EXPECT_EQ(seen.events, (std::vector<std::string>{"tap 100 ad @11"}));
    EXPECT_EQ(w.probe("Logic").value, 0);
}

TEST(FrameStepper, WholeFramesAsRealTimePassesAtTheGivenSpeed) {
    struct Case {
        const char* what;
        double speed;
        std::vector<double> times;  // seconds of the calls
        std::vector<int> due;
    };
    const double f = FrameStepper::kStep;
    const Case cases[] = {
        {"one at the first call, then one a step", 1, {5, 5 + f, 5 + 2 * f, 5 + 3 * f}, {1, 1, 1, 1}},
        {"a faster display gets calls with none due", 1, {0, f / 2, f, 1.5 * f, 2 * f}, {1, 0, 1, 0, 1}},
        {"parts of a step add up", 1, {0, 0.4 * f, 0.8 * f, 1.2 * f, 2.1 * f}, {1, 0, 0, 1, 1}},
        {"ten times faster: ten a step", 10, {0, f, 2 * f}, {1, 10, 10}},
        {"a stall is not caught up beyond a third of a second", 1, {0, 10, 10 + f}, {1, 20, 1}},
    };
    for (const Case& c : cases) {
        FrameStepper stepper(c.speed);
        std::vector<int> due;
        for (double t : c.times) due.push_back(stepper.due(t));
        EXPECT_EQ(due, c.due) << c.what;
    }
}

}  // namespace
}  // namespace enginetest
