/*
 * Finds MoveManager's object once at start-up, then on a press reads that behaviour's door field
 * by name and schedules the second step.
 */
#include "game/ads/ReviewManager.h"

#include "game/ads/SceneLinks.h"

namespace game {

namespace {
constexpr float kReviewDelay = 10.0f;
}  // namespace

platform::ClassInfo ReviewManager::describe() {
    return platform::ClassDef<ReviewManager>("ReviewManager")
        .op("PushButtonReview_0", &ReviewManager::PushButtonReview_0)
        .op("PushButtonReview_1", &ReviewManager::PushButtonReview_1)
        .build();
}

void ReviewManager::onStart() {
    conect = find("MoveManager");
}

void ReviewManager::PushButtonReview_0() {
    platform::Behaviour* move = behaviourOfClass(conect, "MoveManager");
    // When no integer door is registered, the empty optional compares unequal to 1 and nothing is
    // scheduled.
    if (move && intField(*move, "door") == 1) invoke("PushButtonReview_1", kReviewDelay);
}

void ReviewManager::PushButtonReview_1() {}

}  // namespace game
