#pragma once
#include <vector>

#include "platform/Behaviour.h"

namespace game {

class MoveManager;

// The "show tap spots" control: a touch screen has no hover, so one press frames every button of the
// current view for two seconds. A view's objects live under "V_<view name>" on the world board.
class TapSpotHints : public platform::Behaviour {
public:
    static platform::ClassInfo describe();

    void ShowTapSpots();
    void HideTapSpots();

    MoveManager* MOVE = nullptr;
    float showSeconds = 2.0f;
    float minimumSize = 40.0f;  // smaller buttons are secrets, not tap spots

private:
    std::vector<platform::SceneObject*> framed;
    double hideAt = 0;
};

}  // namespace game
