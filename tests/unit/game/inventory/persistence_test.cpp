// Item states in the save store: the 78 keys, their order, the only-1 rule of loading, and All.
#include "ItemFixture.h"

namespace itemtest {
namespace {

// A saved integer as the tests name it: a field, or an entry of a panel list.
struct Saved {
    std::string key;
    // For a panel entry this is the name of the whole list, and the entry below picks the integer
    // in it.
    std::string field;
    int entry = -1;  // -1: the field is an integer of its own
};

// Written out independently of the controller's table, in the order of the save.
std::vector<Saved> savedIntegers() {
    // The order of these loops is the expected order of writing: 40 items, 2 keys, 30 tama states
    // and two panels of 3 entries, 78 in all.
    std::vector<Saved> saved;
    for (int n = 1; n <= 40; ++n)
        saved.push_back({"KEY_HAVEITEM" + std::to_string(n), "haveItem" + std::to_string(n)});
    saved.push_back({"KEY_KEY", "key_In"});
    saved.push_back({"KEY_KEY2", "key2_In"});
    for (int n = 1; n <= 30; ++n)
        saved.push_back({"KEY_TAMA" + std::to_string(n), "tama" + std::to_string(n) + "_In"});
    // The cast turns the sum back into a character, since an int cannot be appended to a string.
    // Entry 0 gives KEY_PANEL1A, entry 2 KEY_PANEL1C.
    for (int e = 0; e < 3; ++e) saved.push_back({std::string("KEY_PANEL1") + char('A' + e), "PanelA_In", e});
    for (int e = 0; e < 3; ++e) saved.push_back({std::string("KEY_PANEL2") + char('A' + e), "PanelB_In", e});
    return saved;
}

// Returns a reference so that tests can set a state as well as read it, whichever kind it is. A
// list that is too short throws instead of reading past its end.
std::int32_t& value(ItemWorld& w, const Saved& s) {
    return s.entry < 0 ? w.flag(s.field) : w.list(s.field).at(static_cast<std::size_t>(s.entry));
}

std::vector<std::string> keysOf(const std::vector<Saved>& saved) {
    std::vector<std::string> keys;
    for (const Saved& s : saved) keys.push_back(s.key);
    return keys;
}

TEST(ItemSave, EveryFrameWritesTheSeventyEightKeysInOrder) {
    const std::vector<std::string> keys = keysOf(savedIntegers());
    ASSERT_EQ(keys.size(), 78u);
    // The world is left unstarted so that start-up falls into the first frame. Tests that fill the
    // store beforehand depend on this, as the load must find their values.
    ItemWorld w{ItemWorld::NotStarted{}};
    w.frame();
    EXPECT_EQ(w.store.writes, keys);
    w.store.writes.clear();
    w.frame();
    EXPECT_EQ(w.store.writes, keys) << "written again, changed or not";
}

TEST(ItemSave, EachKeyLoadsIntoItsOwnFieldAndIsWrittenBackFromIt) {
    const std::vector<Saved> saved = savedIntegers();
    // One key is set per world and all 78 states are checked each time, so two swapped keys, or
    // one key feeding two fields, cannot go unnoticed.
    for (const Saved& only : saved) {
        SCOPED_TRACE(only.key);
        ItemWorld w{ItemWorld::NotStarted{}};
        w.store.set(only.key, 1);
        w.frame();  // start-up loads, the frame saves
        for (const Saved& s : saved) {
            // The comparison is by address, which works because both loops refer to elements of
            // the same vector. Taking either one by copy would make it false for every entry.
            const std::int32_t expected = &s == &only ? 1 : 0;
            EXPECT_EQ(value(w, s), expected) << s.field << " " << s.entry;
            EXPECT_EQ(w.store.get(s.key, -1), expected) << s.key;
        }
    }
}

TEST(ItemSave, OnlyAStoredOneRaisesAFieldAndNothingLowersOne) {
    // One state of each kind, an integer of its own and an entry of a list.
    const Saved key{"KEY_TAMA4", "tama4_In"}, panel{"KEY_PANEL2B", "PanelB_In", 1};
    for (const Saved& s : {key, panel}) {
        for (std::int32_t stored : {0, 2, -1, 7}) {
            SCOPED_TRACE(s.key + " = " + std::to_string(stored));
            ItemWorld w{ItemWorld::NotStarted{}};
            w.store.set(s.key, stored);
            w.frame();
            EXPECT_EQ(value(w, s), 0);
            EXPECT_EQ(w.store.get(s.key, -1), 0) << "the ignored value is overwritten by the next save";

            value(w, s) = 1;
            w.store.set(s.key, stored);
            // Load is called directly because a frame would also save, and the stored value under
            // test would be overwritten.
            w.items().Load();
            EXPECT_EQ(value(w, s), 1) << "a load never takes a 1 back";
        }
    }
}

TEST(ItemSave, AllClearsTheSavedStatesOnly) {
    const std::vector<Saved> saved = savedIntegers();
    ItemWorld w{ItemWorld::NotStarted{}};
    for (const Saved& s : saved) w.store.set(s.key, 1);
    w.frame();
    w.selectSlot(4);
    // The states outside the save get nonzero values first, so that clearing them by mistake would
    // show.
    w.list("Coin_In") = {3, 0, 2};
    w.list("Set_In2") = {1, 2, 3, 0, 0, 1};
    w.flag("NoBack_In") = 1;

    w.call("All");
    for (const Saved& s : saved) EXPECT_EQ(value(w, s), 0) << s.field << " " << s.entry;
    EXPECT_EQ(w.flag("item_Flame_Set"), 4);
    EXPECT_EQ(w.flag("NoBack_In"), 1);
    EXPECT_EQ(w.list("Coin_In"), (std::vector<std::int32_t>{3, 0, 2}));
    EXPECT_EQ(w.list("Set_In2"), (std::vector<std::int32_t>{1, 2, 3, 0, 0, 1}));

    // All is checked on the fields first and on the store after a frame, whose save carries the
    // zeros there.
    w.frame();
    for (const Saved& s : saved) EXPECT_EQ(w.store.get(s.key, -1), 0) << s.key;
    EXPECT_EQ(w.sprite("Icon4"), iconPicture(4, 0)) << "the slot is empty now";
    EXPECT_EQ(w.object("Frame").position, (Vec3{72, -264, 0})) << "but the frame stays on it";
}

}  // namespace
}  // namespace itemtest
