// Push-in rows: buttons stay in until the whole row is in, then spring back 0.2 s later; buttonNo
// counts the pushes made in order.
#include "LockFixture.h"

namespace locktest {
namespace {

constexpr int kSpringFrames = 12;  // 0.2 s

std::string pushHandler(int row, int button) {
    return "APush_Osikomi" + std::to_string(row) + "_" + std::to_string(button);
}
std::string pushObject(int row, int button) {
    return control("Osikomi" + std::to_string(row) + "_Go", button);
}

int pushedIn(LockWorld& w, int row) {
    int n = 0;
    for (int k = 1; k <= 6; ++k) n += w.shown(pushObject(row, k));
    return n;
}

struct PushOrder {
    std::vector<int> buttons;
    std::int32_t counted;  // buttonNo after the sixth push
};

TEST(PushInRows, OrderCountsAndTheRowSpringsBack) {
    const PushOrder orders[] = {
        {{1, 2, 3, 4, 5, 6}, 6},
        {{2, 1, 3, 4, 5, 6}, 1},  // only the push of 1 counted; 3 to 6 came out of order
        {{1, 2, 4, 3, 5, 6}, 3},  // an out-of-order push neither counts nor resets
        {{6, 5, 4, 3, 2, 1}, 1},
    };
    for (int row = 1; row <= 2; ++row)
        for (const PushOrder& order : orders) {
            SCOPED_TRACE("row " + std::to_string(row) + ", first push " + std::to_string(order.buttons[0]));
            LockWorld w;
            for (int k : order.buttons) {
                w.press(pushHandler(row, k));
                EXPECT_TRUE(w.shown(pushObject(row, k)));
            }
            EXPECT_EQ(w.buttonNo(), order.counted);
            EXPECT_EQ(w.sounds(), std::vector<std::string>(6, "KI"));
            w.frames(kSpringFrames - 1);
            EXPECT_EQ(pushedIn(w, row), 6);
            EXPECT_EQ(w.buttonNo(), order.counted);
            w.frame();
            EXPECT_EQ(pushedIn(w, row), 0);
            EXPECT_EQ(w.buttonNo(), 0);
            // The record is cleared too: the row takes pushes again.
            w.press(pushHandler(row, 1));
            EXPECT_EQ(w.buttonNo(), 1);
            EXPECT_TRUE(w.shown(pushObject(row, 1)));
        }
}

TEST(PushInRows, PushedInButtonIgnoresPresses) {
    LockWorld w;
    w.press("APush_Osikomi1_1");
    w.press("APush_Osikomi1_2");
    w.sounds();
    w.press("APush_Osikomi1_2");
    EXPECT_EQ(w.buttonNo(), 2);
    EXPECT_TRUE(w.sounds().empty());
    // Nor does it step a count that has come round to it again.
    w.buttonNo() = 1;
    w.press("APush_Osikomi1_2");
    EXPECT_EQ(w.buttonNo(), 1);
}

TEST(PushInRows, RowsKeepSeparateRecords) {
    LockWorld w;
    w.press("APush_Osikomi1_1");
    w.press("APush_Osikomi1_2");
    for (int k = 1; k <= 6; ++k) w.press(pushHandler(2, k));
    w.frames(kSpringFrames);
    EXPECT_EQ(pushedIn(w, 2), 0);
    EXPECT_EQ(pushedIn(w, 1), 2);
    // Row 1 is still waiting for its own sixth push.
    for (int k = 3; k <= 5; ++k) w.press(pushHandler(1, k));
    w.frames(kSpringFrames);
    EXPECT_EQ(pushedIn(w, 1), 5);
}

// Once lock 1 is open a push still counts, but the button stays out and silent, so the row never
// springs back and the same button counts again.
TEST(PushInRows, OpenedFirstLock) {
    LockWorld w;
    w.move.t1open = 1;
    w.press("APush_Osikomi2_1");
    w.press("APush_Osikomi2_2");
    EXPECT_EQ(w.buttonNo(), 2);
    EXPECT_EQ(pushedIn(w, 2), 0);
    EXPECT_TRUE(w.sounds().empty());
    w.buttonNo() = 0;
    w.press("APush_Osikomi2_1");
    EXPECT_EQ(w.buttonNo(), 1);
}

}  // namespace
}  // namespace locktest
