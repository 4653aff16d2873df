#pragma once
// The desktop's recordings of play: `recordings/` in the folder of the save, one file per session
// named by the time it started ("2026-12-25_13-40-12.script", UTC). Starting a session removes all
// but the newest kSessionsKept of them, so the folder stays within a few MB (each session stops at
// PlayRecorder::kMostBytes).
#include <ctime>
#include <memory>
#include <string>

#include "app/common/PlayRecorder.h"
#include "platform/DeviceLog.h"
#include "platform/PlayRecording.h"

namespace app {

inline constexpr int kSessionsKept = 5;

// "2026-12-25 13:40:12 UTC", for the head of a recording.
std::string sessionTime(std::time_t t);
// "2026-12-25_13-40-12", for the names of a session's recording and of its saved copy.
std::string sessionStamp(std::time_t t);

// A new file for a session started at `startedAt` in saveFolder/recordings/, the older ones pruned.
// Null, with the reason logged, when the folder or file cannot be made.
std::unique_ptr<RecordingSink> startRecordingFile(const std::string& saveFolder, std::time_t startedAt,
                                                  platform::DeviceLog& log);

// Writes the recording so far beside the save as "play-<start>.script" for the player to send;
// returns its path, or "" with the reason logged.
std::string exportRecordingFile(const PlayRecorder& recorder, const std::string& saveFolder,
                                std::time_t startedAt, platform::DeviceLog& log);

}  // namespace app

namespace app {

// The desktop's answer to the game's "save the recording": the file beside the save.
class RecordingExportFile : public platform::PlayRecording {
  public:
    RecordingExportFile(std::string saveFolder, std::time_t startedAt, platform::DeviceLog& log)
        : saveFolder(std::move(saveFolder)), startedAt(startedAt), log(log) {}
    // The session's recorder, once there is one.
    void setRecorder(PlayRecorder* r) { recorder = r; }
    std::string save() override;

  private:
    std::string saveFolder;
    std::time_t startedAt;
    platform::DeviceLog& log;
    PlayRecorder* recorder = nullptr;
};

}  // namespace app
