// The names scene buttons bind to: every handler family of the item controller, complete.
#include "ItemFixture.h"

namespace itemtest {
namespace {

TEST(ItemHandlers, EveryButtonHandlerCanBeBoundByName) {
    // Operations called without a number. The families below are appended to these 19 names before
    // anything is checked.
    std::vector<std::string> plain = {"AKumi",
                                      "AMizu_ari",
                                      "APazul",
                                      "AENezi_ari",
                                      "AKakeNezi_ari",
                                      "AIsi_ari",
                                      "AKey_ari",
                                      "Push_About_Item",
                                      "Push_About_Item_Change",
                                      "Push_About_Item_End",
                                      "Flame_Display",
                                      "Update_etc",
                                      "All",
                                      "Load",
                                      "Save",
                                      "ASet_Miss",
                                      "ASet2_Miss",
                                      "ASet3_Miss",
                                      "ASet4_Miss"};
    // Appends the numbered names of one family to the list, counting from 1: PushItem with 10 and
    // sentaku gives PushItem1sentaku to PushItem10sentaku.
    const auto family = [&](const std::string& prefix, int n, const std::string& suffix = "") {
        for (int i = 1; i <= n; ++i) plain.push_back(prefix + std::to_string(i) + suffix);
    };
    family("PushItem", 10, "sentaku");
    family("APush_Item", 40, "Get");
    family("APush_Coin_", 3);
    family("APush_Coin2_", 6);
    family("Push_Coin3_", 3);
    family("Push_Coin4_", 3);
    for (const char* set : {"ASet_", "ASet2_", "ASet3_", "ASet4_"}) family(set, 6);
    // These take the position as an argument and count it from 0, unlike the numbered names, which
    // start at 1.
    const std::vector<std::string> withPosition = {
        "Coin_Change", "Coin2_Change", "Coin3_Change", "Coin4_Change", "SET", "SET2", "SET3", "SET4"};

    const ClassInfo info = ItemManager::describe();
    for (const std::string& name : plain) {
        const OpInfo* op = info.op(name);
        // This must stop the test, because the next line dereferences the pointer and a missing
        // name yields null.
        ASSERT_NE(op, nullptr) << name;
        EXPECT_FALSE(op->takesInt) << name;
    }
    for (const std::string& name : withPosition) {
        const OpInfo* op = info.op(name);
        ASSERT_NE(op, nullptr) << name;
        EXPECT_TRUE(op->takesInt) << name;
    }
    // The lookups prove that the planned names exist, and the equal count proves that there is
    // nothing beyond them. The sum is 19 single names, 65 from the item and coin families and 24
    // from the sets, so 108, plus 8 with a position: 116. A new operation has to be added to one
    // of the lists.
    EXPECT_EQ(info.ops.size(), plain.size() + withPosition.size()) << "no operation twice or unplanned";
}

TEST(ItemHandlers, EachPositionControlPassesItsOwnPosition) {
    // Here slot is the selection made before the tap and laid is the number that must then stand
    // in the list called values.
    struct Family {
        const char* prefix;
        int positions;
        const char* values;
        int slot;
        std::int32_t laid;
    };
    // The tray controls are walked position by position in the tray tests.
    const Family families[] = {
        {"ASet_", 6, "Set_In", 1, 1},
        {"ASet2_", 6, "Set_In2", 2, 2},
        {"ASet3_", 6, "Set_In3", 3, 3},
        {"ASet4_", 6, "Set_In4", 1, 1},
    };
    for (const Family& f : families) {
        for (int position = 0; position < f.positions; ++position) {
            SCOPED_TRACE(f.prefix + std::to_string(position + 1));
            // A fresh world for every control keeps earlier pieces out of the list, so a control
            // that passes a neighbour's position shows up as a nonzero entry in the wrong place.
            ItemWorld w;
            w.flag("item_Flame_Set") = f.slot;
            w.call(f.prefix + std::to_string(position + 1));
            std::vector<std::int32_t> expected(static_cast<std::size_t>(f.positions), 0);
            // Control names count from 1 and list entries from 0: ASet2_4 with slot 2 selected
            // must give 0, 0, 0, 2, 0, 0.
            expected[static_cast<std::size_t>(position)] = f.laid;
            EXPECT_EQ(w.list(f.values), expected);
        }
    }
    ItemWorld w;
    w.flag("item_Flame_Set") = 5;
    // Called directly, position 2 is the third entry, and slot 5 lays the value 3 there.
    w.call("Coin_Change", 2);
    EXPECT_EQ(w.list("Coin_In"), (std::vector<std::int32_t>{0, 0, 3}))
        << "the shared operation takes the position";
}

}  // namespace
}  // namespace itemtest
