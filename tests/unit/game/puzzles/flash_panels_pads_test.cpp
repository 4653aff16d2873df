// Flash panels and direction pads: the pictures a press leaves for 0.2 s, the resets scheduled by
// name, and how an opened panel behaves.
#include "LockFixture.h"

namespace locktest {
namespace {

constexpr int kPictureFrames = 12;  // 0.2 s at 60 Hz

struct Control {
    const char* handler;
    const char* picture;  // its flash object, or its pad
};

// Covers the flashes of all four panels, because litFlashes() also uses this table to look for lit
// pictures. A flash left out here would never be noticed when wrongly lit.
const Control kFlashes[] = {
    {"APush_Tika1_1", "Tika1_Go_1"},  {"APush_Tika1_2", "Tika1_Go_2"},  {"APush_Tika1_3", "Tika1_Go_3"},
    {"APush_Tika1_4", "Tika1_Go_4"},  {"APush_Tika2_1", "Tika2_Go_1"},  {"APush_Tika2_2", "Tika2_Go_2"},
    {"APush_Tika2_3", "Tika2_Go_3"},  {"APush_Tika2_4", "Tika2_Go_4"},  {"APush_Tika2_5", "Tika2_Go_5"},
    {"AAPush_Tika3_1", "Tika3_Go_1"}, {"AAPush_Tika3_2", "Tika3_Go_2"}, {"AAPush_Tika4_1", "Tika4_Go_1"},
    {"AAPush_Tika4_2", "Tika4_Go_2"},
};

// Returns names in table order, not in the order of the presses, so expected lists must follow the
// table.
std::vector<std::string> litFlashes(LockWorld& w) {
    std::vector<std::string> lit;
    for (const Control& c : kFlashes)
        if (w.shown(c.picture)) lit.push_back(c.picture);
    return lit;
}

TEST(FlashPanels, PressLightsItsOwnFlashForPointTwoSeconds) {
    for (const Control& c : kFlashes) {
        SCOPED_TRACE(c.handler);
        LockWorld w;
        w.press(c.handler);
        // Comparing the complete list also proves that no flash of another panel came on.
        EXPECT_EQ(litFlashes(w), std::vector<std::string>{c.picture});
        EXPECT_EQ(w.sounds(), std::vector<std::string>{"PUSH1"});
        // Checks both sides of the limit: lit after 11 frames, dark after the 12th.
        w.frames(kPictureFrames - 1);
        EXPECT_TRUE(w.shown(c.picture)) << "still lit one frame before 0.2 s";
        w.frame();
        EXPECT_TRUE(litFlashes(w).empty());
    }
}

// The first reset darkens the whole panel, a flash lit since included; other panels keep theirs.
TEST(FlashPanels, ResetDarkensOnlyItsPanelAndAllOfIt) {
    // Counted in frames: Tika1_1 lights at 0, Tika1_2 and Tika3_1 at 6. At 12 the first reset
    // clears panel 1, so Tika1_2 is lit for only 6 frames, while Tika3_1 has its own reset at 18.
    LockWorld w;
    w.press("APush_Tika1_1");
    w.frames(6);
    w.press("APush_Tika1_2");
    w.press("AAPush_Tika3_1");
    w.frames(kPictureFrames - 6);
    EXPECT_EQ(litFlashes(w), std::vector<std::string>{"Tika3_Go_1"});
    w.frames(6);
    EXPECT_TRUE(litFlashes(w).empty());
}

struct Guarded {
    const char* handler;
    // A pointer to member, so that each case can name the flag guarding its panel and one loop can
    // set it.
    std::int32_t game::MoveManager::*openFlag;
    std::vector<std::string> sounds;
    // Each pair is a step forward, such as 5 to 6, so a press swallowed by the guard would leave
    // from unchanged and fail.
    std::int32_t from, to;
};

// Panels 1 and 4 keep sounding when open, 2 and 3 fall silent; every one still steps buttonNo and
// none lights up.
TEST(FlashPanels, OpenedPanels) {
    const Guarded cases[] = {
        {"APush_Tika1_4", &game::MoveManager::t3open, {"PUSH1"}, 1, 2},
        {"AAPush_Tika4_1", &game::MoveManager::t18open, {"PUSH1"}, 0, 1},
        {"APush_Tika2_3", &game::MoveManager::t4open, {}, 1, 2},
        {"AAPush_Tika3_2", &game::MoveManager::t6open, {}, 5, 6},
    };
    for (const Guarded& c : cases) {
        SCOPED_TRACE(c.handler);
        LockWorld w;
        // Both values are set before the press: the flag turns off the light, and the starting
        // number shows whether the order still advances.
        w.move.*c.openFlag = 1;
        w.buttonNo() = c.from;
        w.press(c.handler);
        EXPECT_EQ(w.buttonNo(), c.to);
        EXPECT_EQ(w.sounds(), c.sounds);
        EXPECT_TRUE(litFlashes(w).empty());
    }
}

struct PadPress {
    const char* handler;
    const char* pad;
    int direction;
};

// Direction numbers are also face numbers, so AButtonPass1_3 must show "Button1_Sp/3". The first
// handler of pad 1 has a different name pattern from the rest.
const PadPress kPadPresses[] = {
    {"AButton1_1", "Button1", 1},     {"AButtonPass1_2", "Button1", 2}, {"AButtonPass1_3", "Button1", 3},
    {"AButtonPass1_4", "Button1", 4}, {"ButtonPass2_1", "Button2", 1},  {"ButtonPass2_2", "Button2", 2},
    {"ButtonPass2_3", "Button2", 3},  {"ButtonPass2_4", "Button2", 4},  {"ButtonPass3_1", "Button3", 1},
    {"ButtonPass3_2", "Button3", 2},  {"ButtonPass3_3", "Button3", 3},  {"ButtonPass3_4", "Button3", 4},
};

TEST(DirectionPads, PressShowsItsDirectionUntilTheReset) {
    for (const PadPress& p : kPadPresses) {
        SCOPED_TRACE(p.handler);
        LockWorld w;
        const std::string pad = std::string(p.pad) + "_Go", sprites = std::string(p.pad) + "_Sp";
        w.press(p.handler);
        EXPECT_EQ(w.sprite(pad), face(sprites, p.direction));
        EXPECT_EQ(w.sounds(), std::vector<std::string>{"PUSH1"});
        // After 11 frames the direction must still show; the 12th brings back face 0, the resting
        // picture.
        w.frames(kPictureFrames - 1);
        EXPECT_EQ(w.sprite(pad), face(sprites, p.direction));
        w.frame();
        EXPECT_EQ(w.sprite(pad), face(sprites, 0));
    }
}

// While the pressed picture shows, a press does nothing: no picture, no sound, no step.
TEST(DirectionPads, PressedPictureBlocksFurtherPresses) {
    // The first press takes buttonNo from 0 to 1. The second falls in the same frame and must add
    // no sound.
    LockWorld w;
    w.press("AButtonPass1_4");
    w.press("AButtonPass1_4");
    EXPECT_EQ(w.sounds(), std::vector<std::string>{"PUSH1"});
    w.frames(kPictureFrames - 1);
    w.press("AButtonPass1_2");  // from 1 it would step to 2
    EXPECT_EQ(w.buttonNo(), 1);
    EXPECT_EQ(w.sprite("Button1_Go"), face("Button1_Sp", 4));
    EXPECT_TRUE(w.sounds().empty());
    // The twelfth frame runs the reset, so the same handler that was ignored just before now steps
    // 1 to 2.
    w.frame();
    w.press("AButtonPass1_2");
    EXPECT_EQ(w.buttonNo(), 2);
    EXPECT_EQ(w.sprite("Button1_Go"), face("Button1_Sp", 2));
}

TEST(DirectionPads, EachPadBlocksOnlyItself) {
    // No frame passes between the presses, so pad 1 is still showing its direction when pads 2 and
    // 3 are pressed. A block shared by the pads would leave one sound instead of three.
    LockWorld w;
    w.press("AButtonPass1_4");
    w.press("ButtonPass2_1");
    w.press("ButtonPass3_2");
    EXPECT_EQ(w.sprite("Button2_Go"), face("Button2_Sp", 1));
    EXPECT_EQ(w.sprite("Button3_Go"), face("Button3_Sp", 2));
    EXPECT_EQ(w.sounds(), std::vector<std::string>(3, "PUSH1"));
}

}  // namespace
}  // namespace locktest
