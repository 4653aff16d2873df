/*
 * Adds the title screen's one behaviour class to the given registry.
 */
#include "game/GameClasses.h"
#include "game/title/TitleManager.h"

namespace game {

void registerTitleClasses(platform::ClassRegistry& registry) {
    registry.add<TitleManager>();
}

}  // namespace game
