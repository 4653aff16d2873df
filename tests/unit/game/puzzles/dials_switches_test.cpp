// Cycling dials and switch rows: each handler turns its own control, dials wrap at their face list,
// and a completion stays until something else clears it.
#include "LockFixture.h"

namespace locktest {
namespace {

// The position in handlers gives the control: entry 0 must act on control 1. The names are spelled
// out because their prefixes differ, even within one lock such as Change5.
struct Row {
    const char* lock;  // prefix of the object and face lists
    std::vector<const char*> handlers;
};

// Each entry must list as many handlers as kControls has controls for that lock, or some dials go
// unchecked.
const Row kDialLocks[] = {
    {"Change1", {"APush_Change1_1", "APush_Change1_2", "APush_Change1_3"}},
    {"Change2", {"APush_Change2_1", "APush_Change2_2", "APush_Change2_3", "APush_Change2_4"}},
    {"Change3", {"AAPush_Change3_1", "AAPush_Change3_2", "AAPush_Change3_3", "AAPush_Change3_4"}},
    {"Change4",
     {"AAPush_Change4_1", "AAPush_Change4_2", "AAPush_Change4_3", "AAPush_Change4_4", "AAPush_Change4_5",
      "AAPush_Change4_6"}},
    {"Change5", {"AAPush_Change5_1", "AAPush_Change5_2", "AAPush_Change5_3", "Push_Change5_4"}},
};

const Row kSwitchRows[] = {
    {"Tentou1",
     {"APush_Tentou1_1", "APush_Tentou1_2", "APush_Tentou1_3", "APush_Tentou1_4", "APush_Tentou1_5"}},
    {"Tentou2",
     {"APush_Tentou2_1", "APush_Tentou2_2", "APush_Tentou2_3", "APush_Tentou2_4", "APush_Tentou2_5",
      "APush_Tentou2_6"}},
    {"Tentou3",
     {"APush_Tentou3_1", "APush_Tentou3_2", "APush_Tentou3_3", "APush_Tentou3_4", "APush_Tentou3_5",
      "APush_Tentou3_6", "APush_Tentou3_7", "APush_Tentou3_8"}},
    {"Tentou4",
     {"Push_Tentou4_1", "Push_Tentou4_2", "Push_Tentou4_3", "Push_Tentou4_4", "Push_Tentou4_5",
      "Push_Tentou4_6"}},
};

// Checks the other dials as well as the pressed one, so a handler wired to the wrong dial fails
// twice: once for the dial that stayed at 0 and once for the one that moved.
TEST(Dials, EachHandlerTurnsItsOwnDial) {
    for (const Row& lock : kDialLocks) {
        const std::string list = std::string(lock.lock) + "_Go", faces = std::string(lock.lock) + "_Sp";
        for (std::size_t pressed = 0; pressed < lock.handlers.size(); ++pressed) {
            SCOPED_TRACE(lock.handlers[pressed]);
            // A new world per handler puts all dials back at face 0; otherwise earlier turns would
            // add up.
            LockWorld w;
            w.press(lock.handlers[pressed]);
            for (std::size_t j = 0; j < lock.handlers.size(); ++j)
                EXPECT_EQ(w.sprite(control(list, int(j) + 1)), face(faces, j == pressed ? 1 : 0))
                    << "dial " << j + 1;
        }
    }
}

// Change4 has 3 faces: two presses reach face 2, the third gives 0 and the fourth gives 1. The
// last step shows that the stored value wrapped, not just the picture.
TEST(Dials, LastFaceWrapsToTheFirst) {
    LockWorld w;
    const int faces = kChangeFaces.at("Change4");
    w.press("AAPush_Change4_2", faces - 1);
    EXPECT_EQ(w.sprite("Change4_Go_2"), face("Change4_Sp", faces - 1));
    w.press("AAPush_Change4_2");
    EXPECT_EQ(w.sprite("Change4_Go_2"), face("Change4_Sp", 0));
    w.press("AAPush_Change4_2");
    EXPECT_EQ(w.sprite("Change4_Go_2"), face("Change4_Sp", 1));
}

TEST(Dials, TurningAwayAfterCompletionKeepsIt) {
    LockWorld w;
    // The solution is 8, 1, 4. One more press moves dial 3 to face 5, which no longer matches, yet
    // buttonNo stays 1: a failed test does not write 0.
    w.press("APush_Change1_1", 8);
    w.press("APush_Change1_2");
    w.press("APush_Change1_3", 4);
    ASSERT_EQ(w.buttonNo(), 1);
    w.press("APush_Change1_3");
    EXPECT_EQ(w.sprite("Change1_Go_3"), face("Change1_Sp", 5));
    EXPECT_EQ(w.buttonNo(), 1);
}

// With dials 1 to 3 set, every press of the free fourth dial completes again, whatever it shows.
TEST(Dials, FreeFourthDialOfChange5) {
    LockWorld w;
    w.press("AAPush_Change5_1", 3);
    w.press("AAPush_Change5_2", 2);
    w.press("AAPush_Change5_3");
    // The fourth dial runs through 1, 2, 3 and back to 0, so all four of its faces are tried.
    // Clearing buttonNo before each press means that the 1 must come from that press.
    for (int v = 1; v <= kChangeFaces.at("Change5"); ++v) {
        SCOPED_TRACE(v);
        w.press("AABottunreset");
        w.press("Push_Change5_4");
        EXPECT_EQ(w.buttonNo(), 1);
    }
}

// The first press must show the pressed switch and no other; the second must hide it again, so a
// handler that only turns on would fail.
TEST(Switches, EachHandlerFlipsItsOwnSwitch) {
    for (const Row& row : kSwitchRows) {
        const std::string list = std::string(row.lock) + "_Go";
        for (std::size_t pressed = 0; pressed < row.handlers.size(); ++pressed) {
            SCOPED_TRACE(row.handlers[pressed]);
            LockWorld w;
            w.press(row.handlers[pressed]);
            for (std::size_t j = 0; j < row.handlers.size(); ++j)
                EXPECT_EQ(w.shown(control(list, int(j) + 1)), j == pressed) << "switch " << j + 1;
            w.press(row.handlers[pressed]);
            EXPECT_FALSE(w.shown(control(list, int(pressed) + 1))) << "a second press turns it off";
        }
    }
}

// The lit pictures follow the presses, not what the scene showed at start.
TEST(Switches, StateStartsOffWhateverTheSceneShows) {
    // The picture is switched on behind the controller's back. If the press inverted what is
    // visible, it would hide the picture; it stays visible because the stored state goes from off
    // to on.
    LockWorld w;
    w.object("Tentou2_Go_1").setActive(true);
    w.press("APush_Tentou2_1");
    EXPECT_TRUE(w.shown("Tentou2_Go_1"));
}

}  // namespace
}  // namespace locktest
