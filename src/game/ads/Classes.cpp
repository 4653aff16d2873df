#include "game/GameClasses.h"

namespace game {

void registerAdClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
