#pragma once
// The checks of the scene checker that know the game: every view of the view table has a picture,
// every tap spot of a view lies inside the view window (a spot outside can never be tapped, and the
// view it leads to would be unreachable), and every fade has a duration above 0.
#include <vector>

#include "app/script/SceneCheck.h"

namespace app::script {

std::vector<SceneCheck> gameSceneChecks();

}  // namespace app::script
