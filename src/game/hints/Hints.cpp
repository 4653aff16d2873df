#include "game/exploration/MoveManager.h"

namespace game {

void MoveManager::describeHints(Def& /*def*/) {}

}  // namespace game
