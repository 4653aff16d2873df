/*
 * Puts the scene's sound-effect player into the registry it receives.
 */
#include "game/GameClasses.h"
#include "game/audio/SOUND.h"

namespace game {

void registerAudioClasses(platform::ClassRegistry& registry) { registry.add<SOUND>(); }

}  // namespace game
