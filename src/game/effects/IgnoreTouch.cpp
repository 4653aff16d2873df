/*
 * Refuses a touch wherever it lands, so the point goes unread and no fields are registered.
 */
#include "game/effects/IgnoreTouch.h"

namespace game {

platform::ClassInfo IgnoreTouch::describe() {
    return platform::ClassDef<IgnoreTouch>("IgnoreTouch").build();
}

bool IgnoreTouch::acceptsTouch(platform::Vec2 /*canvasPoint*/) {
    return false;
}

}  // namespace game
