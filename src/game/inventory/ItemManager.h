#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"

namespace game {

class MoveManager;
class ButtonPassManager;
class SOUND;

// The item controller of the game scene: which items the player holds and what was done with them,
// the inventory bar and its selection, the pick-up objects and item-use targets, the examination
// panel, and the coin trays and piece sets. Every frame it makes the scene match its integers and
// saves them. Item N lies in bar slot (N - 1) % 10 + 1 at tier (N - 1) / 10 + 1; a slot shows its
// highest-tier held item, unless that is a keepsake and an item beneath is still to be used.
class ItemManager : public platform::Behaviour {
  public:
    using ObjectRef = platform::SceneObject*;
    using ObjectList = std::vector<platform::SceneObject*>;
    using IntList = std::vector<std::int32_t>;
    using SpriteList = std::vector<std::string>;  // sprite ids
    static constexpr int kItems = 40;
    static constexpr int kSlots = 10;
    static constexpr int kUseFlags = 30;
    static constexpr std::size_t kIconPictures = 7;    // per bar slot: empty, tiers 1 to 4, unused, changed
    static constexpr std::size_t kAboutPictures = 60;  // empty, items 1 to 40, unused, four changed pictures

    static platform::ClassInfo describe();
    void onStart() override;
    void onUpdate() override;

    // --- state and saving ---
    void Load();
    void Save();
    void All();

    // --- inventory bar ---
    void PushItem1sentaku() { select(1); }
    void PushItem2sentaku() { select(2); }
    void PushItem3sentaku() { select(3); }
    void PushItem4sentaku() { select(4); }
    void PushItem5sentaku() { select(5); }
    void PushItem6sentaku() { select(6); }
    void PushItem7sentaku() { select(7); }
    void PushItem8sentaku() { select(8); }
    void PushItem9sentaku() { select(9); }
    void PushItem10sentaku() { select(10); }
    void Flame_Display();

    // --- pick-up and item-use targets ---
    // The pick-up object of item N calls APush_ItemNGet.
    void APush_Item1Get() { pickUp(1); }
    void APush_Item2Get() { pickUp(2); }
    void APush_Item3Get() { pickUp(3); }
    void APush_Item4Get() { pickUp(4); }
    void APush_Item5Get() { pickUp(5); }
    void APush_Item6Get() { pickUp(6); }
    void APush_Item7Get() { pickUp(7); }
    void APush_Item8Get() { pickUp(8); }
    void APush_Item9Get() { pickUp(9); }
    void APush_Item10Get() { pickUp(10); }
    void APush_Item11Get() { pickUp(11); }
    void APush_Item12Get() { pickUp(12); }
    void APush_Item13Get() { pickUp(13); }
    void APush_Item14Get() { pickUp(14); }
    void APush_Item15Get() { pickUp(15); }
    void APush_Item16Get() { pickUp(16); }
    void APush_Item17Get() { pickUp(17); }
    void APush_Item18Get() { pickUp(18); }
    void APush_Item19Get() { pickUp(19); }
    void APush_Item20Get() { pickUp(20); }
    void APush_Item21Get() { pickUp(21); }
    void APush_Item22Get() { pickUp(22); }
    void APush_Item23Get() { pickUp(23); }
    void APush_Item24Get() { pickUp(24); }
    void APush_Item25Get() { pickUp(25); }
    void APush_Item26Get() { pickUp(26); }
    void APush_Item27Get() { pickUp(27); }
    void APush_Item28Get() { pickUp(28); }
    void APush_Item29Get() { pickUp(29); }
    void APush_Item30Get() { pickUp(30); }
    void APush_Item31Get() { pickUp(31); }
    void APush_Item32Get() { pickUp(32); }
    void APush_Item33Get() { pickUp(33); }
    void APush_Item34Get() { pickUp(34); }
    void APush_Item35Get() { pickUp(35); }
    void APush_Item36Get() { pickUp(36); }
    void APush_Item37Get() { pickUp(37); }
    void APush_Item38Get() { pickUp(38); }
    void APush_Item39Get() { pickUp(39); }
    void APush_Item40Get() { pickUp(40); }
    void AKumi();
    void AMizu_ari();
    void APazul();
    void AENezi_ari();
    void AKakeNezi_ari();
    void AIsi_ari();
    void AKey_ari();

    // --- world-state display ---
    void Update_etc();

    // --- examination and combination ---
    void Push_About_Item();
    void Push_About_Item_Change();
    void Push_About_Item_End();

    // --- coin trays and piece sets ---
    // Each position control passes its position, counted from 0, to its tray's or set's operation.
    void APush_Coin_1() { Coin_Change(0); }
    void APush_Coin_2() { Coin_Change(1); }
    void APush_Coin_3() { Coin_Change(2); }
    void APush_Coin2_1() { Coin2_Change(0); }
    void APush_Coin2_2() { Coin2_Change(1); }
    void APush_Coin2_3() { Coin2_Change(2); }
    void APush_Coin2_4() { Coin2_Change(3); }
    void APush_Coin2_5() { Coin2_Change(4); }
    void APush_Coin2_6() { Coin2_Change(5); }
    void Push_Coin3_1() { Coin3_Change(0); }
    void Push_Coin3_2() { Coin3_Change(1); }
    void Push_Coin3_3() { Coin3_Change(2); }
    void Push_Coin4_1() { Coin4_Change(0); }
    void Push_Coin4_2() { Coin4_Change(1); }
    void Push_Coin4_3() { Coin4_Change(2); }
    void Coin_Change(int coinNo) { changeCoin(0, coinNo); }
    void Coin2_Change(int coinNo) { changeCoin(1, coinNo); }
    void Coin3_Change(int coinNo) { changeCoin(2, coinNo); }
    void Coin4_Change(int coinNo) { changeCoin(3, coinNo); }
    void ASet_1() { SET(0); }
    void ASet_2() { SET(1); }
    void ASet_3() { SET(2); }
    void ASet_4() { SET(3); }
    void ASet_5() { SET(4); }
    void ASet_6() { SET(5); }
    void ASet2_1() { SET2(0); }
    void ASet2_2() { SET2(1); }
    void ASet2_3() { SET2(2); }
    void ASet2_4() { SET2(3); }
    void ASet2_5() { SET2(4); }
    void ASet2_6() { SET2(5); }
    void ASet3_1() { SET3(0); }
    void ASet3_2() { SET3(1); }
    void ASet3_3() { SET3(2); }
    void ASet3_4() { SET3(3); }
    void ASet3_5() { SET3(4); }
    void ASet3_6() { SET3(5); }
    void ASet4_1() { SET4(0); }
    void ASet4_2() { SET4(1); }
    void ASet4_3() { SET4(2); }
    void ASet4_4() { SET4(3); }
    void ASet4_5() { SET4(4); }
    void ASet4_6() { SET4(5); }
    void SET(int setNo) { changeSet(0, setNo); }
    void SET2(int setNo) { changeSet(1, setNo); }
    void SET3(int setNo) { changeSet(2, setNo); }
    void SET4(int setNo) { changeSet(3, setNo); }
    void ASet_Miss() { clearSet(0); }
    void ASet2_Miss() { clearSet(1); }
    void ASet3_Miss() { clearSet(2); }
    void ASet4_Miss() { clearSet(3); }

    // --- fields, in declaration order ---
    // Use flags: 1 once what the flag stands for was done with an item (only 1 to 7 are ever set).
    std::int32_t tama1_In = 0, tama2_In = 0, tama3_In = 0, tama4_In = 0, tama5_In = 0, tama6_In = 0,
                 tama7_In = 0, tama8_In = 0, tama9_In = 0, tama10_In = 0, tama11_In = 0, tama12_In = 0,
                 tama13_In = 0, tama14_In = 0, tama15_In = 0, tama16_In = 0, tama17_In = 0, tama18_In = 0,
                 tama19_In = 0, tama20_In = 0, tama21_In = 0, tama22_In = 0, tama23_In = 0, tama24_In = 0,
                 tama25_In = 0, tama26_In = 0, tama27_In = 0, tama28_In = 0, tama29_In = 0, tama30_In = 0;
    // Use-flag groups: every object shown while the flag of the same number is 1.
    ObjectList Tama1_Go, Tama2_Go, Tama3_Go, Tama4_Go, Tama5_Go, Tama6_Go, Tama7_Go, Tama8_Go, Tama9_Go,
        Tama10_Go, Tama11_Go, Tama12_Go, Tama13_Go, Tama14_Go, Tama15_Go, Tama16_Go, Tama17_Go, Tama18_Go,
        Tama19_Go, Tama20_Go, Tama21_Go, Tama22_Go, Tama23_Go, Tama24_Go, Tama25_Go, Tama26_Go, Tama27_Go,
        Tama28_Go, Tama29_Go, Tama30_Go;
    // Pick-up objects lying in the views, shown while their item is not held; Item7_Ari2 follows Item7_Ari.
    ObjectRef Item1_Ari = nullptr, Item2_Ari = nullptr, Item3_Ari = nullptr, Item4_Ari = nullptr,
              Item5_Ari = nullptr, Item6_Ari = nullptr, Item7_Ari = nullptr, Item7_Ari2 = nullptr,
              Item8_Ari = nullptr, Item9_Ari = nullptr, Item10_Ari = nullptr, Item11_Ari = nullptr,
              Item12_Ari = nullptr, Item13_Ari = nullptr, Item14_Ari = nullptr, Item15_Ari = nullptr,
              Item16_Ari = nullptr, Item17_Ari = nullptr, Item18_Ari = nullptr, Item19_Ari = nullptr,
              Item20_Ari = nullptr, Item21_Ari = nullptr, Item22_Ari = nullptr, Item23_Ari = nullptr,
              Item24_Ari = nullptr, Item25_Ari = nullptr, Item26_Ari = nullptr, Item27_Ari = nullptr,
              Item28_Ari = nullptr, Item29_Ari = nullptr, Item30_Ari = nullptr, Item31_Ari = nullptr,
              Item32_Ari = nullptr, Item33_Ari = nullptr, Item34_Ari = nullptr, Item35_Ari = nullptr,
              Item36_Ari = nullptr, Item37_Ari = nullptr, Item38_Ari = nullptr, Item39_Ari = nullptr,
              Item40_Ari = nullptr;
    // Possession states: 1 once the item is held. Whether it is used up follows from other flags.
    std::int32_t haveItem1 = 0, haveItem2 = 0, haveItem3 = 0, haveItem4 = 0, haveItem5 = 0, haveItem6 = 0,
                 haveItem7 = 0, haveItem8 = 0, haveItem9 = 0, haveItem10 = 0, haveItem11 = 0, haveItem12 = 0,
                 haveItem13 = 0, haveItem14 = 0, haveItem15 = 0, haveItem16 = 0, haveItem17 = 0,
                 haveItem18 = 0, haveItem19 = 0, haveItem20 = 0, haveItem21 = 0, haveItem22 = 0,
                 haveItem23 = 0, haveItem24 = 0, haveItem25 = 0, haveItem26 = 0, haveItem27 = 0,
                 haveItem28 = 0, haveItem29 = 0, haveItem30 = 0, haveItem31 = 0, haveItem32 = 0,
                 haveItem33 = 0, haveItem34 = 0, haveItem35 = 0, haveItem36 = 0, haveItem37 = 0,
                 haveItem38 = 0, haveItem39 = 0, haveItem40 = 0;
    // Coin trays: one value per position (0 empty, else the coin's value), one image per position and
    // one picture list per position (entry v: the coin of value v lying there).
    IntList Coin_In = IntList(3, 0);
    ObjectList Coin_Go = ObjectList(3, nullptr);
    SpriteList Coin_Sp1 = SpriteList(4), Coin_Sp2 = SpriteList(4), Coin_Sp3 = SpriteList(4);
    IntList Coin_In2 = IntList(6, 0);
    ObjectList Coin_Go2 = ObjectList(6, nullptr);
    SpriteList Coin2_Sp1 = SpriteList(3), Coin2_Sp2 = SpriteList(3), Coin2_Sp3 = SpriteList(3),
               Coin2_Sp4 = SpriteList(3), Coin2_Sp5 = SpriteList(3), Coin2_Sp6 = SpriteList(3);
    IntList Coin_In3 = IntList(3, 0);
    ObjectList Coin_Go3 = ObjectList(3, nullptr);
    SpriteList Coin3_Sp1 = SpriteList(4), Coin3_Sp2 = SpriteList(4), Coin3_Sp3 = SpriteList(4);
    IntList Coin_In4 = IntList(3, 0);
    ObjectList Coin_Go4 = ObjectList(3, nullptr);
    SpriteList Coin4_Sp1 = SpriteList(4), Coin4_Sp2 = SpriteList(4), Coin4_Sp3 = SpriteList(4);
    // Piece sets: six positions each (0 empty, else the bar slot whose piece lies there) and their objects.
    IntList Set_In = IntList(6, 0);
    ObjectList Set_Go = ObjectList(6, nullptr);
    IntList Set_In2 = IntList(6, 0);
    ObjectList Set_Go2 = ObjectList(6, nullptr);
    IntList Set_In3 = IntList(6, 0);
    ObjectList Set_Go3 = ObjectList(6, nullptr);
    IntList Set_In4 = IntList(6, 0);
    ObjectList Set_Go4 = ObjectList(6, nullptr);
    // Panel puzzles: a piece object and its companion per piece, and the open panel.
    ObjectList PanelA_Go = ObjectList(3, nullptr);
    ObjectList PanelAHiki_Go = ObjectList(3, nullptr);
    ObjectRef PanelAOpen_Go = nullptr;
    ObjectList PanelB_Go = ObjectList(3, nullptr);
    ObjectList PanelBHiki_Go = ObjectList(3, nullptr);
    ObjectRef PanelBOpen_Go = nullptr;
    MoveManager* MOVE = nullptr;
    ButtonPassManager* BOTAN = nullptr;  // held for the scene; nothing here uses it
    game::SOUND* SOUND = nullptr;
    // Panel pieces, 1 once placed: PanelA_In takes the pieces of bar slots 9 and 10 and item 11.
    IntList PanelA_In = IntList(3, 0);
    IntList PanelB_In = IntList(3, 0);
    std::int32_t key_In = 0;  // 1 once the key made from items 6 and 7 was used
    std::int32_t key2_In = 0;
    std::int32_t item_Flame_Set = 0;  // the selected bar slot, 0 for none; not saved
    // Set in the scene; while it is not 0 the examination panel stays open (the exploration controller
    // also keeps its navigation cover shown while it is 1).
    std::int32_t NoBack_In = 0;
    ObjectList Item_Icon = ObjectList(kSlots, nullptr);
    ObjectList Item_Kesi = ObjectList(kSlots, nullptr);
    ObjectRef Item_Flame = nullptr;
    ObjectRef Item_Panel = nullptr;
    ObjectRef About_Item = nullptr;
    ObjectRef About_Item_Modori = nullptr;
    // Signposts on the panel for what cannot be guessed: the picture can be turned over, and the
    // item on show goes together with another one the player holds.
    ObjectRef AboutTurn_Go = nullptr;
    ObjectRef AboutCombine_Go = nullptr;
    SpriteList item1 = SpriteList(kIconPictures), item2 = SpriteList(kIconPictures),
               item3 = SpriteList(kIconPictures), item4 = SpriteList(kIconPictures),
               item5 = SpriteList(kIconPictures), item6 = SpriteList(kIconPictures),
               item7 = SpriteList(kIconPictures), item8 = SpriteList(kIconPictures),
               item9 = SpriteList(kIconPictures), item10 = SpriteList(kIconPictures);
    SpriteList about_Item = SpriteList(kAboutPictures);

  private:
    // The highest-tier held item of a bar slot, as its icon and the examination panel picture it.
    struct CurrentItem {
        int tier = 0;           // 1 to 4; 0 for an empty slot
        std::size_t icon = 0;   // entry of the slot's icon pictures
        std::size_t about = 0;  // entry of about_Item
    };
    CurrentItem currentItem(int slot) const;
    static bool isKeepsake(int slot, int tier);  // used for nothing: no used-up row
    bool stillToUse(int slot, int tier) const;   // held, spent on something later, not yet spent
    bool usedUp(int slot) const;
    void showSignposts();
    void select(int slot);
    void pickUp(int item);
    void openPanel(std::size_t picture);
    void showUsedUpCovers();
    void showIcons();
    void showPickUps();
    void showPanels();
    void showPieceSets();
    void showCoinTrays();
    void changeCoin(int tray, int coinNo);
    void changeSet(int set, int setNo);
    void clearSet(int set);
};

}  // namespace game
