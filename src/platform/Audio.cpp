/*
 * Logs audio calls instead of making sound, and keeps a list of the sources that were started and
 * not yet stopped. Log entries carry the time and frame of the attached clock, read at the moment
 * of the call.
 */
#include "platform/Audio.h"

#include <algorithm>

#include "platform/Tween.h"

namespace platform {

namespace {
// Without a clock, entries are stamped time 0, frame 0.
double nowOf(const FrameClock* c) { return c ? c->time : 0.0; }
std::int64_t frameOf(const FrameClock* c) { return c ? c->frame : 0; }
}  // namespace


void RecordingAudio::playOneShot(SceneObject& source, std::string_view clip, float) {
    if (clip.empty()) return;
    log.push_back({AudioEvent::Kind::OneShot, std::string(clip), source.path(), nowOf(clock), frameOf(clock)});
}

void RecordingAudio::play(SceneObject& source) {
    if (!source.audio) return;
    source.audio->playing = !source.audio->clip.empty();
    // Restarting a listed source logs another Play but does not list it twice.
    if (std::find(playing.begin(), playing.end(), &source) == playing.end()) playing.push_back(&source);
    log.push_back({AudioEvent::Kind::Play, source.audio->clip, source.path(), nowOf(clock), frameOf(clock)});
}

void RecordingAudio::stop(SceneObject& source) {
    if (!source.audio) return;
    source.audio->playing = false;
    std::erase(playing, &source);
    log.push_back({AudioEvent::Kind::Stop, source.audio->clip, source.path(), nowOf(clock), frameOf(clock)});
}

void RecordingAudio::stopAllExcept(const std::vector<SceneObject*>& kept) {
    std::erase_if(playing, [&](SceneObject* s) {
        return std::find(kept.begin(), kept.end(), s) == kept.end();
    });
}

// The caller keeps the cursor, starting at 0, and gets only one-shots logged since its last call.
// After clear() the cursor must go back to 0, or new entries below it are passed over.
std::vector<std::string> RecordingAudio::oneShotsSince(std::size_t& cursor) const {
    std::vector<std::string> out;
    for (; cursor < log.size(); ++cursor)
        if (log[cursor].kind == AudioEvent::Kind::OneShot) out.push_back(log[cursor].clip);
    return out;
}

}  // namespace platform
