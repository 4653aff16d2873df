#include "game/ads/AdmobReward.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/ads/SceneLinks.h"
#include "platform/Ads.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"

namespace game {

namespace {
// The shortest text that reads back as the same number: 1 as "1", 2.5 as "2.5". (Not to_chars: the
// browser build's standard library has no floating-point form of it.)
std::string amountText(double amount) {
    char text[32] = "";
    // Whole amounts in full: the shortest %g of 10 would be "1e+01".
    if (amount == std::trunc(amount) && std::fabs(amount) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", amount);
        return text;
    }
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, amount);
        if (std::strtod(text, nullptr) == amount) break;
    }
    return text;
}
}  // namespace

AdmobReward::AdmobReward() : Android_Reward(ESCAPE_AD_REWARD_UNIT) {}

platform::ClassInfo AdmobReward::describe() {
    return platform::ClassDef<AdmobReward>("AdmobReward")
        .field("Android_Reward", &AdmobReward::Android_Reward)
        .field("LoadMiss", &AdmobReward::LoadMiss)
        .op("UserChoseToWatchAd", &AdmobReward::UserChoseToWatchAd)
        .build();
}

void AdmobReward::onStart() {
    request();
    conect = find("MoveManager");
}

void AdmobReward::request() {
    rewardedAd = ads().create(platform::AdKind::Rewarded, Android_Reward);
    std::weak_ptr<int> alive = lifetime;
    ads().setListener(rewardedAd, [this, alive, ad = rewardedAd](const platform::AdEvent& e) {
        if (!alive.expired()) handle(e, ad);
    });
    ads().load(rewardedAd);
}

void AdmobReward::handle(const platform::AdEvent& e, int ad) {
    using platform::AdEventType;
    // Every advertisement, the first and each replacement, reports all six notifications alike: a
    // network that stops filling later in the scene must still make the pages free.
    switch (e.type) {
        case AdEventType::Loaded:
            log().write("HandleRewardedAdLoaded event received");
            break;
        case AdEventType::FailedToLoad:
            LoadMiss = 1;
            log().write("HandleRewardedAdFailedToLoad event received with message: " + e.message);
            break;
        case AdEventType::Opening:
            log().write("HandleRewardedAdOpening event received");
            break;
        case AdEventType::FailedToShow:
            LoadMiss = 1;
            log().write("HandleRewardedAdFailedToShow event received with message: ");
            break;
        case AdEventType::EarnedReward:
            openPage();
            log().write("HandleRewardedAdRewarded event received for " + amountText(e.amount) + " " +
                        e.rewardType);
            break;
        case AdEventType::Closed: {
            log().write("HandleRewardedAdClosed event received");
            // A shown advertisement is spent; the next page request needs a fresh one.
            request();
            ads().destroy(ad);
            break;
        }
    }
}

void AdmobReward::openPage() {
    // Kouryaku_Miru opens the page chosen in the hint panel and marks it paid.
    if (platform::Behaviour* move = behaviourOfClass(conect, "MoveManager"))
        runtime().call(*move, "Kouryaku_Miru");
}

void AdmobReward::UserChoseToWatchAd() {
    if (ads().isLoaded(rewardedAd)) ads().show(rewardedAd);
}

}  // namespace game
