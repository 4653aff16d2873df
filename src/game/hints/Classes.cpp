/*
 * Adds the hint page class to the caller's registry.
 */
#include "game/GameClasses.h"
#include "game/hints/HintPage.h"

namespace game {

void registerHintClasses(platform::ClassRegistry& registry) {
    registry.add<HintPage>();
}

}  // namespace game
