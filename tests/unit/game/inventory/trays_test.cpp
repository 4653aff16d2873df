// Coin trays and piece sets: laying, taking back, the freezing openings, pictures and resets.
#include "ItemFixture.h"

namespace itemtest {
namespace {

using game::MoveManager;

// One way to fill a position: with this slot selected, a tap writes this value into the tray's
// list.
struct Lay {
    int slot;
    std::int32_t value;
    const char* needs;  // possession that must be 1 as well, or null
};
struct Tray {
    int number;
    const char* control;  // the position controls are control1, control2, ...
    const char* values;
    int positions;
    // A pointer to the member of MoveManager that freezes the tray once it is 1, so one test can
    // set the right opening for every row.
    std::int32_t MoveManager::*blockedBy;
    std::vector<Lay> lays;
    std::vector<int> refused;  // slots that lay nothing here
};
// The same slot can mean different values: slot 4 lays 2 on trays 1 and 2 but 3 on trays 3 and 4.
// Trays 3 and 4 also share one opening, t5open, and so freeze together. The tests use the first
// two lays and at least three positions of every tray, so a new row must have them.
const Tray kTrays[] = {
    {1,
     "APush_Coin_",
     "Coin_In",
     3,
     &MoveManager::t7open,
     {{3, 1, nullptr}, {4, 2, nullptr}, {5, 3, nullptr}},
     {0, 1, 2, 6, 10}},
    {2,
     "APush_Coin2_",
     "Coin_In2",
     6,
     &MoveManager::t17open,
     {{3, 1, "haveItem13"}, {4, 2, "haveItem14"}},
     {0, 1, 5, 6}},
    {3,
     "Push_Coin3_",
     "Coin_In3",
     3,
     &MoveManager::t5open,
     {{1, 1, nullptr}, {2, 2, nullptr}, {4, 3, nullptr}},
     {0, 3, 5, 9}},
    {4,
     "Push_Coin4_",
     "Coin_In4",
     3,
     &MoveManager::t5open,
     {{1, 1, nullptr}, {2, 2, nullptr}, {4, 3, nullptr}},
     {0, 3, 5, 9}},
};

// Positions count from 0 in the tests and in the lists, but the control names start at 1: position
// 1 of tray 2 is APush_Coin2_2.
std::string control(const Tray& t, int position) {
    return t.control + std::to_string(position + 1);
}

// Unlike the controls, the coin objects are numbered from 0, so position 1 of tray 2 is drawn by
// Coin2_1.
std::string coinObject(const Tray& t, int position) {
    return "Coin" + std::to_string(t.number) + "_" + std::to_string(position);
}

// Grants what a lay needs beyond its slot. For a lay without a need nothing is held at all, which
// shows that the selection alone decides there.
void holdFor(ItemWorld& w, const Lay& l) {
    if (l.needs) w.flag(l.needs) = 1;
}

TEST(CoinTrays, EachSlotLaysItsValueOnAnEmptyPositionAndClearsTheSelection) {
    for (const Tray& t : kTrays) {
        for (const Lay& l : t.lays) {
            for (int position = 0; position < t.positions; ++position) {
                SCOPED_TRACE("tray " + std::to_string(t.number) + " slot " + std::to_string(l.slot) +
                             " position " + std::to_string(position));
                ItemWorld w;
                holdFor(w, l);
                w.flag("item_Flame_Set") = l.slot;
                w.call(control(t, position));
                // The whole list is compared, so a coin that lands on a second position as well
                // fails the test.
                std::vector<std::int32_t> expected(static_cast<std::size_t>(t.positions), 0);
                expected[static_cast<std::size_t>(position)] = l.value;
                EXPECT_EQ(w.list(t.values), expected);
                EXPECT_EQ(w.flag("item_Flame_Set"), 0);
                EXPECT_EQ(w.sounds(), std::vector<std::string>{kPush1});
                // The list changes with the tap, but the picture is checked after a frame, which
                // draws the tray from its values.
                w.frame();
                EXPECT_EQ(w.sprite(coinObject(t, position)), coinPicture(t.number, position, l.value));
            }
        }
    }
}

TEST(CoinTrays, OtherSlotsAndMissingCoinsLayNothing) {
    for (const Tray& t : kTrays) {
        SCOPED_TRACE("tray " + std::to_string(t.number));
        for (int slot : t.refused) {
            ItemWorld w;
            // With all forty items held, a refusal can only come from the slot.
            for (int n = 1; n <= 40; ++n) w.hold({n});
            w.flag("item_Flame_Set") = slot;
            w.call(control(t, 0));
            EXPECT_EQ(w.list(t.values)[0], 0) << "slot " << slot;
            EXPECT_EQ(w.flag("item_Flame_Set"), slot);
            EXPECT_TRUE(w.sounds().empty());
        }
        // The opposite case: the slot is right and nothing is held. Only tray 2 has such lays,
        // slot 3 needing item 13 and slot 4 item 14.
        for (const Lay& l : t.lays) {
            if (!l.needs) continue;
            ItemWorld w;
            w.flag("item_Flame_Set") = l.slot;
            w.call(control(t, 0));
            EXPECT_EQ(w.list(t.values)[0], 0) << "slot " << l.slot << " without " << l.needs;
            EXPECT_TRUE(w.sounds().empty());
        }
    }
}

TEST(CoinTrays, ATapOnACoinTakesItBackAndKeepsTheSelection) {
    for (const Tray& t : kTrays) {
        SCOPED_TRACE("tray " + std::to_string(t.number));
        const Lay& first = t.lays[0];
        const Lay& second = t.lays[1];
        ItemWorld w;
        holdFor(w, first);
        holdFor(w, second);
        w.flag("item_Flame_Set") = first.slot;
        w.call(control(t, 1));
        w.sounds();

        // A different coin is selected before the tap to tell taking back from replacing. Swapping
        // takes two taps: on tray 1 the position goes from 1 to 0 and then to 2.
        w.flag("item_Flame_Set") = second.slot;
        w.call(control(t, 1));
        EXPECT_EQ(w.list(t.values)[1], 0) << "taken back, not replaced";
        EXPECT_EQ(w.flag("item_Flame_Set"), second.slot);
        EXPECT_EQ(w.sounds(), std::vector<std::string>{kPush1});
        w.frame();
        EXPECT_EQ(w.sprite(coinObject(t, 1)), coinPicture(t.number, 1, 0));

        // The first tap kept the selection, so the same control now lays the second coin without a
        // new choice, and that clears the selection.
        w.call(control(t, 1));
        EXPECT_EQ(w.list(t.values)[1], second.value);
        EXPECT_EQ(w.flag("item_Flame_Set"), 0);
        EXPECT_EQ(w.sounds(), std::vector<std::string>{kPush1});

        w.call(control(t, 2));
        EXPECT_TRUE(w.sounds().empty()) << "an empty position with nothing selected";
        EXPECT_EQ(w.list(t.values)[2], 0);
    }
}

TEST(CoinTrays, ATrayIgnoresEveryTapOnceItsOpeningHappened) {
    for (const Tray& t : kTrays) {
        SCOPED_TRACE("tray " + std::to_string(t.number));
        const Lay& l = t.lays[0];
        ItemWorld w;
        holdFor(w, l);
        w.flag("item_Flame_Set") = l.slot;
        // The coin has to be laid before the opening is set, since a frozen tray would refuse it
        // and leave nothing to take back.
        w.call(control(t, 0));
        w.sounds();
        w.move.*t.blockedBy = 1;
        // Both kinds of tap are tried on the frozen tray: this one would take the coin back, and
        // the one on the next position would lay another.
        w.call(control(t, 0));
        w.flag("item_Flame_Set") = l.slot;
        w.call(control(t, 1));
        std::vector<std::int32_t> expected(static_cast<std::size_t>(t.positions), 0);
        expected[0] = l.value;
        EXPECT_EQ(w.list(t.values), expected);
        EXPECT_EQ(w.flag("item_Flame_Set"), l.slot);
        EXPECT_TRUE(w.sounds().empty());
    }
}

TEST(CoinTrays, TheLockTraysReachTheirCompletionValuesThroughTheirControls) {
    ItemWorld w;
    w.hold({3, 4, 5, 13, 14});
    // The first pair fixes the element type, and the braced ones after it are converted to it.
    for (auto [slot, control] : {std::pair{5, "APush_Coin_1"},
                                 {3, "APush_Coin_2"},
                                 {4, "APush_Coin_3"},
                                 {3, "APush_Coin2_1"},
                                 {4, "APush_Coin2_5"}}) {
        // Every lay clears the selection, so the slot has to be chosen again before the next tap.
        w.selectSlot(slot);
        w.call(control);
    }
    // Slot 5 lays 3 on the first position, slot 3 lays 1 on the second and slot 4 lays 2 on the
    // third. On tray 2, slot 3 puts 1 in entry 0 and slot 4 puts 2 in entry 4.
    EXPECT_EQ(w.list("Coin_In"), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(w.list("Coin_In2"), (std::vector<std::int32_t>{1, 0, 0, 0, 2, 0}));
}

TEST(CoinTrays, AValueWithoutAPictureLeavesThePositionAsDrawn) {
    ItemWorld w;
    // A coin is drawn first, because on an empty position a picture left alone would look the same
    // as one reset to empty.
    w.list("Coin_In") = {2, 0, 0};
    w.list("Coin_In2") = {2, 0, 0, 0, 0, 0};
    w.frame();
    w.list("Coin_In") = {5, 0, 0};
    // The value 3 is valid on tray 1 but has no picture on tray 2, so the limit differs by tray.
    w.list("Coin_In2") = {3, 0, 0, 0, 0, 0};
    w.frame();
    EXPECT_EQ(w.sprite("Coin1_0"), coinPicture(1, 0, 2));
    EXPECT_EQ(w.sprite("Coin2_0"), coinPicture(2, 0, 2)) << "tray 2 has pictures for 0 to 2 only";
}

TEST(CoinTrays, ARestartEmptiesTheTraysAndGivesTheCoinsBack) {
    ItemWorld w;
    w.hold({3, 4});
    w.selectSlot(3);
    w.call("APush_Coin_1");
    w.selectSlot(4);
    w.call("APush_Coin_2");
    w.frame();
    // Coins lying on a tray are covered in the bar although their items are still held.
    EXPECT_EQ(w.coveredSlots(), (std::set<int>{3, 4}));

    // Starting again on the same world empties the trays and the selection but keeps the
    // possession flags, so the two slots are uncovered again.
    w.start();
    w.frame();
    EXPECT_EQ(w.list("Coin_In"), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(w.flag("haveItem3") + w.flag("haveItem4"), 2);
    EXPECT_EQ(w.flag("item_Flame_Set"), 0);
    EXPECT_EQ(w.coveredSlots(), std::set<int>{});
    EXPECT_EQ(w.sprite("Coin1_0"), coinPicture(1, 0, 0));
}

TEST(PieceSets, SlotsOneToThreeLayTheirNumberAndAnyTapOnAPieceTakesItBack) {
    const char* sets[] = {"", "2", "3", "4"};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE("set " + std::to_string(s + 1));
        const std::string prefix = std::string("ASet") + sets[s] + "_";
        const std::string values = std::string("Set_In") + sets[s];
        ItemWorld w;
        for (int slot = 1; slot <= 3; ++slot) {
            w.flag("item_Flame_Set") = slot;
            // Slot 1 taps control 3, which is entry 2 of the list, and slots 2 and 3 fill the
            // entries after it. The outer positions stay empty for the checks below.
            w.call(prefix + std::to_string(slot + 2));  // positions 2, 3, 4
            EXPECT_EQ(w.flag("item_Flame_Set"), 0);
        }
        EXPECT_EQ(w.list(values), (std::vector<std::int32_t>{0, 0, 1, 2, 3, 0}));
        EXPECT_EQ(w.sounds(), (std::vector<std::string>{kPush1, kPush1, kPush1}));
        w.frame();
        // A piece is shown or hidden rather than given another picture: entries 2 to 4 are nonzero
        // and visible, the rest hidden.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w.shown("Set" + std::to_string(s + 1) + "_" + std::to_string(i)), i >= 2 && i <= 4)
                << i;

        // Slot 5 lays a coin on tray 1, but the sets accept slots 1 to 3 and nothing else.
        w.flag("item_Flame_Set") = 5;
        w.call(prefix + "1");
        EXPECT_EQ(w.list(values)[0], 0) << "slot 5 lays nothing";
        EXPECT_EQ(w.flag("item_Flame_Set"), 5);
        EXPECT_TRUE(w.sounds().empty());

        // Slot 5 is still selected from the refused tap. Taking a piece back clears it, whereas
        // the coin trays keep the selection in the same situation.
        w.call(prefix + "3");
        EXPECT_EQ(w.list(values)[2], 0);
        EXPECT_EQ(w.flag("item_Flame_Set"), 0) << "taking back clears the selection";
        EXPECT_EQ(w.sounds(), std::vector<std::string>{kPush1});

        // Slot 2 could lay a piece, but the position is occupied, so the tap removes what is there
        // and lays nothing. Another tap would need a new selection.
        w.flag("item_Flame_Set") = 2;
        w.call(prefix + "4");
        EXPECT_EQ(w.list(values)[3], 0) << "taken back even with a piece selected";
        EXPECT_EQ(w.flag("item_Flame_Set"), 0);
    }
}

TEST(PieceSets, TheResetEmptiesItsOwnSetSilentlyAndKeepsTheSelection) {
    const char* sets[] = {"", "2", "3", "4"};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE("set " + std::to_string(s + 1));
        ItemWorld w;
        // All four sets are filled alike, so a reset that reaches into another set, or misses part
        // of its own, changes the comparison below.
        for (const char* other : sets) w.list(std::string("Set_In") + other) = {1, 2, 3, 3, 2, 1};
        w.flag("item_Flame_Set") = 2;
        w.call(std::string("ASet") + sets[s] + "_Miss");
        for (int o = 0; o < 4; ++o)
            EXPECT_EQ(
                w.list(std::string("Set_In") + sets[o]),
                o == s ? std::vector<std::int32_t>(6, 0) : (std::vector<std::int32_t>{1, 2, 3, 3, 2, 1}))
                << o;
        // A reset differs from taking pieces back one by one: the selection stays and no sound is
        // played.
        EXPECT_EQ(w.flag("item_Flame_Set"), 2);
        EXPECT_TRUE(w.sounds().empty());
        w.frame();
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(w.shown("Set" + std::to_string(s + 1) + "_" + std::to_string(i)));
    }
}

}  // namespace
}  // namespace itemtest
