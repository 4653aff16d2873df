#pragma once
#include "platform/Behaviour.h"

namespace app {

// A tiny behaviour for the engine's demo scene (tests/fixtures/demo): not part of the game.
// Push counts taps, plays its clip, slides the box and schedules Later one second on.
class DemoCounter : public platform::Behaviour {
public:
    static platform::ClassInfo describe();
    void onStart() override;
    void Push();
    void Later();
    void Add(int amount);

    std::int32_t count = 0;
    std::int32_t later = 0;
    std::string label;
    platform::SceneObject* box = nullptr;
    platform::SceneObject* counterText = nullptr;
    platform::SceneObject* speaker = nullptr;
    std::string clickClip;

private:
    void refresh();
};

void registerDemoClasses(platform::ClassRegistry& registry);

}  // namespace app
