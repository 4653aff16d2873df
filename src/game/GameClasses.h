#pragma once
#include "platform/Behaviour.h"

namespace game {

// Registers every behaviour class of the game, so that scene files can name them.
void registerGameClasses(platform::ClassRegistry& registry);

}  // namespace game
