#pragma once
// Every sound effect of the game, whichever controller plays it, goes through here, so the
// player's sound-effects setting holds for all of them. Music is not an effect: it follows the
// music switch.
#include <string>

namespace platform {
class Behaviour;
class SceneObject;
}  // namespace platform

namespace game {

// Plays clip once over source unless the player turned sound effects off; an empty clip or a
// missing source plays nothing.
void playEffect(const platform::Behaviour& player, platform::SceneObject* source, const std::string& clip);

}  // namespace game
