#pragma once
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "app/common/PlayRecorder.h"
#include "app/common/RecordingFiles.h"
#include "app/script/Player.h"

namespace app::script {

// Records what the player plays as the game records its own plays: a recording begins at the first
// start, says `restart` at each restart and gets the store's clock after every frame. As the
// player's PlayRecording (PlayerOptions::recording) it saves the recording into exportFolder when
// the game asks, as the desktop game does beside its save.
class RecordingHost : public FrameHost, public platform::PlayRecording {
  public:
    using SinkMaker =
        std::function<std::unique_ptr<RecordingSink>(std::time_t startedAt, platform::DeviceLog&)>;
    // Without a sink maker nothing is recorded; without an export folder nothing is saved.
    explicit RecordingHost(SinkMaker makeSink = {}, std::string exportFolder = {})
        : makeSink(std::move(makeSink)), exportFolder(std::move(exportFolder)) {}
    ~RecordingHost() override;

    std::string save() override;
    void afterFrame(platform::Runtime& runtime, const platform::HouseAdNetwork& ads,
                    double gameSeconds) override;
    void started(platform::Runtime& runtime, platform::SaveStore& store,
                 const platform::HouseAdNetwork& ads) override;
    void ending(platform::Runtime& runtime) override;

    const PlayRecorder* recorder() const { return recording.get(); }

  private:
    SinkMaker makeSink;
    std::string exportFolder;
    std::unique_ptr<PlayRecorder> recording;
    std::unique_ptr<RecordingExportFile> exporter;
};

}  // namespace app::script
