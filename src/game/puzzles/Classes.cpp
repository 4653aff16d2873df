/*
 * Adds the lock controller class to the given class registry.
 */
#include "game/GameClasses.h"
#include "game/puzzles/ButtonPassManager.h"

namespace game {

void registerPuzzleClasses(platform::ClassRegistry& registry) {
    registry.add<ButtonPassManager>();
}

}  // namespace game
