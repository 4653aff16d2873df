/*
 * Publishes the item controller's fields and operations under text names, and drives its start and
 * its per-frame refresh. The describing half pairs names with pointers to members, mostly by
 * walking tables whose index gives the number in the name. The running half loads the state once
 * and then, on each update, derives the scene from the integers and saves them. Button handlers
 * therefore mostly change integers, and the next update turns the change into pictures, covers and
 * visibility.
 */
#include "game/inventory/ItemManager.h"

#include <string>
#include <vector>

#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemTables.h"
#include "game/puzzles/ButtonPassManager.h"

namespace game {

using namespace items;

namespace {

using Def = platform::ClassDef<ItemManager>;
using Handler = void (ItemManager::*)();
using IntHandler = void (ItemManager::*)(int);

// Joins a prefix, a number and an optional suffix: "tama", 3 and "_In" give "tama3_In". The loops
// below count from 0 while the names count from 1, so callers pass i + 1.
std::string numbered(const char* prefix, std::size_t n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

// Thin handlers of the scene's buttons, by family: entry i is the handler numbered i + 1.
constexpr Handler kSelectHandlers[] = {&I::PushItem1sentaku, &I::PushItem2sentaku, &I::PushItem3sentaku,
                                       &I::PushItem4sentaku, &I::PushItem5sentaku, &I::PushItem6sentaku,
                                       &I::PushItem7sentaku, &I::PushItem8sentaku, &I::PushItem9sentaku,
                                       &I::PushItem10sentaku};
// The order matters, as the registered name comes from the index alone: entry 10 is published as
// APush_Item11Get. An entry left out or swapped would tie a pick-up object's name to another item.
constexpr Handler kPickUpHandlers[] = {
    &I::APush_Item1Get,  &I::APush_Item2Get,  &I::APush_Item3Get,  &I::APush_Item4Get,  &I::APush_Item5Get,
    &I::APush_Item6Get,  &I::APush_Item7Get,  &I::APush_Item8Get,  &I::APush_Item9Get,  &I::APush_Item10Get,
    &I::APush_Item11Get, &I::APush_Item12Get, &I::APush_Item13Get, &I::APush_Item14Get, &I::APush_Item15Get,
    &I::APush_Item16Get, &I::APush_Item17Get, &I::APush_Item18Get, &I::APush_Item19Get, &I::APush_Item20Get,
    &I::APush_Item21Get, &I::APush_Item22Get, &I::APush_Item23Get, &I::APush_Item24Get, &I::APush_Item25Get,
    &I::APush_Item26Get, &I::APush_Item27Get, &I::APush_Item28Get, &I::APush_Item29Get, &I::APush_Item30Get,
    &I::APush_Item31Get, &I::APush_Item32Get, &I::APush_Item33Get, &I::APush_Item34Get, &I::APush_Item35Get,
    &I::APush_Item36Get, &I::APush_Item37Get, &I::APush_Item38Get, &I::APush_Item39Get, &I::APush_Item40Get};

// A row of numbered controls together with the operation they share. Names count from 1 and
// positions from 0, so APush_Coin2_4 ends up calling Coin2_Change(3).
struct ControlFamily {
    const char* prefix;  // the controls are prefix1, prefix2, ...
    std::vector<Handler> controls;
    const char* handlerName;  // the shared operation they pass their position to
    IntHandler handler;
};

// Const rather than constexpr, because the rows hold vectors of different lengths: three controls
// for some trays, six for the other tray and the piece sets.
const ControlFamily kControlFamilies[] = {
    {"APush_Coin_", {&I::APush_Coin_1, &I::APush_Coin_2, &I::APush_Coin_3}, "Coin_Change", &I::Coin_Change},
    {"APush_Coin2_",
     {&I::APush_Coin2_1, &I::APush_Coin2_2, &I::APush_Coin2_3, &I::APush_Coin2_4, &I::APush_Coin2_5,
      &I::APush_Coin2_6},
     "Coin2_Change",
     &I::Coin2_Change},
    {"Push_Coin3_", {&I::Push_Coin3_1, &I::Push_Coin3_2, &I::Push_Coin3_3}, "Coin3_Change", &I::Coin3_Change},
    {"Push_Coin4_", {&I::Push_Coin4_1, &I::Push_Coin4_2, &I::Push_Coin4_3}, "Coin4_Change", &I::Coin4_Change},
    {"ASet_", {&I::ASet_1, &I::ASet_2, &I::ASet_3, &I::ASet_4, &I::ASet_5, &I::ASet_6}, "SET", &I::SET},
    {"ASet2_",
     {&I::ASet2_1, &I::ASet2_2, &I::ASet2_3, &I::ASet2_4, &I::ASet2_5, &I::ASet2_6},
     "SET2",
     &I::SET2},
    {"ASet3_",
     {&I::ASet3_1, &I::ASet3_2, &I::ASet3_3, &I::ASet3_4, &I::ASet3_5, &I::ASet3_6},
     "SET3",
     &I::SET3},
    {"ASet4_",
     {&I::ASet4_1, &I::ASet4_2, &I::ASet4_3, &I::ASet4_4, &I::ASet4_5, &I::ASet4_6},
     "SET4",
     &I::SET4},
};

}  // namespace

// The fields the scene sets and the tools read, in declaration order, then every operation a scene
// button, a delayed call or the scripted player can reach by name.
platform::ClassInfo ItemManager::describe() {
    // Works with pointers to members only, so the description can be built without an ItemManager
    // object.
    Def def("ItemManager");
    // Name and member are matched by index, so kUseFlag must stay in number order: index 0 is
    // published as tama1_In.
    for (std::size_t i = 0; i < std::size(kUseFlag); ++i)
        def.field(numbered("tama", i + 1, "_In"), kUseFlag[i]);
    // No length is given here, unlike for the trays below: these groups start empty in the class
    // and may differ in size.
    for (std::size_t i = 0; i < std::size(kUseFlagGroup); ++i)
        def.field(numbered("Tama", i + 1, "_Go"), kUseFlagGroup[i]);
    for (std::size_t i = 0; i < std::size(kPickUpObject); ++i) {
        def.field(numbered("Item", i + 1, "_Ari"), kPickUpObject[i]);
        // The second object of item 7 is not in kPickUpObject, so it is slipped in at i = 6, right
        // after Item7_Ari, to keep the declaration order.
        if (i + 1 == 7) def.field("Item7_Ari2", &I::Item7_Ari2);
    }
    for (std::size_t i = 0; i < std::size(kHaveItem); ++i)
        def.field(numbered("haveItem", i + 1), kHaveItem[i]);
    // The number after a list equals its initial length in the class, so the two must be changed
    // together. A tray's picture lists are indexed by coin value: 4 entries serve empty and values
    // 1 to 3, 3 entries serve empty and values 1 and 2.
    def.field("Coin_In", &I::Coin_In, 3)
        .images("Coin_Go", &I::Coin_Go, 3)
        .sprites("Coin_Sp1", &I::Coin_Sp1, 4)
        .sprites("Coin_Sp2", &I::Coin_Sp2, 4)
        .sprites("Coin_Sp3", &I::Coin_Sp3, 4)
        .field("Coin_In2", &I::Coin_In2, 6)
        .images("Coin_Go2", &I::Coin_Go2, 6)
        .sprites("Coin2_Sp1", &I::Coin2_Sp1, 3)
        .sprites("Coin2_Sp2", &I::Coin2_Sp2, 3)
        .sprites("Coin2_Sp3", &I::Coin2_Sp3, 3)
        .sprites("Coin2_Sp4", &I::Coin2_Sp4, 3)
        .sprites("Coin2_Sp5", &I::Coin2_Sp5, 3)
        .sprites("Coin2_Sp6", &I::Coin2_Sp6, 3)
        .field("Coin_In3", &I::Coin_In3, 3)
        .images("Coin_Go3", &I::Coin_Go3, 3)
        .sprites("Coin3_Sp1", &I::Coin3_Sp1, 4)
        .sprites("Coin3_Sp2", &I::Coin3_Sp2, 4)
        .sprites("Coin3_Sp3", &I::Coin3_Sp3, 4)
        .field("Coin_In4", &I::Coin_In4, 3)
        .images("Coin_Go4", &I::Coin_Go4, 3)
        .sprites("Coin4_Sp1", &I::Coin4_Sp1, 4)
        .sprites("Coin4_Sp2", &I::Coin4_Sp2, 4)
        .sprites("Coin4_Sp3", &I::Coin4_Sp3, 4)
        .field("Set_In", &I::Set_In, 6)
        .field("Set_Go", &I::Set_Go, 6)
        .field("Set_In2", &I::Set_In2, 6)
        .field("Set_Go2", &I::Set_Go2, 6)
        .field("Set_In3", &I::Set_In3, 6)
        .field("Set_Go3", &I::Set_Go3, 6)
        .field("Set_In4", &I::Set_In4, 6)
        .field("Set_Go4", &I::Set_Go4, 6)
        .field("PanelA_Go", &I::PanelA_Go, 3)
        .field("PanelAHiki_Go", &I::PanelAHiki_Go, 3)
        .field("PanelAOpen_Go", &I::PanelAOpen_Go)
        .field("PanelB_Go", &I::PanelB_Go, 3)
        .field("PanelBHiki_Go", &I::PanelBHiki_Go, 3)
        .field("PanelBOpen_Go", &I::PanelBOpen_Go)
        .field("MOVE", &I::MOVE)
        .field("BOTAN", &I::BOTAN)
        .field("SOUND", &I::SOUND)
        .field("PanelA_In", &I::PanelA_In, 3)
        .field("PanelB_In", &I::PanelB_In, 3)
        .field("key_In", &I::key_In)
        .field("key2_In", &I::key2_In)
        .field("item_Flame_Set", &I::item_Flame_Set)
        .field("NoBack_In", &I::NoBack_In)
        .images("Item_Icon", &I::Item_Icon, kSlots)
        .field("Item_Kesi", &I::Item_Kesi, kSlots)
        .field("Item_Flame", &I::Item_Flame)
        .field("Item_Panel", &I::Item_Panel)
        .image("About_Item", &I::About_Item)
        .field("About_Item_Modori", &I::About_Item_Modori)
        .field("AboutTurn_Go", &I::AboutTurn_Go)
        .field("AboutCombine_Go", &I::AboutCombine_Go);
    // Publishes item1 to item10, one picture list per bar slot; select() compares the icon with
    // entry 0, the empty picture.
    for (std::size_t i = 0; i < std::size(kIconPictureLists); ++i)
        def.sprites(numbered("item", i + 1), kIconPictureLists[i], kIconPictures);
    // With 60 entries the last index is 59, the picture shown once items 1 and 2 are combined.
    def.sprites("about_Item", &I::about_Item, kAboutPictures);

    def.op("Load", &I::Load).op("Save", &I::Save).op("All", &I::All);
    for (std::size_t i = 0; i < std::size(kSelectHandlers); ++i)
        def.op(numbered("PushItem", i + 1, "sentaku"), kSelectHandlers[i]);
    def.op("Flame_Display", &I::Flame_Display);
    for (std::size_t i = 0; i < std::size(kPickUpHandlers); ++i)
        def.op(numbered("APush_Item", i + 1, "Get"), kPickUpHandlers[i]);
    def.op("AKumi", &I::AKumi)
        .op("AMizu_ari", &I::AMizu_ari)
        .op("APazul", &I::APazul)
        .op("AENezi_ari", &I::AENezi_ari)
        .op("AKakeNezi_ari", &I::AKakeNezi_ari)
        .op("AIsi_ari", &I::AIsi_ari)
        .op("AKey_ari", &I::AKey_ari)
        .op("Update_etc", &I::Update_etc)
        .op("Push_About_Item", &I::Push_About_Item)
        .op("Push_About_Item_Change", &I::Push_About_Item_Change)
        .op("Push_About_Item_End", &I::Push_About_Item_End);
    // Registers a family's numbered controls first and its shared operation after them:
    // APush_Coin_1 to APush_Coin_3, then Coin_Change.
    for (const ControlFamily& f : kControlFamilies) {
        for (std::size_t n = 0; n < f.controls.size(); ++n) def.op(numbered(f.prefix, n + 1), f.controls[n]);
        def.op(f.handlerName, f.handler);
    }
    // The four operations that clear a whole piece set take no position, so they stand outside the
    // families; build() then yields the finished description.
    return def.op("ASet_Miss", &I::ASet_Miss)
        .op("ASet2_Miss", &I::ASet2_Miss)
        .op("ASet3_Miss", &I::ASet3_Miss)
        .op("ASet4_Miss", &I::ASet4_Miss)
        .build();
}

// Loading has to come before the first update, because that update saves whatever the fields hold,
// which until then is their defaults.
void ItemManager::onStart() {
    Load();
}

// Makes the scene match the states; changes none of them.
void ItemManager::onUpdate() {
    // Judged from the possession states and use flags, not from the icons on screen, so it can run
    // before showIcons().
    showUsedUpCovers();
    showIcons();
    showPickUps();
    showPanels();
    // Runs on every update, so a handler such as Push_About_Item_Change only sets its flag and
    // leaves the storing to this call.
    Save();
    Update_etc();
    showPieceSets();
    showCoinTrays();
    // Follows item_Flame_Set, so when a combination resets that to 0, the frame moves aside to x
    // 300 here without the handler touching it.
    Flame_Display();
}

}  // namespace game
