// What the per-frame step shows: used-up covers, pick-up objects, panel puzzles and use-flag groups.
#include <functional>

#include "ItemFixture.h"

namespace itemtest {
namespace {

using game::MoveManager;

// Each row is set up by a function because what spends an item is spread over use flags, coin and
// panel lists, and the locks in MoveManager. The whole set of covered slots is compared, so a
// cover on a wrong slot fails the row just as a missing one does.
TEST(ItemDisplay, AUsedUpCoverFollowsWhatItsItemWasSpentOn) {
    struct Case {
        const char* what;
        std::vector<int> held;
        std::function<void(ItemWorld&)> setUp;
        std::set<int> covered;
    };
    // Holding a later item changes the condition for its slot. Item 1 needs both tama2_In and
    // tama7_In, but with item 11 also held PanelA_In[2] decides instead, so both screws alone give
    // no cover. Where a tier 3 or 4 item is held, the slot is expected to stay uncovered even if
    // the item beneath it is spent.
    const Case cases[] = {
        {"nothing done", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, [](ItemWorld&) {}, {}},
        {"one screw only", {1}, [](ItemWorld& w) { w.flag("tama2_In") = 1; }, {}},
        {"the other screw only", {1}, [](ItemWorld& w) { w.flag("tama7_In") = 1; }, {}},
        {"both screws", {1}, [](ItemWorld& w) { w.flag("tama2_In") = w.flag("tama7_In") = 1; }, {1}},
        {"item 11 takes over from the spent tool",
         {1, 11},
         [](ItemWorld& w) { w.flag("tama2_In") = w.flag("tama7_In") = 1; },
         {}},
        {"item 11 on the panel", {11}, [](ItemWorld& w) { w.list("PanelA_In")[2] = 1; }, {1}},
        {"item 1's row ignores the panel", {1}, [](ItemWorld& w) { w.list("PanelA_In")[2] = 1; }, {}},
        {"tiers 3 and 4 are never used up",
         {11, 21, 31},
         [](ItemWorld& w) { w.list("PanelA_In")[2] = 1; },
         {}},
        {"item 2 combined", {2}, [](ItemWorld& w) { w.flag("tama1_In") = 1; }, {2}},
        {"item 12 follows its own flag", {2, 12}, [](ItemWorld& w) { w.flag("tama1_In") = 1; }, {}},
        {"water poured", {12}, [](ItemWorld& w) { w.flag("tama6_In") = 1; }, {2}},
        {"coins on tray 1",
         {3, 4, 5},
         [](ItemWorld& w) {
             // Entries are coin values and 0 is an empty position. With coins 1 and 3 laid and
             // coin 2 absent, slots 3 and 5 are covered and slot 4 is not.
             w.list("Coin_In") = {1, 0, 3};
         },
         {3, 5}},
        {"coin 2 on tray 1",
         {3, 4, 5},
         [](ItemWorld& w) {
             w.list("Coin_In") = {0, 2, 0};
         },
         {4}},
        {"tray 1 solved, empty after a restart",
         {3, 4, 5},
         [](ItemWorld& w) { w.move.t24open = 1; },
         {3, 4, 5}},
        {"items 13 and 14 follow tray 2",
         {3, 4, 13, 14},
         [](ItemWorld& w) {
             // Both signs that tray 1 is done are set, yet slots 3 and 4 stay uncovered because
             // items 13 and 14 look at tray 2, which is empty. Slot 5 is covered although nothing
             // is held there: its tier 1 condition applies without the item, as it does for slots
             // 3 and 4 in the row where item 15 is held alone.
             w.move.t24open = 1;
             w.list("Coin_In") = {1, 2, 3};
         },
         {5}},
        {"coins 13 and 14 on tray 2",
         {13, 14},
         [](ItemWorld& w) { w.list("Coin_In2") = {1, 0, 0, 0, 2, 0}; },
         {3, 4}},
        {"coin of item 14 only",
         {13, 14},
         [](ItemWorld& w) { w.list("Coin_In2") = {0, 0, 2, 0, 0, 0}; },
         {4}},
        {"tray 2 solved", {13, 14}, [](ItemWorld& w) { w.move.t17open = 1; }, {3, 4}},
        {"tray 2 does not cover tier 1",
         {3, 4},
         [](ItemWorld& w) { w.list("Coin_In2") = {1, 2, 1, 2, 1, 2}; },
         {}},
        {"item 15 spent on lock 16", {15}, [](ItemWorld& w) { w.move.t16open = 1; }, {5}},
        {"item 15 is no coin", {15}, [](ItemWorld& w) { w.move.t24open = 1; }, {3, 4}},
        {"key made", {6, 7}, [](ItemWorld& w) { w.flag("tama4_In") = 1; }, {6}},
        {"key used", {7}, [](ItemWorld& w) { w.flag("key_In") = 1; }, {7}},
        {"last door", {16}, [](ItemWorld& w) { w.move.door = 1; }, {6}},
        {"the door is not item 6's", {6}, [](ItemWorld& w) { w.move.door = 1; }, {}},
        {"item 17 has no row", {7, 17}, [](ItemWorld& w) { w.flag("key_In") = 1; }, {}},
        {"a keepsake picked before item 17 shows no cover",
         {7, 37},
         [](ItemWorld& w) { w.flag("key_In") = 1; },
         {}},
        {"a keepsake picked before item 18 shows no cover",
         {8, 28},
         [](ItemWorld& w) { w.flag("tama3_In") = 1; },
         {}},
        {"a tier 4 keepsake over spent item 12", {12, 32}, [](ItemWorld& w) { w.flag("tama6_In") = 1; }, {}},
        {"stone placed", {8}, [](ItemWorld& w) { w.flag("tama3_In") = 1; }, {8}},
        {"panel pieces 9 and 10",
         {9, 10},
         [](ItemWorld& w) {
             // The first two entries belong to slots 9 and 10; the third is the one that covers
             // item 11 in slot 1.
             w.list("PanelA_In") = {1, 1, 0};
         },
         {9, 10}},
        {"panel piece of slot 10 only",
         {9, 10},
         [](ItemWorld& w) {
             w.list("PanelA_In") = {0, 1, 0};
         },
         {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemWorld w;
        for (int n : c.held) w.hold({n});
        // Must come before the frame, because the per-frame step works out the covers from the
        // state it finds.
        c.setUp(w);
        w.frame();
        EXPECT_EQ(w.coveredSlots(), c.covered);
    }
}

TEST(ItemDisplay, ACoinTakenBackFromTheTrayUncoversItsSlot) {
    ItemWorld w;
    w.hold({3});
    // The coin has to be selected first, since the tray operation lays the selected item.
    w.selectSlot(3);
    w.call("APush_Coin_2");
    w.frame();
    EXPECT_EQ(w.coveredSlots(), std::set<int>{3});
    // The same call on an occupied position takes the coin back. The cover is worked out anew in
    // the next frame, so nothing has to be undone by hand.
    w.call("APush_Coin_2");
    w.frame();
    EXPECT_EQ(w.coveredSlots(), std::set<int>{});
}

TEST(ItemDisplay, APickUpObjectIsHiddenExactlyWhileItsItemIsHeld) {
    ItemWorld w;
    w.frame();
    for (int item = 1; item <= 40; ++item) {
        SCOPED_TRACE(item);
        w.call("APush_Item" + std::to_string(item) + "Get");
        w.frame();
        // Pick-ups add up over the loop: after item 7, objects 1 to 7 are hidden and 8 to 40 still
        // show. Item 7 has a second object, which must disappear along with the first.
        for (int n = 1; n <= 40; ++n) EXPECT_EQ(w.shown("Item" + std::to_string(n) + "_Ari"), n > item) << n;
        EXPECT_EQ(w.shown("Item7_Ari2"), item < 7);
    }
    // Item 20 was held with a 1 until here, so the change to 2 has to bring back an object that
    // was already hidden.
    w.flag("haveItem20") = 2;
    w.frame();
    EXPECT_TRUE(w.shown("Item20_Ari")) << "only a 1 counts as held";
}

TEST(ItemDisplay, PanelPiecesShowOneByOneAndThePanelOpensWithAllThree) {
    for (const char* puzzle : {"A", "B"}) {
        SCOPED_TRACE(puzzle);
        const std::string p = puzzle;
        ItemWorld w;
        // A reference to the controller's own list, so assigning to it below changes what the next
        // frame reads.
        std::vector<std::int32_t>& pieces = w.list("Panel" + p + "_In");
        // The states run in one world, so pieces must also hide again: going from {0, 1, 0} to {1,
        // 0, 1} removes the middle one. In {1, 1, 2} the 2 does not count as placed, so the third
        // piece stays hidden and the panel closed.
        for (const std::vector<std::int32_t>& placed :
             {std::vector<std::int32_t>{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 2}, {1, 1, 1}}) {
            pieces = placed;
            w.frame();
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(w.shown("Panel" + p + "_" + std::to_string(i)), placed[i] == 1) << i;
                EXPECT_EQ(w.shown("Panel" + p + "Hiki_" + std::to_string(i)), placed[i] == 1) << i;
            }
            EXPECT_EQ(w.shown("Panel" + p + "Open"), (placed == std::vector<std::int32_t>{1, 1, 1}));
        }
    }
}

TEST(ItemDisplay, EachUseFlagShowsItsOwnGroup) {
    ItemWorld w;
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE(n);
        w.flag("tama" + std::to_string(n) + "_In") = 1;
        // Clearing the previous flag leaves a single flag set per frame, so the check below also
        // proves that the group shown a frame earlier is hidden again. Flags are numbered from 1,
        // hence the guard.
        if (n > 1) w.flag("tama" + std::to_string(n - 1) + "_In") = 0;
        w.frame();
        for (int g = 1; g <= 30; ++g) EXPECT_EQ(w.shown("Tama" + std::to_string(g) + "_0"), g == n) << g;
        // Group 1 is the one group the fixture gives two objects, so it alone can show that a flag
        // switches more than the first.
        EXPECT_EQ(w.shown("Tama1_1"), n == 1) << "every object of the group";
    }
}

}  // namespace
}  // namespace itemtest
