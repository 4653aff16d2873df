/*
 * Checks source, clip and the effects setting, then plays a one-shot at full volume.
 */
#include "game/audio/Effects.h"

#include "game/menu/Settings.h"
#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "platform/Runtime.h"

namespace game {

void playEffect(const platform::Behaviour& player, platform::SceneObject* source, const std::string& clip) {
    if (!source || clip.empty()) return;
    // Without a save store there is no setting to consult, so effects play.
    if (platform::SaveStore* store = player.runtime().services().store; store && !settings::effectsOn(*store))
        return;
    player.audio().playOneShot(*source, clip, 1.0f);
}

}  // namespace game
