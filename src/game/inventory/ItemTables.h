#pragma once
// The numbered field families of the item controller as tables, and the few scene operations the
// controller's files share. Internal to the inventory.
#include <cstddef>
#include <string>
#include <vector>

#include "game/audio/SOUND.h"
#include "game/exploration/MoveManager.h"
#include "game/inventory/ItemManager.h"
#include "platform/SceneObject.h"

namespace game::items {

using I = ItemManager;
using Objects = I::ObjectList;
using Pictures = I::SpriteList;

// Entry N - 1: use flag N.
inline constexpr std::int32_t I::*kUseFlag[] = {
    &I::tama1_In,  &I::tama2_In,  &I::tama3_In,  &I::tama4_In,  &I::tama5_In,  &I::tama6_In,
    &I::tama7_In,  &I::tama8_In,  &I::tama9_In,  &I::tama10_In, &I::tama11_In, &I::tama12_In,
    &I::tama13_In, &I::tama14_In, &I::tama15_In, &I::tama16_In, &I::tama17_In, &I::tama18_In,
    &I::tama19_In, &I::tama20_In, &I::tama21_In, &I::tama22_In, &I::tama23_In, &I::tama24_In,
    &I::tama25_In, &I::tama26_In, &I::tama27_In, &I::tama28_In, &I::tama29_In, &I::tama30_In};
// Entry N - 1: the objects of use flag N.
inline constexpr Objects I::*kUseFlagGroup[] = {
    &I::Tama1_Go,  &I::Tama2_Go,  &I::Tama3_Go,  &I::Tama4_Go,  &I::Tama5_Go,  &I::Tama6_Go,
    &I::Tama7_Go,  &I::Tama8_Go,  &I::Tama9_Go,  &I::Tama10_Go, &I::Tama11_Go, &I::Tama12_Go,
    &I::Tama13_Go, &I::Tama14_Go, &I::Tama15_Go, &I::Tama16_Go, &I::Tama17_Go, &I::Tama18_Go,
    &I::Tama19_Go, &I::Tama20_Go, &I::Tama21_Go, &I::Tama22_Go, &I::Tama23_Go, &I::Tama24_Go,
    &I::Tama25_Go, &I::Tama26_Go, &I::Tama27_Go, &I::Tama28_Go, &I::Tama29_Go, &I::Tama30_Go};
// Entry N - 1: the possession state of item N.
inline constexpr std::int32_t I::*kHaveItem[] = {
    &I::haveItem1,  &I::haveItem2,  &I::haveItem3,  &I::haveItem4,  &I::haveItem5,  &I::haveItem6,
    &I::haveItem7,  &I::haveItem8,  &I::haveItem9,  &I::haveItem10, &I::haveItem11, &I::haveItem12,
    &I::haveItem13, &I::haveItem14, &I::haveItem15, &I::haveItem16, &I::haveItem17, &I::haveItem18,
    &I::haveItem19, &I::haveItem20, &I::haveItem21, &I::haveItem22, &I::haveItem23, &I::haveItem24,
    &I::haveItem25, &I::haveItem26, &I::haveItem27, &I::haveItem28, &I::haveItem29, &I::haveItem30,
    &I::haveItem31, &I::haveItem32, &I::haveItem33, &I::haveItem34, &I::haveItem35, &I::haveItem36,
    &I::haveItem37, &I::haveItem38, &I::haveItem39, &I::haveItem40};
// Entry N - 1: the pick-up object of item N (Item7_Ari2 goes with item 7).
inline constexpr platform::SceneObject* I::*kPickUpObject[] = {
    &I::Item1_Ari,  &I::Item2_Ari,  &I::Item3_Ari,  &I::Item4_Ari,  &I::Item5_Ari,  &I::Item6_Ari,
    &I::Item7_Ari,  &I::Item8_Ari,  &I::Item9_Ari,  &I::Item10_Ari, &I::Item11_Ari, &I::Item12_Ari,
    &I::Item13_Ari, &I::Item14_Ari, &I::Item15_Ari, &I::Item16_Ari, &I::Item17_Ari, &I::Item18_Ari,
    &I::Item19_Ari, &I::Item20_Ari, &I::Item21_Ari, &I::Item22_Ari, &I::Item23_Ari, &I::Item24_Ari,
    &I::Item25_Ari, &I::Item26_Ari, &I::Item27_Ari, &I::Item28_Ari, &I::Item29_Ari, &I::Item30_Ari,
    &I::Item31_Ari, &I::Item32_Ari, &I::Item33_Ari, &I::Item34_Ari, &I::Item35_Ari, &I::Item36_Ari,
    &I::Item37_Ari, &I::Item38_Ari, &I::Item39_Ari, &I::Item40_Ari};
// Entry k - 1: the icon pictures of bar slot k.
inline constexpr Pictures I::*kIconPictureLists[] = {&I::item1, &I::item2, &I::item3, &I::item4, &I::item5,
                                                     &I::item6, &I::item7, &I::item8, &I::item9, &I::item10};

// Items whose picture changes once something was done with them: the icon shows entry 6 of the
// slot's list, the examination panel the given picture.
struct ChangedPicture {
    int slot;
    int tier;
    std::int32_t I::*flag;
    std::size_t about;
};
inline constexpr std::size_t kChangedIcon = 6;
inline constexpr ChangedPicture kChangedPictures[] = {
    {1, 1, &I::tama1_In, 59},  // item 1, combined with item 2
    {2, 2, &I::tama5_In, 57},  // item 12, filled with water
    {7, 1, &I::tama4_In, 58},  // item 7, combined with item 6
};

// Item number of a bar slot's tier (1 to 4).
constexpr int itemAt(int slot, int tier) {
    return slot + I::kSlots * (tier - 1);
}

inline bool held(const I& m, int item) {
    return m.*kHaveItem[item - 1] == 1;
}

// A reference or list entry the scene left empty is the scene's fault; play goes on without it.
inline void show(platform::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}
inline void place(platform::SceneObject* o, platform::Vec3 p) {
    if (o) o->position = p;
}
inline void setPicture(platform::SceneObject* o, const Pictures& pictures, std::size_t entry) {
    if (o && o->image && entry < pictures.size()) o->image->sprite = pictures[entry];
}
// Pictures compare by identity: the sprite an image shows against an entry of a list.
inline bool shows(const platform::SceneObject* o, const Pictures& pictures, std::size_t entry) {
    return o && o->image && entry < pictures.size() && o->image->sprite == pictures[entry];
}
template <class T>
T* at(const std::vector<T*>& list, std::size_t i) {
    return i < list.size() ? list[i] : nullptr;
}

// A flag of the exploration controller; 0 while the scene has not set MOVE.
inline std::int32_t moveFlag(const I& m, std::int32_t MoveManager::*flag) {
    return m.MOVE ? m.MOVE->*flag : 0;
}

inline void play(I& m, void (SOUND::*effect)()) {
    if (m.SOUND) (m.SOUND->*effect)();
}

// A step of progress: the hint and answer pages have to be unlocked again for the next one.
inline void resetHint(I& m) {
    if (m.MOVE) m.MOVE->Kouryaku_Check_In = 0;
}

}  // namespace game::items
