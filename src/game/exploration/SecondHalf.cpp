#include "game/exploration/MoveManager.h"

namespace game {

void MoveManager::describeSecondHalf(Def& /*def*/) {}

}  // namespace game
