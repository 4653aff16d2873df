#include "game/GameClasses.h"

namespace game {

void registerSecondHalfClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
