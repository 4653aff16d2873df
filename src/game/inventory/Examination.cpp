#include "game/inventory/ItemManager.h"
#include "game/inventory/ItemTables.h"

namespace game {

using namespace items;

namespace {

// The panel is moved into view to open it and out of view to close it.
constexpr platform::Vec3 kPanelOpen{0, 40, 0};
constexpr platform::Vec3 kPanelClosed{-500, 0, 0};

constexpr std::size_t kNoPicture = 0;

// Two items that belong together: examining either while the other's bar slot is selected combines
// them. Both lie in tier 1, so an item's number is also its slot and its picture.
struct Combination {
    int first, second;
    std::size_t result;  // the picture of the combined item
    std::int32_t I::*done;
};
constexpr Combination kCombinations[] = {
    {1, 2, 59, &I::tama1_In},
    {6, 7, 58, &I::tama4_In},
};

// Item 15 can be turned over; nothing records it.
constexpr std::size_t kTurnable = 15;
constexpr std::size_t kTurnedOver = 56;

}  // namespace

void ItemManager::openPanel(std::size_t picture) {
    place(Item_Panel, kPanelOpen);
    show(About_Item_Modori, true);
    setPicture(About_Item, about_Item, picture);
    showSignposts();
}

// The turn mark while the turnable picture is on show; the combining hint while the item on show has
// a partner the player holds and the two are not yet combined.
void ItemManager::showSignposts() {
    const auto showing = [&](std::size_t picture) { return shows(About_Item, about_Item, picture); };
    bool combinable = false;
    for (const Combination& c : kCombinations)
        if (this->*c.done == 0 &&
            ((showing(c.first) && held(*this, c.second)) || (showing(c.second) && held(*this, c.first))))
            combinable = true;
    show(AboutTurn_Go, showing(kTurnable));
    show(AboutCombine_Go, combinable);
}

// The picture is chosen once, here: selecting another slot while the panel is open keeps it.
void ItemManager::Push_About_Item() {
    const bool selected = item_Flame_Set >= 1 && item_Flame_Set <= kSlots;
    openPanel(selected ? currentItem(item_Flame_Set).about : kNoPicture);
}

// Goes by the picture on show and the number of the selected slot, not by which item that slot holds.
void ItemManager::Push_About_Item_Change() {
    const auto showing = [&](std::size_t picture) { return shows(About_Item, about_Item, picture); };
    for (const Combination& c : kCombinations) {
        const bool fits = (showing(c.first) && item_Flame_Set == c.second) ||
                          (showing(c.second) && item_Flame_Set == c.first);
        if (!fits) continue;
        play(*this, &game::SOUND::ITEMGET);
        setPicture(About_Item, about_Item, c.result);
        this->*c.done = 1;
        item_Flame_Set = 0;
        showSignposts();
        return;
    }
    if (showing(kTurnable)) {
        play(*this, &game::SOUND::KAMI);
        setPicture(About_Item, about_Item, kTurnedOver);
        showSignposts();
    }
}

void ItemManager::Push_About_Item_End() {
    if (NoBack_In != 0) return;
    place(Item_Panel, kPanelClosed);
    show(About_Item_Modori, false);
    show(AboutTurn_Go, false);
    show(AboutCombine_Go, false);
}

}  // namespace game
