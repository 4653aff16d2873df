// Picking items up, and the spots of the views that take the selected item.
#include "ItemFixture.h"

namespace itemtest {
namespace {

TEST(ItemPickUp, EachPickUpTakesItsOwnItemOnceWithTheSound) {
    // One world serves all forty pick-ups on purpose. After item 3 the flags 1 to 3 are raised and
    // 4 to 40 are not, so a handler that takes a neighbour's item fails at once.
    ItemWorld w;
    for (int item = 1; item <= 40; ++item) {
        SCOPED_TRACE(item);
        w.call("APush_Item" + std::to_string(item) + "Get");
        for (int n = 1; n <= 40; ++n)
            EXPECT_EQ(w.flag("haveItem" + std::to_string(n)), n <= item ? 1 : 0) << n;
        EXPECT_EQ(w.sounds(), std::vector<std::string>{kItemGet});
        w.call("APush_Item" + std::to_string(item) + "Get");
        EXPECT_EQ(w.flag("haveItem" + std::to_string(item)), 1);
        EXPECT_TRUE(w.sounds().empty()) << "a held item is not taken again";
    }
}

// A target accepts one bar slot, needs its item or an earlier step, and works once.
struct Target {
    const char* op;
    // The selected slot, not the item number: AKumi wants slot 2 but needs item 12.
    int slot;
    std::vector<const char*> needs;  // each must be 1
    // The flag the use raises. Once it is 1, the target refuses further use.
    const char* records;
    const char* sound;
    bool stepsProgress;  // the hint payment starts over
};
// Some rows build on others: AKumi records tama5_In, which AMizu_ari needs. AENezi_ari and
// AKakeNezi_ari share slot and need but record different flags, so using one does not use up the
// other.
const Target kTargets[] = {
    {"AKumi", 2, {"haveItem12"}, "tama5_In", kWater, false},
    {"AMizu_ari", 2, {"tama5_In"}, "tama6_In", kWater, true},
    {"AENezi_ari", 1, {"tama1_In"}, "tama2_In", kPush1, true},
    {"AKakeNezi_ari", 1, {"tama1_In"}, "tama7_In", kPush1, true},
    {"AIsi_ari", 8, {}, "tama3_In", kPush1, true},
    {"AKey_ari", 7, {"tama4_In"}, "key_In", kUnlock, true},
};

// Every integer a target could touch, to see that a refused tap changes none of them.
std::vector<std::int32_t> snapshot(ItemWorld& w) {
    // Yields 13 numbers: nine flags, three panel entries and the hint counter. A target that
    // records into a new flag needs it added here, or the refusal tests will not notice a change
    // to it.
    std::vector<std::int32_t> s;
    for (const char* f : {"tama1_In", "tama2_In", "tama3_In", "tama4_In", "tama5_In", "tama6_In", "tama7_In",
                          "key_In", "item_Flame_Set"})
        s.push_back(w.flag(f));
    for (std::int32_t v : w.list("PanelA_In")) s.push_back(v);
    s.push_back(w.move.Kouryaku_Check_In);
    return s;
}

void prepare(ItemWorld& w, const Target& t, int slot) {
    for (const char* n : t.needs) w.flag(n) = 1;
    w.flag("item_Flame_Set") = slot;
    // A nonzero start makes a reset to 0 distinguishable from a counter nobody touched.
    w.move.Kouryaku_Check_In = 2;
}

TEST(ItemTargets, EachTargetTakesItsSlotRecordsTheUseAndClearsTheSelection) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.op);
        ItemWorld w;
        prepare(w, t, t.slot);
        w.call(t.op);
        EXPECT_EQ(w.flag(t.records), 1);
        EXPECT_EQ(w.flag("item_Flame_Set"), 0);
        EXPECT_EQ(w.sounds(), std::vector<std::string>{t.sound});
        EXPECT_EQ(w.move.Kouryaku_Check_In, t.stepsProgress ? 0 : 2);

        // The first use cleared the selection. Restoring it, with the needs still met, leaves the
        // recorded use as the reason for the refusal.
        w.flag("item_Flame_Set") = t.slot;
        const auto before = snapshot(w);
        w.call(t.op);
        EXPECT_EQ(snapshot(w), before) << "a second use does nothing";
        EXPECT_TRUE(w.sounds().empty());
    }
}

TEST(ItemTargets, ATargetRefusesEveryOtherSlotAndAMissingStepWithoutChangingAnything) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.op);
        // Slot 0 stands for nothing selected and must be refused like the wrong slots.
        for (int slot = 0; slot <= 10; ++slot) {
            if (slot == t.slot) continue;
            ItemWorld w;
            prepare(w, t, slot);
            const auto before = snapshot(w);
            w.call(t.op);
            EXPECT_EQ(snapshot(w), before) << "slot " << slot;
            EXPECT_TRUE(w.sounds().empty());
        }
        // Needs are withdrawn one at a time with the right slot selected. AIsi_ari has none, so
        // this loop does not run for it.
        for (const char* missing : t.needs) {
            ItemWorld w;
            prepare(w, t, t.slot);
            w.flag(missing) = 0;
            const auto before = snapshot(w);
            w.call(t.op);
            EXPECT_EQ(snapshot(w), before) << "without " << missing << ", and the slot stays selected";
            EXPECT_TRUE(w.sounds().empty());
        }
    }
}

TEST(ItemTargets, DrawingWaterOpensThePanelOnTheFilledVessel) {
    ItemWorld w;
    w.hold({2, 12});
    w.selectSlot(2);
    // Push_About_Item is not called here: the use itself must open the panel.
    w.call("AKumi");
    EXPECT_EQ(w.object("Panel").position, (Vec3{0, 40, 0}));
    EXPECT_TRUE(w.shown("Modori"));
    EXPECT_EQ(w.sprite("About"), aboutPicture(57));
    w.frame();
    EXPECT_EQ(w.sprite("Icon2"), iconPicture(2, 6));
}

TEST(ItemTargets, ThePanelPuzzleTakesItsThreePiecesInAnyOrder) {
    const std::vector<std::vector<int>> orders = {{9, 10, 1}, {1, 10, 9}, {10, 1, 9}};
    // Indexed by slot: slot 9 fills entry 0, slot 10 entry 1 and slot 1 entry 2. The other zeros
    // are padding and are not read. The order 10, 1, 9 therefore gives 0 1 0, then 0 1 1, then 1 1
    // 1.
    const int entryOfSlot[11] = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        ItemWorld w;
        // Slot 1 needs item 11 here; holding item 1 alone is not enough.
        w.hold({1, 9, 10, 11});
        w.move.Kouryaku_Check_In = 2;
        std::vector<std::int32_t> expected{0, 0, 0};
        for (int slot : order) {
            w.flag("item_Flame_Set") = slot;
            w.call("APazul");
            expected[static_cast<std::size_t>(entryOfSlot[slot])] = 1;
            EXPECT_EQ(w.list("PanelA_In"), expected);
            EXPECT_EQ(w.flag("item_Flame_Set"), 0);
            EXPECT_EQ(w.sounds(), std::vector<std::string>{kPush1});
        }
        for (int slot : {9, 10, 1}) {
            // A refused piece stays selected, so the slot is set anew for every tap.
            w.flag("item_Flame_Set") = slot;
            w.call("APazul");
            EXPECT_EQ(w.flag("item_Flame_Set"), slot) << "a placed piece is not taken again";
        }
        EXPECT_TRUE(w.sounds().empty());
        EXPECT_EQ(w.move.Kouryaku_Check_In, 2) << "the panel leaves the hint payment alone";
    }
}

TEST(ItemTargets, ThePanelPuzzleRefusesSlotOneBeforeItem11AndOtherSlots) {
    for (int slot : {1, 2, 8, 0}) {
        SCOPED_TRACE(slot);
        ItemWorld w;
        // Item 1 is held without item 11, so slot 1 is refused for the missing item, slots 2 and 8
        // because they have no place in the panel, and 0 because nothing is selected.
        w.hold({1, 2, 8});
        w.flag("item_Flame_Set") = slot;
        w.call("APazul");
        EXPECT_EQ(w.list("PanelA_In"), (std::vector<std::int32_t>{0, 0, 0}));
        EXPECT_EQ(w.flag("item_Flame_Set"), slot);
        EXPECT_TRUE(w.sounds().empty());
    }
}

}  // namespace
}  // namespace itemtest
