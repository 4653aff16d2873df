// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace platform::web {

namespace {

// JavaScript, kept as written: the formatter would split its operators (!== and ===).
// clang-format off
// Each playing clip is a buffer source through a gain node of its own, known to C++ by a handle.
// Clips arrive while the game runs: a source's own clip (music, loops) asked for before it is in
// starts once it arrives; a one-shot that is not in yet is dropped, as a late effect would be wrong.
EM_JS(int, web_audio_init, (), {
    var assets = typeof EscapeAssets !== 'undefined' ? EscapeAssets : null;
    if (!assets || !assets.audio) return 0;
    var a = {
        ctx : assets.audio,
        sounds : assets.sounds || new Map(),
        known : assets.soundIds || null,
        ids : [],
        plays : new Map(),
        next : 1
    };
    // A clip's buffer starts: a looping clip plays between its loop points, a padded clip played
    // once only its own part.
    a.begin = function(play) {
        var buffer = a.sounds.get(a.ids[play.clip]);
        var source = a.ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = play.loop;
        var span = buffer.escapeLoop;
        if (span) {
            source.loopStart = span.start;
            source.loopEnd = span.end;
        }
        source.connect(play.gain);
        source.onended = function() {
            play.ended = true;
        };
        if (span && !play.loop)
            source.start(0, span.start, span.end - span.start);
        else
            source.start(0, span ? span.start : 0);
        play.source = source;
    };
    window.addEventListener(
        'escape-sound', function(e) {
            a.plays.forEach(function(play) {
                if (!play.source && !play.ended && a.ids[play.clip] === e.detail) {
                    try {
                        a.begin(play);
                    } catch (err) {
                        play.ended = true;
                    }
                }
            });
        });
    Module['escapeAudio'] = a;
    return 1;
});

// The index of a clip of the page's, or -1 when the page has no such clip.
EM_JS(int, web_audio_clip, (const char* id), {
    var a = Module['escapeAudio'];
    var name = UTF8ToString(id);
    if (a.known ? !a.known.has(name) : !a.sounds.has(name)) return -1;
    a.ids.push(name);
    return a.ids.length - 1;
});

// The handle of the clip now playing (or waiting for its clip), or 0 when it cannot start.
EM_JS(int, web_audio_start, (int clip, int loop, int oneShot, float volume), {
    var a = Module['escapeAudio'];
    var arrived = a.sounds.has(a.ids[clip]);
    if (!arrived && oneShot) return 0;
    try {
        var gain = a.ctx.createGain();
        gain.gain.value = volume;
        gain.connect(a.ctx.destination);
        var play = {clip : clip, loop : !!loop, source : null, gain : gain, volume : volume, ended : false};
        if (arrived) a.begin(play);
        var handle = a.next++;
        a.plays.set(handle, play);
        return handle;
    } catch (e) {
        console.log('cannot play a clip: ' + e);
        return 0;
    }
});

EM_JS(int, web_audio_playing, (int handle), {
    var play = Module['escapeAudio'].plays.get(handle);
    return play && !play.ended ? 1 : 0;
});

EM_JS(void, web_audio_volume, (int handle, float volume), {
    var play = Module['escapeAudio'].plays.get(handle);
    if (play && play.volume !== volume) {
        play.gain.gain.value = volume;
        play.volume = volume;
    }
});

EM_JS(void, web_audio_stop, (int handle), {
    var a = Module['escapeAudio'];
    var play = a.plays.get(handle);
    if (!play) return;
    a.plays.delete(handle);
    if (play.source) {
        play.source.onended = null;
        try {
            play.source.stop();
        } catch (e) {
        }
        play.source.disconnect();
    }
    play.gain.disconnect();
});
// clang-format on

float level(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// A hidden or destroyed source is silent but keeps its place in the clip.
float volumeOf(const SceneObject* source) {
    if (!source || !source->audio || source->destroyed() || !source->activeInHierarchy()) return 0;
    return source->audio->volume;
}

}  // namespace

WebAudio::WebAudio(DeviceLog& log) : log(log) {
    opened = web_audio_init() != 0;
    if (!opened) log.write("no sound device, running silent: the page gave no AudioContext");
}

WebAudio::~WebAudio() {
    for (const auto& [source, handle] : sourcePlays) web_audio_stop(handle);
    for (const auto& [handle, shot] : oneShots) web_audio_stop(handle);
}

void WebAudio::logOnce(const std::string& key, const std::string& line) {
    if (std::find(logged.begin(), logged.end(), key) != logged.end()) return;
    logged.push_back(key);
    log.write(line);
}

int WebAudio::clipIndex(std::string_view clip) {
    if (auto it = clips.find(clip); it != clips.end()) return it->second;
    const std::string id(clip);
    const int index = web_audio_clip(id.c_str());
    // A failure is remembered, so it is logged once.
    if (index < 0) log.write("missing clip \"" + id + "\" (not among the page's sounds)");
    clips.emplace(id, index);
    return index;
}

void WebAudio::playOneShot(SceneObject& source, std::string_view clip, float volumeScale) {
    if (!opened || clip.empty()) return;
    const int c = clipIndex(clip);
    if (c < 0) return;
    if (static_cast<int>(oneShots.size()) >= kEffects) {
        logOnce("busy", "every effect channel is busy: one-shots are dropped while they are");
        return;
    }
    // The volume is set before the clip starts, so it never sounds at full volume for a moment.
    const int handle = web_audio_start(c, 0, 1, level(volumeOf(&source) * volumeScale));
    if (handle > 0) oneShots[handle] = {&source, volumeScale};
}

void WebAudio::play(SceneObject& source) {
    if (!opened || !source.audio || source.audio->clip.empty()) return;
    const int c = clipIndex(source.audio->clip);
    if (c < 0) return;
    if (auto it = sourcePlays.find(&source); it != sourcePlays.end()) {
        // From the beginning again: the old play ends here.
        web_audio_stop(it->second);
        sourcePlays.erase(it);
    } else if (static_cast<int>(sourcePlays.size()) >= kSources) {
        logOnce("sources", "more than " + std::to_string(kSources) +
                               " sources play at once: " + source.path() + " stays silent");
        return;
    }
    const int handle = web_audio_start(c, source.audio->loop ? 1 : 0, 0, level(volumeOf(&source)));
    if (handle <= 0) {
        log.write("cannot play \"" + source.audio->clip + "\"");
        return;
    }
    sourcePlays[&source] = handle;
    source.audio->playing = true;
}

void WebAudio::stop(SceneObject& source) {
    if (auto it = sourcePlays.find(&source); it != sourcePlays.end()) {
        web_audio_stop(it->second);
        sourcePlays.erase(it);
    }
    if (source.audio) source.audio->playing = false;
}

void WebAudio::sync() {
    if (!opened) return;
    for (auto it = sourcePlays.begin(); it != sourcePlays.end();) {
        SceneObject* s = it->first;
        if (!web_audio_playing(it->second)) {
            web_audio_stop(it->second);
            if (s->audio) s->audio->playing = false;
            it = sourcePlays.erase(it);
            continue;
        }
        web_audio_volume(it->second, level(volumeOf(s)));
        if (s->audio) s->audio->playing = true;
        ++it;
    }
    for (auto it = oneShots.begin(); it != oneShots.end();) {
        if (!web_audio_playing(it->first) || (it->second.source && it->second.source->destroyed())) {
            web_audio_stop(it->first);
            it = oneShots.erase(it);
            continue;
        }
        web_audio_volume(it->first, level(volumeOf(it->second.source) * it->second.scale));
        ++it;
    }
}

void WebAudio::stopAllExcept(const std::vector<SceneObject*>& kept) {
    auto isKept = [&](SceneObject* s) { return std::find(kept.begin(), kept.end(), s) != kept.end(); };
    for (auto it = sourcePlays.begin(); it != sourcePlays.end();) {
        if (isKept(it->first)) {
            ++it;
            continue;
        }
        web_audio_stop(it->second);
        if (it->first->audio) it->first->audio->playing = false;
        it = sourcePlays.erase(it);
    }
    // The unloaded objects go away with their sounds, and their pointers must not outlive them.
    for (auto it = oneShots.begin(); it != oneShots.end();) {
        if (isKept(it->second.source)) {
            ++it;
            continue;
        }
        web_audio_stop(it->first);
        it = oneShots.erase(it);
    }
}

}  // namespace platform::web
#endif
