/*
 * Puts MoveManager into the class registry that the caller passes in.
 */
#include "game/GameClasses.h"
#include "game/exploration/MoveManager.h"

namespace game {

void registerExplorationClasses(platform::ClassRegistry& registry) {
    registry.add<MoveManager>();
}

}  // namespace game
