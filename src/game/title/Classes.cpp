#include "game/GameClasses.h"

namespace game {

void registerTitleClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
