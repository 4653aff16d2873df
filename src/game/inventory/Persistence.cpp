/*
 * Moves the item controller's progress between memory and the save store, driven by one table that
 * pairs each store key with the integer it stands for. Load, Save and All walk the same rows and
 * let savedValue turn a row into a pointer, so a state added to the table is read, written and
 * cleared together. A row whose target is not there gives null and is passed over by all three.
 * None of them commits the store; Menu::BackToTitle does that before it changes the scene.
 */
#include <string_view>

#include "game/inventory/ItemManager.h"
#include "game/inventory/ItemTables.h"
#include "platform/SaveStore.h"

namespace game {

using namespace items;

namespace {

// One saved integer: a field of its own, or an entry of a panel list.
struct SaveKey {
    // For a row with an integer member of its own; list stays null and entry 0, and savedValue
    // reads neither.
    constexpr SaveKey(std::string_view name, std::int32_t I::*field) : key(name), field(field) {}
    // For an entry of a panel list. The null in second place leaves field at its null default,
    // which is how savedValue tells the two kinds of row apart: {"KEY_PANEL1C", nullptr,
    // &I::PanelA_In, 2} ends up as the third integer of PanelA_In.
    constexpr SaveKey(std::string_view name, std::nullptr_t, std::vector<std::int32_t> I::*list,
                      std::size_t entry)
        : key(name), list(list), entry(entry) {}
    platform::StoreKey key;
    // Takes precedence over list when set.
    std::int32_t I::*field = nullptr;
    // Must be set whenever field is null, because savedValue follows it without a test.
    std::vector<std::int32_t> I::*list = nullptr;
    std::size_t entry = 0;
};

// Every saved item state, in the order Save writes and Load reads them. The same table clears them.
constinit SaveKey kSaveKeys[] = {
    {"KEY_HAVEITEM1", &I::haveItem1},
    {"KEY_HAVEITEM2", &I::haveItem2},
    {"KEY_HAVEITEM3", &I::haveItem3},
    {"KEY_HAVEITEM4", &I::haveItem4},
    {"KEY_HAVEITEM5", &I::haveItem5},
    {"KEY_HAVEITEM6", &I::haveItem6},
    {"KEY_HAVEITEM7", &I::haveItem7},
    {"KEY_HAVEITEM8", &I::haveItem8},
    {"KEY_HAVEITEM9", &I::haveItem9},
    {"KEY_HAVEITEM10", &I::haveItem10},
    {"KEY_HAVEITEM11", &I::haveItem11},
    {"KEY_HAVEITEM12", &I::haveItem12},
    {"KEY_HAVEITEM13", &I::haveItem13},
    {"KEY_HAVEITEM14", &I::haveItem14},
    {"KEY_HAVEITEM15", &I::haveItem15},
    {"KEY_HAVEITEM16", &I::haveItem16},
    {"KEY_HAVEITEM17", &I::haveItem17},
    {"KEY_HAVEITEM18", &I::haveItem18},
    {"KEY_HAVEITEM19", &I::haveItem19},
    {"KEY_HAVEITEM20", &I::haveItem20},
    {"KEY_HAVEITEM21", &I::haveItem21},
    {"KEY_HAVEITEM22", &I::haveItem22},
    {"KEY_HAVEITEM23", &I::haveItem23},
    {"KEY_HAVEITEM24", &I::haveItem24},
    {"KEY_HAVEITEM25", &I::haveItem25},
    {"KEY_HAVEITEM26", &I::haveItem26},
    {"KEY_HAVEITEM27", &I::haveItem27},
    {"KEY_HAVEITEM28", &I::haveItem28},
    {"KEY_HAVEITEM29", &I::haveItem29},
    {"KEY_HAVEITEM30", &I::haveItem30},
    {"KEY_HAVEITEM31", &I::haveItem31},
    {"KEY_HAVEITEM32", &I::haveItem32},
    {"KEY_HAVEITEM33", &I::haveItem33},
    {"KEY_HAVEITEM34", &I::haveItem34},
    {"KEY_HAVEITEM35", &I::haveItem35},
    {"KEY_HAVEITEM36", &I::haveItem36},
    {"KEY_HAVEITEM37", &I::haveItem37},
    {"KEY_HAVEITEM38", &I::haveItem38},
    {"KEY_HAVEITEM39", &I::haveItem39},
    {"KEY_HAVEITEM40", &I::haveItem40},
    {"KEY_KEY", &I::key_In},
    {"KEY_KEY2", &I::key2_In},
    {"KEY_TAMA1", &I::tama1_In},
    {"KEY_TAMA2", &I::tama2_In},
    {"KEY_TAMA3", &I::tama3_In},
    {"KEY_TAMA4", &I::tama4_In},
    {"KEY_TAMA5", &I::tama5_In},
    {"KEY_TAMA6", &I::tama6_In},
    {"KEY_TAMA7", &I::tama7_In},
    {"KEY_TAMA8", &I::tama8_In},
    {"KEY_TAMA9", &I::tama9_In},
    {"KEY_TAMA10", &I::tama10_In},
    {"KEY_TAMA11", &I::tama11_In},
    {"KEY_TAMA12", &I::tama12_In},
    {"KEY_TAMA13", &I::tama13_In},
    {"KEY_TAMA14", &I::tama14_In},
    {"KEY_TAMA15", &I::tama15_In},
    {"KEY_TAMA16", &I::tama16_In},
    {"KEY_TAMA17", &I::tama17_In},
    {"KEY_TAMA18", &I::tama18_In},
    {"KEY_TAMA19", &I::tama19_In},
    {"KEY_TAMA20", &I::tama20_In},
    {"KEY_TAMA21", &I::tama21_In},
    {"KEY_TAMA22", &I::tama22_In},
    {"KEY_TAMA23", &I::tama23_In},
    {"KEY_TAMA24", &I::tama24_In},
    {"KEY_TAMA25", &I::tama25_In},
    {"KEY_TAMA26", &I::tama26_In},
    {"KEY_TAMA27", &I::tama27_In},
    {"KEY_TAMA28", &I::tama28_In},
    {"KEY_TAMA29", &I::tama29_In},
    {"KEY_TAMA30", &I::tama30_In},
    {"KEY_PANEL1A", nullptr, &I::PanelA_In, 0},
    {"KEY_PANEL1B", nullptr, &I::PanelA_In, 1},
    {"KEY_PANEL1C", nullptr, &I::PanelA_In, 2},
    {"KEY_PANEL2A", nullptr, &I::PanelB_In, 0},
    {"KEY_PANEL2B", nullptr, &I::PanelB_In, 1},
    {"KEY_PANEL2C", nullptr, &I::PanelB_In, 2},
};

// The integer a key stands for; null when the scene shortened a panel list.
std::int32_t* savedValue(ItemManager& m, const SaveKey& k) {
    // The pointer leads straight into the controller, so writing through it changes the live
    // state.
    if (k.field) return &(m.*k.field);
    std::vector<std::int32_t>& list = m.*k.list;
    // With a list of two integers, entry 2 yields null. The pointer lasts only until the list is
    // resized; the callers use it at once.
    return k.entry < list.size() ? &list[k.entry] : nullptr;
}

}  // namespace

// Only a stored 1 counts: a flag never drops back to 0 here, and any other value is ignored.
void ItemManager::Load() {
    platform::SaveStore& s = store();
    // A key the store does not have reads as 0 and changes nothing. Since a 1 already in memory
    // survives a stored 0, the result equals the stored flags only when the fields were cleared
    // beforehand, as All does.
    for (const SaveKey& k : kSaveKeys)
        if (std::int32_t* v = savedValue(*this, k); v && s.get(k.key, 0) == 1) *v = 1;
}

void ItemManager::Save() {
    platform::SaveStore& s = store();
    // Zeros are written too, so a cleared state replaces an older stored 1. A row without a target
    // leaves its stored value untouched.
    for (const SaveKey& k : kSaveKeys)
        if (std::int32_t* v = savedValue(*this, k)) s.set(k.key, *v);
}

// Clears exactly what is saved; the selection, the trays and the sets are left as they are.
void ItemManager::All() {
    // Works in memory alone: the stored values remain until Save runs, and a Load before that
    // would bring the stored 1s back.
    for (const SaveKey& k : kSaveKeys)
        if (std::int32_t* v = savedValue(*this, k)) *v = 0;
}

}  // namespace game
