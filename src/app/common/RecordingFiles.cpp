/*
 * Keeps recordings as files under the save folder, in two ways. startRecordingFile opens a running
 * file that the recorder appends to during play, and removes the oldest sessions;
 * exportRecordingFile writes the recorder's text so far to a separate file in one go. Both take
 * their names from the start time in UTC. A failure is logged and returned as null or an empty
 * string, so play can go on without a recording.
 */
#include "app/common/RecordingFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {

std::string stamp(std::time_t t, const char* format) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    return std::strftime(text, sizeof text, format, &utc) ? std::string(text) : std::string("unknown time");
}

// Owns the open file and closes it when the sink is destroyed.
class RecordingFile : public RecordingSink {
  public:
    RecordingFile(std::FILE* file, std::string path) : file(file), path(std::move(path)) {}
    ~RecordingFile() override { std::fclose(file); }
    bool append(std::string_view text) override {
        // Flushing hands each piece to the system at once, so it does not wait in the process's
        // buffer and get lost if the game is killed.
        return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    }
    std::string where() const override { return path; }

  private:
    std::FILE* file;
    std::string path;
};

void pruneOldSessions(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> sessions;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".script") sessions.push_back(e.path());
    // The names are start times, so their order is the sessions' order.
    std::sort(sessions.begin(), sessions.end());
    // Adding on the left avoids an unsigned underflow when there are fewer files than the number
    // to keep. Errors go to ec, so a file that cannot be removed is passed over.
    for (std::size_t i = 0; i + kSessionsKept < sessions.size(); ++i) fs::remove(sessions[i], ec);
}

}  // namespace

std::string sessionTime(std::time_t t) {
    return stamp(t, "%Y-%m-%d %H:%M:%S UTC");
}

std::string sessionStamp(std::time_t t) {
    return stamp(t, "%Y-%m-%d_%H-%M-%S");
}

std::unique_ptr<RecordingSink> startRecordingFile(const std::string& saveFolder, std::time_t startedAt,
                                                  platform::DeviceLog& log) {
    const fs::path folder = fs::path(saveFolder) / "recordings";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string name = sessionStamp(startedAt);
    fs::path path = folder / (name + ".script");
    // Sessions started in the same second get "-2", "-3" and so on after the stamp.
    for (int n = 2; fs::exists(path, ec); ++n) path = folder / (name + "-" + std::to_string(n) + ".script");
    // The "x" makes opening fail if the file has appeared since the check, so an existing
    // recording is not overwritten.
    std::FILE* file = std::fopen(path.c_str(), "wx");
    if (!file) {
        log.write("no recording of this play: cannot write " + path.string());
        return nullptr;
    }
    auto sink = std::make_unique<RecordingFile>(file, path.string());
    // Pruning runs after the new file is created, so this session counts among those kept.
    pruneOldSessions(folder);
    return sink;
}

std::string exportRecordingFile(const PlayRecorder& recorder, const std::string& saveFolder,
                                std::time_t startedAt, platform::DeviceLog& log) {
    const fs::path path = fs::path(saveFolder) / ("play-" + sessionStamp(startedAt) + ".script");
    // The text goes to a ".part" file first and is renamed once complete, so a failed write leaves
    // an earlier export under the final name untouched.
    const fs::path partial = path.string() + ".part";
    const std::string text = recorder.text();
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write. The close comes first in the expression so that it runs even when ok is already
    // false.
    if (file) ok = std::fclose(file) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(partial, path, ec);
    if (!ok || ec) {
        fs::remove(partial, ec);
        log.write("cannot save the recording as " + path.string());
        return {};
    }
    return path.string();
}

std::string RecordingExportFile::save() {
    if (!recorder) {
        log.write("nothing is recorded in this play, so there is no recording to save");
        return {};
    }
    // This must come before the export, which copies text() and would otherwise miss the frames
    // since the last line.
    recorder->commit();  // the game time up to this moment
    return exportRecordingFile(*recorder, saveFolder, startedAt, log);
}

}  // namespace app
