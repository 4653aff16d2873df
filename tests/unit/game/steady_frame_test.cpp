// A steady frame of the real game scene allocates nothing: every container the frame loop, the
// store and the controllers use keeps its room from one frame to the next.
#include <gtest/gtest.h>

#include "AllocationCount.h"
#include "app/script/HeadlessGame.h"
#include "game/exploration/MoveManager.h"

namespace {

// Frames of the real game, counting what they allocate.
struct RealGame : app::HeadlessGame {
    long allocationsOver(int count) {
        const long before = testsupport::allocationCount();
        frames(count);
        return testsupport::allocationCount() - before;
    }
};

TEST(SteadyFrame, TheGameSceneAllocatesNothingOnAStillView) {
    for (const char* view : {"WALL_FRONT", "TUKUE", "NIWA"}) {
        const long beforeStart = testsupport::allocationCount();
        RealGame g;
        ASSERT_TRUE(g.start("GameScene")) << g.why();
        // The counter sees this program's allocations: loading a scene makes many.
        ASSERT_GT(testsupport::allocationCount(), beforeStart);
        auto* move = g.runtime->findBehaviour<game::MoveManager>();
        ASSERT_NE(move, nullptr);
        g.allocationsOver(10);
        move->wallNo = view;
        g.runtime->call(*move, "Display");
        g.allocationsOver(120);  // the view settles, every list has grown to its size
        EXPECT_EQ(g.allocationsOver(120), 0) << view;
        // Hit-testing a still view works from the list kept since the last frame.
        g.runtime->hitTest({0, 0});
        const long before = testsupport::allocationCount();
        for (int i = 0; i < 25; ++i) g.runtime->hitTest({0, static_cast<float>(i * 10)});
        EXPECT_EQ(testsupport::allocationCount() - before, 0) << view;
    }
}

}  // namespace
