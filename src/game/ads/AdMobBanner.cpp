#include "game/ads/AdMobBanner.h"

#include "platform/Ads.h"
#include "platform/Runtime.h"

namespace game {

AdMobBanner::AdMobBanner() : Android_Banner(ESCAPE_AD_BANNER_UNIT) {}

platform::ClassInfo AdMobBanner::describe() {
    return platform::ClassDef<AdMobBanner>("AdMobBanner")
        .field("Android_Banner", &AdMobBanner::Android_Banner)
        .op("PushStartButton", &AdMobBanner::PushStartButton)
        .op("PushdestroyButton", &AdMobBanner::PushdestroyButton)
        .build();
}

void AdMobBanner::onStart() {
    // The player can come back to this scene (after the ending); the banner kept from the first
    // visit is already there.
    for (platform::Behaviour* b : runtime().behaviours())
        if (b != this && b->started() && dynamic_cast<AdMobBanner*>(b)) {
            runtime().destroy(object());
            return;
        }
    runtime().keepAcrossLoads(object());
    // The service places banners at the top in its standard size, and shows one once it has loaded.
    bannerView = ads().create(platform::AdKind::Banner, Android_Banner);
    ads().load(bannerView);
}

void AdMobBanner::PushStartButton() {
    ads().show(bannerView);
}

void AdMobBanner::PushdestroyButton() {
    ads().destroy(bannerView);
}

}  // namespace game
