// The inventory bar: which picture a slot shows (and the examination panel with it), selection by
// the picture on show, and the selection frame.
#include "ItemFixture.h"

namespace itemtest {
namespace {

// Runs a fresh world for each row, so flags set for one case cannot leak into the next. Held items
// and flags are in place before the frame that draws the bar. The icon is compared by its picture
// id, then the examination panel is opened on the same slot, which shows that both displays choose
// the same item.
TEST(ItemBar, ASlotShowsItsHighestHeldTierAndTheChangedPicturesOnlyWhereTheyBelong) {
    struct Case {
        const char* what;
        std::vector<int> held;
        std::vector<const char*> flags;  // set to 1
        int slot;
        int icon;   // entry of the slot's pictures
        int about;  // entry of about_Item when examined
    };
    // In the tier rows, slot s at tier t holds item s + 10 * (t - 1), shown by icon entry t and by
    // the about entry of the item's own number: slot 3 at tier 2 gives item 13, icon 2, about 13.
    // Entry 0 is the empty slot. Entry 6 is the changed picture, paired with about 57 for item 12,
    // 58 for item 7 and 59 for item 1. The rows that expect item 28 or 38 set tama3_In, because
    // without it item 8 stays on show.
    const Case cases[] = {
        {"empty", {}, {}, 3, 0, 0},
        {"tier 1", {3}, {}, 3, 1, 3},
        {"tier 2", {3, 13}, {}, 3, 2, 13},
        {"tier 3 without tier 2", {8, 28}, {"tama3_In"}, 8, 3, 28},
        {"tier 4 above all", {8, 18, 28, 38}, {"tama3_In"}, 8, 4, 38},
        {"tier 4 alone", {40}, {}, 10, 4, 40},
        {"item 1 before combining", {1}, {}, 1, 1, 1},
        {"item 1 combined", {1}, {"tama1_In"}, 1, 6, 59},
        {"item 11 over combined item 1", {1, 11}, {"tama1_In"}, 1, 2, 11},
        {"item 2 is not the water vessel", {2}, {"tama5_In"}, 2, 1, 2},
        {"item 12 empty", {2, 12}, {}, 2, 2, 12},
        {"item 12 with water", {2, 12}, {"tama5_In"}, 2, 6, 57},
        {"item 22 over item 12 poured out", {12, 22}, {"tama5_In", "tama6_In"}, 2, 3, 22},
        {"item 7 combined", {7}, {"tama4_In"}, 7, 6, 58},
        {"item 17 over the used key", {7, 17}, {"tama4_In", "key_In"}, 7, 2, 17},
        // A keepsake waits beneath an item of its slot that is still to be used.
        {"the key shaft over keepsake 37", {7, 37}, {}, 7, 1, 7},
        {"the key over keepsakes 17 and 37", {7, 17, 37}, {"tama4_In"}, 7, 6, 58},
        {"the stone ball over keepsake 28", {8, 28}, {}, 8, 1, 8},
        {"a coin still to lay over keepsake 23", {3, 23}, {}, 3, 1, 3},
        {"the higher of two coins still to lay", {3, 13, 23, 33}, {}, 3, 2, 13},
        {"the ladle full of water over item 22", {12, 22}, {"tama5_In"}, 2, 6, 57},
        {"the gate key over keepsakes 26 and 36", {6, 16, 26, 36}, {}, 6, 2, 16},
        {"a spent key bow gives way to keepsake 26", {6, 26}, {"tama4_In"}, 6, 3, 26},
        {"item 6 is not changed by combining", {6}, {"tama4_In"}, 6, 1, 6},
        {"combining flags leave other slots alone", {3}, {"tama1_In", "tama4_In", "tama5_In"}, 3, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemWorld w;
        for (int n : c.held) w.hold({n});
        for (const char* f : c.flags) w.flag(f) = 1;
        w.frame();
        EXPECT_EQ(w.sprite("Icon" + std::to_string(c.slot)), iconPicture(c.slot, c.icon));
        // The selection is written directly because tapping an empty slot does not select it, and
        // the empty row still expects about picture 0. No frame follows the call, so the call
        // itself has to fill the panel.
        w.flag("item_Flame_Set") = c.slot;
        w.call("Push_About_Item");
        EXPECT_EQ(w.sprite("About"), aboutPicture(c.about));
    }
}

// Keepsake 37 lies where the key is not needed any more; a keepsake picked early all the same (or
// from a save) must not hide the key, which the player has yet to find in the bar.
TEST(ItemBar, AKeepsakePickedUpWhileTheKeyIsStillToBeUsedShowsOnlyOnceTheKeyIsUsed) {
    ItemWorld w;
    w.hold({6, 7});
    // With tama4_In set, slot 7 shows its combined picture, entry 6, and slot 6 is covered.
    w.flag("tama4_In") = 1;
    w.frame();
    w.call("APush_Item37Get");
    // selectSlot draws a frame before it taps, so the bar has already taken item 37 into account
    // when the icon is checked.
    w.selectSlot(7);
    EXPECT_EQ(w.sprite("Icon7"), iconPicture(7, 6)) << "the key, not the keepsake";
    EXPECT_EQ(w.coveredSlots(), std::set<int>{6}) << "only the spent key bow is covered";
    w.call("Push_About_Item");
    EXPECT_EQ(w.sprite("About"), aboutPicture(58));
    w.call("Push_About_Item_End");

    w.call("AKey_ari");
    EXPECT_EQ(w.flag("key_In"), 1);
    // Item 37 is tier 4 of slot 7, hence entry 4 below. key_In would cover slot 7 if item 7 were
    // held alone, but with the keepsake there the cover stays off.
    w.frame();
    EXPECT_EQ(w.sprite("Icon7"), iconPicture(7, 4)) << "the keepsake once the key is used";
    EXPECT_EQ(w.coveredSlots(), std::set<int>{6});
    w.selectSlot(7);
    w.call("Push_About_Item");
    EXPECT_EQ(w.sprite("About"), aboutPicture(37));
}

TEST(ItemBar, AUsedUpItemKeepsItsPictureAndStaysSelectable) {
    ItemWorld w;
    w.hold({8});
    w.flag("tama3_In") = 1;
    w.selectSlot(8);
    // Covers are numbered from 0, so Kesi7 lies over slot 8. It is drawn on top of the unchanged
    // tier 1 picture and does not block the tap.
    EXPECT_TRUE(w.shown("Kesi7"));
    EXPECT_EQ(w.sprite("Icon8"), iconPicture(8, 1));
    EXPECT_EQ(w.flag("item_Flame_Set"), 8);
}

TEST(ItemBar, SelectionGoesByThePictureTheIconShows) {
    ItemWorld w;
    w.frame();
    w.call("APush_Item5Get");
    // Tapped directly, because the frame inside selectSlot would redraw the icon. Item 5 is
    // already held, but the tap is judged by the sprite, which is still bar5/0.
    w.call("PushItem5sentaku");
    EXPECT_EQ(w.flag("item_Flame_Set"), 0) << "the icon still shows the empty slot";
    w.selectSlot(5);
    EXPECT_EQ(w.flag("item_Flame_Set"), 5);

    w.call("PushItem5sentaku");
    EXPECT_EQ(w.flag("item_Flame_Set"), 5) << "tapping the selected slot keeps it";
    w.call("PushItem6sentaku");
    EXPECT_EQ(w.flag("item_Flame_Set"), 5) << "an empty slot leaves the selection where it was";
    w.hold({16});
    w.selectSlot(6);
    EXPECT_EQ(w.flag("item_Flame_Set"), 6) << "a tier-2 item alone fills its slot";
    // This is the first read of the sounds, so it covers the whole test. The one clip comes from
    // picking up item 5; hold sets the flag of item 16 without a pick-up.
    EXPECT_TRUE(w.sounds() == std::vector<std::string>{kItemGet}) << "selecting makes no sound";
}

TEST(ItemBar, EachIconSelectsItsOwnSlot) {
    ItemWorld w;
    for (int slot = 1; slot <= 10; ++slot) w.hold({slot});
    w.frame();
    for (int slot = 1; slot <= 10; ++slot) {
        w.call("PushItem" + std::to_string(slot) + "sentaku");
        EXPECT_EQ(w.flag("item_Flame_Set"), slot);
    }
}

TEST(ItemBar, TheFrameStandsOverTheSelectedSlotFromTheNextFrameOn) {
    // Indexed by the selection: 0 is the resting place, 1 to 5 the upper row at y -264 and 6 to 10
    // the lower row at y -339, both from left to right. Selection 8, for example, is the middle of
    // the lower row, (0, -339).
    const Vec3 expected[] = {{300, -252, 0}, {-143, -264, 0}, {-72, -264, 0},  {0, -264, 0},
                             {72, -264, 0},  {143, -264, 0},  {-143, -339, 0}, {-72, -339, 0},
                             {0, -339, 0},   {72, -339, 0},   {143, -339, 0}};
    ItemWorld w;
    w.frame();
    EXPECT_EQ(w.object("Frame").position, expected[0]) << "nothing selected at the start";
    for (int selection = 0; selection <= 10; ++selection) {
        w.flag("item_Flame_Set") = selection;
        w.frame();
        EXPECT_EQ(w.object("Frame").position, expected[selection]) << selection;
    }
    // Has to follow the loop above, which leaves the frame at slot 10. A value of -1 is not
    // treated like 0, which would send the frame back to (300, -252).
    for (int outside : {11, -1}) {
        w.flag("item_Flame_Set") = outside;
        w.frame();
        EXPECT_EQ(w.object("Frame").position, expected[10]) << outside << " leaves the frame where it is";
    }
}

}  // namespace
}  // namespace itemtest
