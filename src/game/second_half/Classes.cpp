/*
 * Adds four classes, the stage controller Fifth among them, to the class registry that the caller
 * passes in.
 */
#include "game/GameClasses.h"
#include "game/second_half/Fifth.h"
#include "game/second_half/FifthItem.h"
#include "game/second_half/Hanamaru.h"
#include "game/second_half/Hukidasi.h"

namespace game {

void registerSecondHalfClasses(platform::ClassRegistry& registry) {
    registry.add<Fifth>();
    registry.add<FifthItem>();
    registry.add<Hanamaru>();
    registry.add<Hukidasi>();
}

}  // namespace game
