#include "game/GameClasses.h"

namespace game {

void registerInventoryClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
