/*
 * Registers the effect behaviours with the engine's class registry. Shaker is not among them
 * because it is a plain helper class, not a Behaviour.
 */
#include "game/GameClasses.h"
#include "game/effects/Blink.h"
#include "game/effects/IgnoreTouch.h"
#include "game/effects/SaveNotice.h"
#include "game/effects/TapSpotHints.h"
#include "game/effects/fadein.h"
#include "game/effects/fadeout.h"

namespace game {

void registerEffectClasses(platform::ClassRegistry& registry) {
    registry.add<Blink>();
    registry.add<fadein>();
    registry.add<fadeout>();
    registry.add<IgnoreTouch>();
    registry.add<TapSpotHints>();
    registry.add<SaveNotice>();
}

}  // namespace game
