#pragma once
#include "platform/Behaviour.h"

namespace game {

// Registers every behaviour class of the game, so that scene files can name them.
void registerGameClasses(platform::ClassRegistry& registry);

// Each subsystem registers its own classes (in its folder's Classes.cpp).
void registerExplorationClasses(platform::ClassRegistry& registry);
void registerInventoryClasses(platform::ClassRegistry& registry);
void registerPuzzleClasses(platform::ClassRegistry& registry);
void registerSecondHalfClasses(platform::ClassRegistry& registry);
void registerAudioClasses(platform::ClassRegistry& registry);
void registerTitleClasses(platform::ClassRegistry& registry);
void registerAdClasses(platform::ClassRegistry& registry);
void registerEffectClasses(platform::ClassRegistry& registry);
void registerMenuClasses(platform::ClassRegistry& registry);
void registerHintClasses(platform::ClassRegistry& registry);

}  // namespace game
