/*
 * Makes ItemManager known to the class registry that is passed in.
 */
#include "game/GameClasses.h"
#include "game/inventory/ItemManager.h"

namespace game {

void registerInventoryClasses(platform::ClassRegistry& registry) {
    registry.add<ItemManager>();
}

}  // namespace game
