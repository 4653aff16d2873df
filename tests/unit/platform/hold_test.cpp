// A held runtime (a menu over the game): time stands still for delayed calls, tweens, routines and
// per-frame steps, while taps still reach the buttons on top; letting go resumes where it stood.
#include <algorithm>

#include "RuntimeFixture.h"

namespace enginetest {
namespace {

TEST(Hold, EveryTimerWaitsWhileHeldAndResumesWhereItStood) {
    World w;
    w.load(R"({"scene": "Test", "objects": [
      {"name": "A", "behaviours": [{"class": "Probe"}]},
      {"name": "Thing", "position": [0, 0]},
      {"name": "Close", "size": [100, 100], "button": {"onClick": [{"call": "Probe.Other", "target": "Close"}]}, "behaviours": [{"class": "Probe"}]}]})");
    w.frame();
    Probe& a = w.probe("A");
    int updates = 0, routineSteps = 0;
    a.updateHook = [&updates](Probe&) { ++updates; };
    a.invoke("Mark", 1.0f);
    SceneObject& thing = w.object("Thing");
    w.runtime->tweens().moveXBy(thing, 100, 2.0f, {.ease = Ease::Linear});
    w.runtime->startRoutine(a, makeRoutine([&routineSteps](const FrameClock&) {
                                ++routineSteps;
                                return true;
                            }));
    w.frames(30);  // half a second runs
    const double heldAt = w.runtime->clock().time;
    const float xHeld = thing.position.x;
    const int updatesHeld = updates, stepsHeld = routineSteps;
    EXPECT_NEAR(xHeld, 25, 1.0);

    w.runtime->setHeld(true);
    w.frames(600);  // ten seconds of frames with the menu open
    EXPECT_EQ(w.runtime->pendingCalls(), 1u);
    for (const std::string& line : w.journal) EXPECT_EQ(line.find("A.Mark"), std::string::npos) << line;
    EXPECT_FLOAT_EQ(thing.position.x, xHeld);
    EXPECT_EQ(updates, updatesHeld);
    EXPECT_EQ(routineSteps, stepsHeld);
    EXPECT_DOUBLE_EQ(w.runtime->clock().time, heldAt);
    w.runtime->tap({0, 0});  // the menu's own buttons still answer
    w.frame();
    EXPECT_EQ(w.journal.back(), "Close.Other@" + std::to_string(w.frameNo()));

    w.runtime->setHeld(false);
    w.frames(29);  // the call had half a second to go
    for (const std::string& line : w.journal) EXPECT_EQ(line.find("A.Mark"), std::string::npos) << line;
    w.frame();
    EXPECT_EQ(w.journal.back(), "A.Mark@" + std::to_string(w.frameNo()));
    EXPECT_NEAR(thing.position.x, 50, 1.0);
    EXPECT_GT(updates, updatesHeld);
    EXPECT_GT(routineSteps, stepsHeld);
}

TEST(Hold, ALoadedSceneLetsGo) {
    World w;
    const char* scene = R"({"scene": "Test", "objects": [{"name": "A", "behaviours": [{"class": "Probe"}]}]})";
    w.load(scene);
    w.runtime->setHeld(true);
    w.frames(3);
    w.load(scene);
    EXPECT_FALSE(w.runtime->held());
    w.probe("A").invoke("Mark", 0);
    w.frames(2);
    EXPECT_EQ(w.journal.back().rfind("A.Mark@", 0), 0u) << testsupport::joinLines(w.journal);
}

}  // namespace
}  // namespace enginetest
