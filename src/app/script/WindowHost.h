#pragma once
// The scripted player in the game's window (`escape --replay`): each tap becomes a finger touching
// the window (down and up, pushed into SDL's event queue as the system would), each key a key press,
// and the window's own input gives them to the game, so a replay takes the path a player's taps
// take. Frames are drawn at the display's pace while game time runs `speed` times real time.
#include <memory>
#include <string>

#include "app/common/AppSetup.h"
#include "app/script/RecordingHost.h"
#include "platform/sdl/Window.h"

namespace app::script {

class WindowHost : public RecordingHost {
  public:
    // With a save folder, the replayed play is recorded in its recordings/ as the game records its own.
    WindowHost(platform::sdl::Window& window, double speed, const std::string& saveFolder = {});
    ~WindowHost() override;

    void tap(platform::Runtime& runtime, platform::Vec2 canvasPoint) override;
    void key(platform::Runtime& runtime, char key) override;
    void beforeFrame(platform::Runtime& runtime) override;
    void afterFrame(platform::Runtime& runtime, const platform::HouseAdNetwork& ads,
                    double gameSeconds) override;
    void started(platform::Runtime& runtime, platform::SaveStore& store,
                 const platform::HouseAdNetwork& ads) override;

  private:
    double seconds() const;

    platform::sdl::Window& window;
    platform::sdl::WindowInput input;
    double speed;
    std::int64_t nextFingerId = 1;
    std::uint64_t startTicks = 0;
    double pacedFrom = -1;  // real seconds at the first frame of the current runtime
    std::int64_t framesPaced = 0;
    double lastDrawn = -1;
};

}  // namespace app::script

namespace app::script {

struct ReplayOptions {
    std::string script;
    double speed = 1;
    bool stay = false;      // keep the window open after the last line, until it is closed
    std::string storePath;  // the save to play on, recorded beside it; empty: a temporary one, unrecorded
};

// The game's window: its caption, the canvas, and the pictures and font of these paths.
platform::sdl::WindowSettings gameWindowSettings(const AppPaths& paths);

// `escape --replay`: plays the script in a window opened with these settings. Prints what failed as
// FILE:LINE; returns the scripted player's exit status (0 every line held, 1 not).
int replayInWindow(const ReplayOptions& options, const platform::sdl::WindowSettings& settings);

}  // namespace app::script
