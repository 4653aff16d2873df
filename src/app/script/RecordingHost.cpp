/*
 * Keeps one recording across the starts of a game. The first start that gets a sink creates the
 * recorder from the store's entries, plus an exporter when there is a folder; later starts only
 * report a restart to it. Ending detaches the recorder and commits it but keeps it for the next
 * start.
 */
#include "app/script/RecordingHost.h"

namespace app::script {

void RecordingHost::afterFrame(platform::Runtime&, const platform::HouseAdNetwork&, double gameSeconds) {
    if (recording) recording->afterFrame(gameSeconds);
}

void RecordingHost::started(platform::Runtime& runtime, platform::SaveStore& store,
                            const platform::HouseAdNetwork& ads) {
    if (recording) {
        recording->restarted(runtime);
        return;
    }
    if (!makeSink) return;
    const std::time_t now = std::time(nullptr);
    platform::DeviceLog& log = *runtime.services().log;
    if (auto sink = makeSink(now, log))
        recording =
            std::make_unique<PlayRecorder>(runtime, store.entries(), ads, sessionTime(now), std::move(sink));
    if (recording && !exportFolder.empty()) {
        // The exporter gets a plain pointer to the recorder; declared after it in the class, it is
        // destroyed first.
        exporter = std::make_unique<RecordingExportFile>(exportFolder, now, log);
        exporter->setRecorder(recording.get());
    }
}

RecordingHost::~RecordingHost() = default;

std::string RecordingHost::save() {
    return exporter ? exporter->save() : std::string();
}

void RecordingHost::ending(platform::Runtime&) {
    if (!recording) return;
    recording->detach();
    recording->commit();
}

}  // namespace app::script
