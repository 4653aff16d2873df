#include "game/inventory/ItemManager.h"
#include "game/inventory/ItemTables.h"

namespace game {

using namespace items;

namespace {

// Local positions of the selection frame by item_Flame_Set: aside for nothing selected, then the
// slots in two rows of five.
constexpr platform::Vec3 kFramePositions[] = {
    {300, -252, 0},                                                                // nothing selected
    {-143, -264, 0}, {-72, -264, 0}, {0, -264, 0}, {72, -264, 0}, {143, -264, 0},  // slots 1 to 5
    {-143, -339, 0}, {-72, -339, 0}, {0, -339, 0}, {72, -339, 0}, {143, -339, 0},  // slots 6 to 10
};

}  // namespace

// The highest held tier; but a keepsake does not take the place of an item of its slot that is still
// to be used (the key under a keepsake picked early would be lost to sight): the slot shows that item
// until it is spent, and the keepsake after.
ItemManager::CurrentItem ItemManager::currentItem(int slot) const {
    int tier = 4;
    while (tier >= 1 && !held(*this, itemAt(slot, tier))) --tier;
    if (tier < 1) return {};
    if (isKeepsake(slot, tier))
        for (int below = tier - 1; below >= 1; --below)
            if (stillToUse(slot, below)) {
                tier = below;
                break;
            }
    CurrentItem c{tier, static_cast<std::size_t>(tier), static_cast<std::size_t>(itemAt(slot, tier))};
    for (const ChangedPicture& p : kChangedPictures)
        if (p.slot == slot && p.tier == tier && this->*p.flag == 1) c = {tier, kChangedIcon, p.about};
    return c;
}

// Every frame, changed or not; a used-up item keeps its picture (its cover goes over it).
void ItemManager::showIcons() {
    for (int slot = 1; slot <= kSlots; ++slot)
        setPicture(at(Item_Icon, slot - 1), this->*kIconPictureLists[slot - 1], currentItem(slot).icon);
}

// Looks at what the icon shows, not at the possession states: an item picked up becomes selectable
// once the next frame has drawn it.
void ItemManager::select(int slot) {
    const platform::SceneObject* icon = at(Item_Icon, slot - 1);
    const Pictures& pictures = this->*kIconPictureLists[slot - 1];
    if (icon && icon->image && !pictures.empty() && icon->image->sprite != pictures[0]) item_Flame_Set = slot;
}

void ItemManager::Flame_Display() {
    if (item_Flame_Set >= 0 && item_Flame_Set <= kSlots) place(Item_Flame, kFramePositions[item_Flame_Set]);
}

}  // namespace game
