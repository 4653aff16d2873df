#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SceneObject.h"

namespace platform {

// Plays clips over audio sources. A clip id is a path under the sound folder without extension
// ("se/unlock"). A missing clip plays nothing (and is logged once by the real backend); without a
// sound device the game runs silent. Volumes are applied from the sources every frame (sync).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Plays clip once over the source at source volume x scale; overlaps whatever else it plays.
    virtual void playOneShot(SceneObject& source, std::string_view clip, float volumeScale) = 0;
    // Starts the source's own clip from its beginning (looping if the source loops).
    virtual void play(SceneObject& source) = 0;
    virtual void stop(SceneObject& source) = 0;
    // Applies the volumes of the playing sources; a source whose object is hidden is silent.
    virtual void sync() {}
    // Scene unload: sources that are not kept stop.
    virtual void stopAllExcept(const std::vector<SceneObject*>& kept) = 0;
};

// What the headless backend heard: every start of a clip, with its frame time.
struct AudioEvent {
    enum class Kind { OneShot, Play, Stop };
    Kind kind;
    std::string clip;
    std::string source;  // path of the source object
    double time;
    std::int64_t frame;
};

// Records instead of playing; the tests' and the scripted player's backend.
class RecordingAudio : public AudioBackend {
public:
    RecordingAudio() = default;
    explicit RecordingAudio(const struct FrameClock& clock) : clock(&clock) {}
    void attachClock(const struct FrameClock& c) { clock = &c; }  // times are read from this clock
    void playOneShot(SceneObject& source, std::string_view clip, float volumeScale) override;
    void play(SceneObject& source) override;
    void stop(SceneObject& source) override;
    void stopAllExcept(const std::vector<SceneObject*>& kept) override;

    const std::vector<AudioEvent>& events() const { return log; }
    std::vector<std::string> oneShotsSince(std::size_t& cursor) const;  // advances cursor
    void clear() { log.clear(); }

private:
    const struct FrameClock* clock = nullptr;
    std::vector<AudioEvent> log;
    std::vector<SceneObject*> playing;
};

}  // namespace platform
