#include "game/GameClasses.h"

namespace game {

void registerExplorationClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
