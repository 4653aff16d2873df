#include "game/GameClasses.h"

namespace game {

void registerEffectClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
