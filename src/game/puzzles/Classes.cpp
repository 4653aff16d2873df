#include "game/GameClasses.h"

namespace game {

void registerPuzzleClasses(platform::ClassRegistry& /*registry*/) {}

}  // namespace game
