/*
 * Passes one registry through ten subsystem registrars in turn; a new subsystem needs its call
 * here too, or this function leaves its classes out.
 */
#include "game/GameClasses.h"

namespace game {

void registerGameClasses(platform::ClassRegistry& registry) {
    registerExplorationClasses(registry);
    registerInventoryClasses(registry);
    registerPuzzleClasses(registry);
    registerSecondHalfClasses(registry);
    registerAudioClasses(registry);
    registerTitleClasses(registry);
    registerAdClasses(registry);
    registerEffectClasses(registry);
    registerMenuClasses(registry);
    registerHintClasses(registry);
}

}  // namespace game
