#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Behaviour.h"

namespace platform {
struct AdEvent;
}

namespace game {

// The rewarded advertisement that pays for the hint and answer pages. A reward opens the chosen page
// through MoveManager's Kouryaku_Miru. LoadMiss becomes 1 when an advertisement, the scene's first or
// any replacement, cannot be loaded or shown, and the pages are then free; every closed
// advertisement is replaced at once.
class AdmobReward : public platform::Behaviour {
  public:
    AdmobReward();
    static platform::ClassInfo describe();
    void onStart() override;

    void UserChoseToWatchAd();

    std::string Android_Reward;               // unit identifier; the build's setting unless set
    std::int32_t LoadMiss = 0;                // 1 once an advertisement failed; not saved
    platform::SceneObject* conect = nullptr;  // the "MoveManager" object, found at start-up
    int rewardedAd = 0;                       // the advertising service's handle of the current one

  private:
    void request();
    void handle(const platform::AdEvent& event, int ad);
    void openPage();

    // The service may outlive this scene; its notifications must not reach a behaviour that is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace game
