#include "app/script/RecordingHost.h"

#include "app/common/RecordingFiles.h"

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
    if (auto sink = makeSink(now, *runtime.services().log))
        recording =
            std::make_unique<PlayRecorder>(runtime, store.entries(), ads, sessionTime(now), std::move(sink));
}

void RecordingHost::ending(platform::Runtime&) {
    if (!recording) return;
    recording->detach();
    recording->commit();
}

}  // namespace app::script
