#pragma once
// What a tap reached, in the words a recording writes after `# reaches` and the scripted player
// checks on replay: "TitleManager.PushStart on TitleScene", "MoveManager.AAATukue on WALL_LEFT",
// "nothing on TUKUE", "the advertisement on WALL_FRONT". A button bound to several handlers lists
// them joined by commas, each with its argument when it has one ("Keypad.Push(3)").
#include <string>

#include "platform/Runtime.h"

namespace app {

std::string tapReach(const platform::Runtime& runtime, const platform::SceneObject* hit, bool takenByAd);

// Where the player is: the view of the game scene, else the scene's name.
std::string whereNow(const platform::Runtime& runtime);

}  // namespace app
