// The examination panel: opening on the selected slot, combining two items, turning item 15 over,
// and closing.
#include "ItemFixture.h"

namespace itemtest {
namespace {

// The tests read the panel's state from where the object stands: open at kOpen, put away at
// kClosed.
const Vec3 kOpen{0, 40, 0}, kClosed{-500, 0, 0};

TEST(ItemExamination, ThePanelOpensOnTheSelectedSlotAndClosesUnlessHeldOpen) {
    ItemWorld w;
    w.frame();
    w.call("Push_About_Item");
    EXPECT_EQ(w.object("Panel").position, kOpen);
    EXPECT_TRUE(w.shown("Modori"));
    EXPECT_EQ(w.sprite("About"), aboutPicture(0)) << "nothing selected";

    w.flag("item_Flame_Set") = 4;  // an empty slot
    w.call("Push_About_Item");
    EXPECT_EQ(w.sprite("About"), aboutPicture(0));

    // Holding open is a test against zero, not for 1: 2 and -1 keep the panel up just as 1 does.
    for (std::int32_t holdOpen : {1, 2, -1}) {
        w.flag("NoBack_In") = holdOpen;
        w.call("Push_About_Item_End");
        EXPECT_EQ(w.object("Panel").position, kOpen) << "held open by " << holdOpen;
        EXPECT_TRUE(w.shown("Modori"));
    }

    w.flag("NoBack_In") = 0;
    w.call("Push_About_Item_End");
    EXPECT_EQ(w.object("Panel").position, kClosed);
    EXPECT_FALSE(w.shown("Modori"));
}

TEST(ItemExamination, ExaminingOneItemWithItsPartnerSelectedCombinesThem) {
    // The first two numbers are the slot on view and the slot selected afterwards. On success
    // changedSlot gets a new icon and spentSlot is covered in the bar.
    struct Case {
        int examined, partner;
        const char* flag;
        int picture;
        int changedSlot, spentSlot;
    };
    // The pairs appear in both orders because the result must not depend on which half is on view.
    // Examining 6 with 7 selected, or 7 with 6, sets tama4_In, shows picture 58, changes slot 7
    // and covers slot 6.
    const Case cases[] = {
        {1, 2, "tama1_In", 59, 1, 2},
        {2, 1, "tama1_In", 59, 1, 2},
        {6, 7, "tama4_In", 58, 7, 6},
        {7, 6, "tama4_In", 58, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("examine " + std::to_string(c.examined) + ", select " + std::to_string(c.partner));
        ItemWorld w;
        w.hold({c.examined, c.partner});
        w.selectSlot(c.examined);
        w.call("Push_About_Item");
        // Combining needs two inputs, the item on view and the selected slot, so a selection made
        // while the panel is open must leave the picture alone.
        w.call("PushItem" + std::to_string(c.partner) + "sentaku");
        EXPECT_EQ(w.sprite("About"), aboutPicture(c.examined)) << "selecting keeps the picture";
        // Reading the sounds also empties the record, so this drops what came before and the next
        // check hears the combination alone.
        w.sounds();

        w.call("Push_About_Item_Change");
        EXPECT_EQ(w.sounds(), std::vector<std::string>{kItemGet});
        EXPECT_EQ(w.sprite("About"), aboutPicture(c.picture));
        EXPECT_EQ(w.flag(c.flag), 1);
        EXPECT_EQ(w.flag("item_Flame_Set"), 0);

        w.frame();
        EXPECT_EQ(w.sprite("Icon" + std::to_string(c.changedSlot)), iconPicture(c.changedSlot, 6));
        EXPECT_EQ(w.coveredSlots(), std::set<int>{c.spentSlot});

        // The combination cleared the selection, so the partner is selected again. Without this
        // the second tap would fail for want of a selection and prove nothing about the combined
        // picture.
        w.call("PushItem" + std::to_string(c.partner) + "sentaku");
        w.call("Push_About_Item_Change");
        EXPECT_TRUE(w.sounds().empty()) << "the combined picture combines no more";
    }
}

TEST(ItemExamination, TheChangeControlIgnoresItemsThatDoNotBelongTogether) {
    // The held numbers are items, while the other two are slots. With items 1 and 12 held, slot 2
    // puts item 12 on view, which is why that row examines 2.
    struct Case {
        const char* what;
        std::vector<int> held;
        int examined, selectedThen;
    };
    const Case cases[] = {
        {"item 7 with its own slot", {6, 7}, 7, 7}, {"item 1 with item 6", {1, 6}, 1, 6},
        {"item 6 with item 2", {2, 6}, 6, 2},       {"item 12 with item 1", {1, 12}, 2, 1},
        {"item 3 with item 4", {3, 4}, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemWorld w;
        for (int n : c.held) w.hold({n});
        w.selectSlot(c.examined);
        w.call("Push_About_Item");
        const std::string shown = w.sprite("About");
        w.call("PushItem" + std::to_string(c.selectedThen) + "sentaku");
        w.call("Push_About_Item_Change");
        EXPECT_EQ(w.sprite("About"), shown);
        EXPECT_EQ(w.flag("tama1_In") + w.flag("tama4_In"), 0);
        // A refused change leaves the selection where it was, whereas a successful one sets it to
        // 0.
        EXPECT_EQ(w.flag("item_Flame_Set"), c.selectedThen);
        EXPECT_TRUE(w.sounds().empty());
    }
}

TEST(ItemExamination, ACombinedItemIsShownCombinedAndCombinesNoMore) {
    ItemWorld w;
    w.hold({1, 2});
    // The flag is raised directly, without the change control, so picture 59 has to come from the
    // flag when the panel opens.
    w.flag("tama1_In") = 1;
    w.selectSlot(1);
    w.call("Push_About_Item");
    EXPECT_EQ(w.sprite("About"), aboutPicture(59));
    w.call("PushItem2sentaku");
    w.call("Push_About_Item_Change");
    EXPECT_EQ(w.sprite("About"), aboutPicture(59));
    EXPECT_EQ(w.flag("item_Flame_Set"), 2);
    EXPECT_TRUE(w.sounds().empty());
}

TEST(ItemExamination, Item15TurnsOverOnceAndIsShownAfreshOnTheNextLook) {
    ItemWorld w;
    w.hold({15});
    w.selectSlot(5);
    w.call("Push_About_Item");
    EXPECT_EQ(w.sprite("About"), aboutPicture(15));
    w.call("Push_About_Item_Change");
    EXPECT_EQ(w.sounds(), std::vector<std::string>{kKami});
    EXPECT_EQ(w.sprite("About"), aboutPicture(56));
    EXPECT_EQ(w.flag("item_Flame_Set"), 5) << "turning over keeps the selection";
    w.call("Push_About_Item_Change");
    EXPECT_TRUE(w.sounds().empty());
    EXPECT_EQ(w.sprite("About"), aboutPicture(56));

    // Closing and reopening brings back picture 15 although slot 5 stayed selected throughout, so
    // the turned side lasts no longer than one look.
    w.call("Push_About_Item_End");
    w.call("Push_About_Item");
    EXPECT_EQ(w.sprite("About"), aboutPicture(15));
}

}  // namespace
}  // namespace itemtest
