#pragma once
#include <ctime>
#include <functional>
#include <memory>

#include "app/common/PlayRecorder.h"
#include "app/script/Player.h"

namespace app::script {

// Records what the player plays as the game records its own plays: a recording begins at the first
// start, says `restart` at each restart and gets the store's clock after every frame.
class RecordingHost : public FrameHost {
  public:
    using SinkMaker =
        std::function<std::unique_ptr<RecordingSink>(std::time_t startedAt, platform::DeviceLog&)>;
    // Without a sink maker nothing is recorded.
    explicit RecordingHost(SinkMaker makeSink = {}) : makeSink(std::move(makeSink)) {}

    void afterFrame(platform::Runtime& runtime, const platform::HouseAdNetwork& ads,
                    double gameSeconds) override;
    void started(platform::Runtime& runtime, platform::SaveStore& store,
                 const platform::HouseAdNetwork& ads) override;
    void ending(platform::Runtime& runtime) override;

    const PlayRecorder* recorder() const { return recording.get(); }

  private:
    SinkMaker makeSink;
    std::unique_ptr<PlayRecorder> recording;
};

}  // namespace app::script
