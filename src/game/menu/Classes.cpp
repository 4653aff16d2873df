/*
 * Adds the menu's class to the registry its caller passes in.
 */
#include "game/GameClasses.h"
#include "game/menu/Menu.h"

namespace game {

void registerMenuClasses(platform::ClassRegistry& registry) {
    registry.add<Menu>();
}

}  // namespace game
