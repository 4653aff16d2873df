#include "game/exploration/MoveManager.h"

namespace game {

void MoveManager::describeOpenings(Def& /*def*/) {}

}  // namespace game
