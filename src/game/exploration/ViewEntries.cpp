#include "game/exploration/MoveManager.h"

namespace game {

void MoveManager::describeViewEntries(Def& /*def*/) {}

}  // namespace game
