// A steady frame of the real game scene allocates nothing: every container the frame loop, the
// store and the controllers use keeps its room from one frame to the next.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/script/HeadlessGame.h"
#include "game/exploration/MoveManager.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Every allocation of this test program is counted; the frames below must add none.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The standard library also asks for memory without exceptions (stable_sort's buffer) and hands it
// back through the operator delete above: both sides must be ours, or a sanitizer build sees
// its own allocation freed by malloc's free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

// Frames of the real game, counting what they allocate.
struct RealGame : app::HeadlessGame {
    long allocationsOver(int count) {
        const long before = allocations.load();
        frames(count);
        return allocations.load() - before;
    }
};

TEST(SteadyFrame, TheGameSceneAllocatesNothingOnAStillView) {
    for (const char* view : {"WALL_FRONT", "TUKUE", "NIWA"}) {
        RealGame g;
        ASSERT_TRUE(g.start("GameScene")) << g.why();
        auto* move = g.runtime->findBehaviour<game::MoveManager>();
        ASSERT_NE(move, nullptr);
        g.allocationsOver(10);
        move->wallNo = view;
        g.runtime->call(*move, "Display");
        g.allocationsOver(120);  // the view settles, every list has grown to its size
        EXPECT_EQ(g.allocationsOver(120), 0) << view;
        // Hit-testing a still view works from the list kept since the last frame.
        g.runtime->hitTest({0, 0});
        const long before = allocations.load();
        for (int i = 0; i < 25; ++i) g.runtime->hitTest({0, static_cast<float>(i * 10)});
        EXPECT_EQ(allocations.load() - before, 0) << view;
    }
}

}  // namespace
