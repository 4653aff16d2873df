#include "game/ads/AdMobinterstitial.h"

#include "game/title/TitleManager.h"
#include "platform/Ads.h"

namespace game {

namespace {
// TitleManager starts the game scene 5 s after the press. After Continue the advertisement comes just
// before; after New Game the story told over the cover is read to its end first, so the advertisement
// comes as the cover ends: its call falls due in the frame that loads the game scene, and the
// advertisement stays up over the game scene until the player closes it.
constexpr float kShowDelayAfterContinue = 4.5f;
constexpr float kShowDelayAfterNewGame = TitleManager::kStartCoverSeconds;
}  // namespace

AdMobinterstitial::AdMobinterstitial() : Android_Interstitial(ESCAPE_AD_INTERSTITIAL_UNIT) {}

platform::ClassInfo AdMobinterstitial::describe() {
    return platform::ClassDef<AdMobinterstitial>("AdMobinterstitial")
        .field("Android_Interstitial", &AdMobinterstitial::Android_Interstitial)
        .op("Push_Interstitial", &AdMobinterstitial::Push_Interstitial)
        .op("Push_Interstitial_2", &AdMobinterstitial::Push_Interstitial_2)
        .op("INTER", &AdMobinterstitial::INTER)
        .build();
}

void AdMobinterstitial::onStart() {
    interstitial = ads().create(platform::AdKind::Interstitial, Android_Interstitial);
    ads().load(interstitial);
    conect = find("TitleManager");
}

TitleManager* AdMobinterstitial::title() const {
    if (!conect) return nullptr;
    for (platform::Behaviour* b : conect->behaviours())
        if (auto* t = dynamic_cast<TitleManager*>(b)) return t;
    return nullptr;
}

// New Game starts at once only on a first launch (otherwise it asks first, and the answer is not
// timed); Continue starts only with a saved game.
void AdMobinterstitial::Push_Interstitial() {
    if (TitleManager* t = title(); t && t->Date2 == 0) invoke("INTER", kShowDelayAfterNewGame);
}

void AdMobinterstitial::Push_Interstitial_2() {
    if (TitleManager* t = title(); t && t->Date2 == 1) invoke("INTER", kShowDelayAfterContinue);
}

void AdMobinterstitial::INTER() {
    if (ads().isLoaded(interstitial)) ads().show(interstitial);
}

}  // namespace game
