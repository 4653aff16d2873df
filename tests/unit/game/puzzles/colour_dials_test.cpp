// Colour dials: every dial draws from its own face list but wraps at the length of the lock's first
// list; Iroiro1 shows and tests only its first two dials.
#include "LockFixture.h"

namespace locktest {
namespace {

struct ColourLock {
    int number;
    std::vector<const char*> handlers;
    int shownDials;
};

const ColourLock kColourLocks[] = {
    {1, {"Push_Iroiro1_1", "Push_Iroiro1_2", "Push_Iroiro1_3", "Push_Iroiro1_4"}, 2},
    {2, {"APush_Iroiro2_1", "APush_Iroiro2_2", "APush_Iroiro2_3"}, 3},
    {3, {"AAPush_Iroiro3_1", "AAPush_Iroiro3_2", "AAPush_Iroiro3_3"}, 3},
    {4, {"AAPush_Iroiro4_1", "AAPush_Iroiro4_2", "AAPush_Iroiro4_3"}, 3},
    {5, {"Push_Iroiro5_1", "Push_Iroiro5_2", "Push_Iroiro5_3", "Push_Iroiro5_4"}, 4},
    {6, {"Push_Iroiro6_1", "Push_Iroiro6_2", "Push_Iroiro6_3", "Push_Iroiro6_4"}, 4},
};

std::string dialObject(int lock, int j) {
    return control("Iroiro" + std::to_string(lock) + "_Go", j);
}
std::string dialFaces(int lock, int j) {
    return "Iroiro" + std::to_string(lock) + "_" + std::to_string(j) + "_Sp";
}

// A press redraws every shown dial from its own list; the dials that are not shown keep the
// scene's picture.
TEST(ColourDials, PressTurnsItsDialAndRedrawsTheShownOnes) {
    for (const ColourLock& lock : kColourLocks)
        for (std::size_t pressed = 0; pressed < lock.handlers.size(); ++pressed) {
            SCOPED_TRACE(lock.handlers[pressed]);
            LockWorld w;
            w.press(lock.handlers[pressed]);
            for (int j = 1; j <= 4; ++j) {
                const std::string expected =
                    j > lock.shownDials ? "blank"
                                        : face(dialFaces(lock.number, j), j == int(pressed) + 1 ? 1 : 0);
                EXPECT_EQ(w.sprite(dialObject(lock.number, j)), expected) << "dial " << j;
            }
        }
}

TEST(ColourDials, EveryDialWrapsAtTheFirstListsLength) {
    LockWorld w;
    w.press("APush_Iroiro2_3", kColourFirstFaces - 1);
    EXPECT_EQ(w.sprite("Iroiro2_Go_3"), face("Iroiro2_3_Sp", kColourFirstFaces - 1));
    w.press("APush_Iroiro2_3");
    EXPECT_EQ(w.sprite("Iroiro2_Go_3"), face("Iroiro2_3_Sp", 0));
}

// Dials 3 and 4 of Iroiro1 turn unseen, but a press on them still sounds and runs the test.
TEST(ColourDials, HiddenDialsOfIroiro1StillTest) {
    LockWorld w;
    w.press("Push_Iroiro1_1", 2);
    w.press("Push_Iroiro1_2", 3);
    ASSERT_EQ(w.buttonNo(), 1);
    w.press("AABottunreset");
    w.sounds();
    w.press("Push_Iroiro1_3");
    EXPECT_EQ(w.buttonNo(), 1);
    w.press("AABottunreset");
    w.press("Push_Iroiro1_4", 3);
    EXPECT_EQ(w.buttonNo(), 1);
    EXPECT_EQ(w.sounds(), std::vector<std::string>(4, "PUSH1"));
    EXPECT_EQ(w.sprite("Iroiro1_Go_3"), "blank");
}

// The refresh alone, as the scene may call it: it draws the values, whatever the scene showed.
TEST(ColourDials, RefreshDrawsTheValues) {
    LockWorld w;
    w.press("AAPush_Iroiro3_2", 2);
    w.object("Iroiro3_Go_2").image->sprite = "blank";
    w.press("Iroiro_CHECK3");
    EXPECT_EQ(w.sprite("Iroiro3_Go_1"), face("Iroiro3_1_Sp", 0));
    EXPECT_EQ(w.sprite("Iroiro3_Go_2"), face("Iroiro3_2_Sp", 2));
    EXPECT_EQ(w.sprite("Iroiro3_Go_4"), "blank");
}

}  // namespace
}  // namespace locktest
