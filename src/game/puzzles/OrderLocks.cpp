// The order locks of the second-half stage: kite, plaques and bells. Their progress is buttonNo
// itself; they have no guard (an opened lock keeps stepping, its opener refuses).
#include "game/audio/SOUND.h"
#include "game/puzzles/ButtonPassManager.h"
#include "game/puzzles/LockRules.h"

namespace game {

namespace {

using locks::Transition;

// Buttons 1, 4, 1, 4, 3 end at 5.
constexpr Transition kKiteOrder[] = {
    {1, {{2, 3}}},
    {0, {}},
    {0, {{4, 5}}},
    {0, {{1, 2}, {3, 4}}},
};

// Plaques 1, 2, 3, 2, 1, 3 end at 6.
constexpr Transition kPlaqueOrder[] = {
    {1, {{4, 5}}},
    {0, {{1, 2}, {3, 4}}},
    {0, {{2, 3}, {5, 6}}},
};

}  // namespace

void ButtonPassManager::pressKite(int button) {
    buttonNo = kKiteOrder[button].next(buttonNo);
    play(&SOUND::PUSH2);
}

// The plaques and bells sound through their own swing animations, not here.
void ButtonPassManager::pressPlaque(int plaque) {
    buttonNo = kPlaqueOrder[plaque].next(buttonNo);
}

void ButtonPassManager::ringBell(int bell) {
    buttonNo = locks::kBellOrder[bell].next(buttonNo);
}

}  // namespace game
