/*
 * Puts the two advertisement behaviours, the rewarded one and the review hook into the registry
 * the caller passes in.
 */
#include "game/GameClasses.h"
#include "game/ads/AdMobBanner.h"
#include "game/ads/AdMobinterstitial.h"
#include "game/ads/AdmobReward.h"
#include "game/ads/ReviewManager.h"

namespace game {

void registerAdClasses(platform::ClassRegistry& registry) {
    registry.add<AdMobBanner>();
    registry.add<AdMobinterstitial>();
    registry.add<AdmobReward>();
    registry.add<ReviewManager>();
}

}  // namespace game
