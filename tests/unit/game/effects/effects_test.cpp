// Blink, the fade covers and touch pass-through.
#include <cmath>

#include "../GameFixture.h"
#include "game/exploration/MoveManager.h"

namespace gametest {
namespace {

using nlohmann::json;
// Runs small scenes frame by frame and compares the alpha of their objects with the value computed
// from the number of frames they were shown. Time hidden must not count, so several tests switch
// an object off, let frames pass and switch it on again. The last test taps a button through a
// pane of glass, with and without the behaviour that lets touches through.
constexpr double kFrame = GameWorld::kFrame;

json sceneWith(json objects) {
    return {{"scene", "Effects"}, {"objects", std::move(objects)}};
}

TEST(Blink, AlphaFollowsASineOfFrameTimeAndSpeed) {
    GameWorld world;
    world.load(sceneWith({
        {{"name", "Slow"},
         {"size", {10, 10}},
         {"image", {{"color", "#ff8000ff"}}},
         {"behaviours", {{{"class", "Blink"}}}}},
        {{"name", "Fast"},
         {"size", {10, 10}},
         {"text", {{"text", "tap"}}},
         {"behaviours", {{{"class", "Blink"}, {"fields", {{"speed", 2}}}}}}},
        {{"name", "Both"},
         {"size", {10, 10}},
         {"image", {{"color", "#ffffffff"}}},
         {"text", {{"text", "x"}}},
         {"behaviours", {{{"class", "Blink"}}}}},
        {{"name", "Empty"}, {"behaviours", {{{"class", "Blink"}}}}},
    }));
    auto textAlpha = [&](const char* n) { return world.object(n).text->color.a; };
    const float textBefore = world.object("Both").text->color.a;
    for (int k = 1; k <= 160; ++k) {
        world.frame();  // frame k-1: k per-frame steps so far
        const double t = k * kFrame;
        ASSERT_NEAR(world.alpha("Slow"), 0.5 + 0.5 * std::sin(5 * t), 1e-4) << "frame " << k;
        // Speed multiplies the rate of 5 radians per second, so speed 2 gives 10; the default used
        // by Slow is 1.
        ASSERT_NEAR(textAlpha("Fast"), 0.5 + 0.5 * std::sin(10 * t), 1e-4) << "frame " << k;
    }
    // Colour other than alpha is kept; an object with both pulses its image only.
    const Color c = world.object("Slow").image->color;
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 128 / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0);
    // The text has no pulse of its own here: its alpha is what it was before the first frame,
    // while the image keeps step with Slow.
    EXPECT_FLOAT_EQ(world.object("Both").text->color.a, textBefore);
    EXPECT_FLOAT_EQ(world.alpha("Both"), world.alpha("Slow"));
}

TEST(Blink, PulseLengthDependsOnSpeedAndHidingKeepsThePhase) {
    // With speed 2 a pulse lasts π/5 s: the alpha peaks a quarter pulse in and every pulse after.
    GameWorld world;
    world.load(sceneWith({{{"name", "Pulse"},
                           {"size", {10, 10}},
                           {"image", {{"color", "#ffffffff"}}},
                           {"behaviours", {{{"class", "Blink"}, {"fields", {{"speed", 2}}}}}}}}));
    std::vector<double> peaks;
    float previous = -1, beforePrevious = -1;
    for (int k = 1; k <= 200; ++k) {
        world.frame();
        const float a = world.alpha("Pulse");
        // A peak is a value above both its neighbours. It is recognised one frame late, when the
        // alpha has begun to fall, so the time noted is that of the frame before.
        if (previous > beforePrevious && previous > a) peaks.push_back((k - 1) * kFrame);
        beforePrevious = previous;
        previous = a;
    }
    ASSERT_GE(peaks.size(), 3u);
    const double pulse = M_PI / 5;
    EXPECT_NEAR(peaks[0], pulse / 4, kFrame);
    // Two whole pulses apart, not one, so that an error in the pulse length counts double against
    // the tolerance of one frame.
    EXPECT_NEAR(peaks[2] - peaks[0], 2 * pulse, kFrame);

    // Hidden for 30 frames: the phase does not advance, and the start-up does not run again.
    world.object("Pulse").setActive(false);
    world.frames(30);
    world.object("Pulse").setActive(true);
    world.frame();
    // The phase stands at 201 steps: 200 before hiding and one after showing again. Counting the
    // 30 hidden frames would give 231, and a second start-up would give 1.
    EXPECT_NEAR(world.alpha("Pulse"), 0.5 + 0.5 * std::sin(10 * 201 * kFrame), 1e-4);
}

TEST(FadeCovers, RunLinearlyFromWhenTheyAreShownAndDoNotStop) {
    struct Case {
        const char* cls;
        int frames;
        float alpha;
    };
    // The alpha moves by 1/120 a frame with a fade time of 2 seconds, so 60 frames are half way.
    // After 180 frames it has passed the end by half: -0.5 for fadein and 1.5 for fadeout, as
    // nothing clamps it.
    const Case cases[] = {
        {"fadein", 1, 1 - 1 / 120.f}, {"fadein", 60, 0.5f},  {"fadein", 120, 0},  {"fadein", 180, -0.5f},
        {"fadeout", 1, 1 / 120.f},    {"fadeout", 60, 0.5f}, {"fadeout", 120, 1}, {"fadeout", 180, 1.5f},
    };
    for (const Case& c : cases) {
        GameWorld world;
        world.load(sceneWith({{{"name", "Cover"},
                               {"active", false},
                               {"size", {400, 760}},
                               {"image", {{"color", "#10203080"}}},
                               {"behaviours", {{{"class", c.cls}, {"fields", {{"fadetime", 2}}}}}}}}));
        world.frames(10);  // hidden: nothing runs
        // The cover still has the alpha 0x80 of its own colour. The fade does not start from that
        // value: one frame after showing, the alpha is next to 1 or 0.
        EXPECT_NEAR(world.alpha("Cover"), 128 / 255.f, 1e-6) << c.cls;
        world.object("Cover").setActive(true);
        world.frames(c.frames);
        EXPECT_NEAR(world.alpha("Cover"), c.alpha, 1e-4) << c.cls << " after " << c.frames << " frames";
        EXPECT_NEAR(world.object("Cover").image->color.b, 48 / 255.f, 1e-6) << c.cls;
    }
}

TEST(FadeCovers, ShowingACoverAgainDoesNotRestartItsFade) {
    GameWorld world;
    world.load(sceneWith({{{"name", "Cover"},
                           {"size", {400, 760}},
                           {"image", {{"color", "#000000ff"}}},
                           {"behaviours", {{{"class", "fadein"}, {"fields", {{"fadetime", 2}}}}}}}}));
    world.frames(60);
    world.object("Cover").setActive(false);
    world.frames(30);
    world.object("Cover").setActive(true);
    world.frames(30);
    // 60 frames before hiding and 30 after make 90 of 120, so 1 - 0.75 = 0.25 is left. A restarted
    // fade would stand at 0.75, and one that ran on while hidden would have reached 0.
    EXPECT_NEAR(world.alpha("Cover"), 0.25f, 1e-4);
}

TEST(IgnoreTouch, TapPassesThroughToTheButtonBeneath) {
    for (const bool ignoring : {true, false}) {
        GameWorld world;
        json scene = wallsScene();
        json glass = {{"name", "Glass"},
                      {"position", {150, -170}},
                      {"size", {120, 120}},
                      {"image", {{"color", "#ffffff40"}, {"blocksTouches", true}}}};
        // The run without the behaviour is the control: the glass then stops the tap and the view
        // stays at the front wall, which shows that it does cover the button.
        if (ignoring) glass["behaviours"] = {{{"class", "IgnoreTouch"}}};
        addObject(scene, glass);
        world.load(scene);
        world.frame();
        world.runtime->tap({150, -170});
        world.frame();
        EXPECT_EQ(world.behaviour<game::MoveManager>().wallNo, ignoring ? "WALL_RIGHT" : "WALL_FRONT")
            << (ignoring ? "with" : "without") << " IgnoreTouch";
    }
}

}  // namespace
}  // namespace gametest
