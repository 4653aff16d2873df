#include "game/GameClasses.h"

namespace game {

void registerGameClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
