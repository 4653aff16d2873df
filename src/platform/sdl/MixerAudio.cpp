/*
 * Plays scene object sounds through SDL_mixer on two separate sets of channels: one channel per
 * playing source, and a group shared by one-shots. Sources played before open are queued and
 * started by it; if opening fails, later calls make no sound. Clips are loaded on first use and
 * cached until destruction. sync, meant to be called regularly, carries object volumes to the
 * mixer and the end of clips back to the objects, while stop and stopAllExcept drop the object
 * pointers held here.
 */
#include "platform/sdl/MixerAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/Files.h"

namespace platform::sdl {

namespace {

// Tag of the one-shot channels, by which Mix_GroupAvailable finds an idle one without touching the
// source channels.
constexpr int kEffectGroup = 1;

// Scales 0..1 to the mixer's integer range, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and a
// product above 1 is held at 128.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// A hidden or destroyed source is silent but keeps its place in the clip.
float volumeOf(const SceneObject* source) {
    if (!source || !source->audio || source->destroyed() || !source->activeInHierarchy()) return 0;
    return source->audio->volume;
}

}  // namespace

MixerAudio::MixerAudio(std::string assetDir, DeviceLog& log) : assetDir(std::move(assetDir)), log(log) {}

void MixerAudio::open() {
    if (tried) return;
    // Set before the attempt, so a failed one is not repeated, and play can tell "not opened yet"
    // from "no device".
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.write(std::string("no sound device, running silent: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.write(std::string("no sound device, running silent: ") + Mix_GetError());
        return;
    }
    opened = true;
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kSourceChannels);
    // Source channels take the numbers from 0 to kSourceChannels - 1, one-shots the rest.
    Mix_GroupChannels(kSourceChannels, kChannels - 1, kEffectGroup);
    for (SceneObject* s : std::exchange(waiting, {}))
        if (!s->destroyed() && s->audio && s->audio->playing) {
            // Cleared first because play sets it again only on success; a missing clip or a lack
            // of channels leaves it false.
            s->audio->playing = false;
            play(*s);
        }
}

MixerAudio::~MixerAudio() {
    if (!opened) return;
    // Playback stops before the chunks it reads are freed, and the chunks are freed before the
    // mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::logOnce(const std::string& key, const std::string& line) {
    if (std::find(logged.begin(), logged.end(), key) != logged.end()) return;
    logged.push_back(key);
    log.write(line);
}

// Returns the cached clip, or null if it could not be loaded. The cache owns the chunk, so callers
// must not free it.
Mix_Chunk* MixerAudio::chunk(std::string_view clip) {
    if (auto it = chunks.find(clip); it != chunks.end()) return it->second;
    const std::string path = assetDir + "/sound/" + std::string(clip) + ".wav";
    // Only a regular file is read: a FIFO in a clip's place would block the frame for ever.
    std::string why;
    const std::optional<std::string> bytes = readRegularFile(path, why);
    // The mixer decodes into a buffer of its own, so bytes may go at the end of this call; the
    // final 1 makes it close the stream too.
    Mix_Chunk* c = bytes
                       ? Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
                       : nullptr;
    if (!c)
        log.write("missing clip \"" + std::string(clip) + "\" (" + path +
                  "): " + (bytes ? Mix_GetError() : "it " + why));
    chunks.emplace(std::string(clip), c);  // a failure is remembered, so it is logged once
    return c;
}

// Goes by the map, not by what is sounding: a channel whose clip has ended stays taken until sync
// or stop removes its entry. Returns -1 when all are taken.
int MixerAudio::freeSourceChannel() const {
    for (int ch = 0; ch < kSourceChannels; ++ch) {
        const bool taken = std::any_of(sourceChannels.begin(), sourceChannels.end(),
                                       [ch](const auto& s) { return s.second == ch; });
        if (!taken) return ch;
    }
    return -1;
}

void MixerAudio::playOneShot(SceneObject& source, std::string_view clip, float volumeScale) {
    if (!opened || clip.empty()) return;
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    const int ch = Mix_GroupAvailable(kEffectGroup);
    if (ch < 0) {
        logOnce("busy", "every effect channel is busy: one-shots are dropped while they are");
        return;
    }
    // The volume is set before the clip starts, so it never sounds at full volume for a moment.
    Mix_Volume(ch, mixVolume(volumeOf(&source) * volumeScale));
    if (Mix_PlayChannel(ch, c, 0) < 0) return;
    // Replaces the entry of an earlier clip that ended on this channel since the last sync.
    oneShots[ch] = {&source, volumeScale};
}

void MixerAudio::play(SceneObject& source) {
    if (!source.audio || source.audio->clip.empty()) return;
    if (!opened) {
        // After a failed open nothing is queued, and playing stays as it was.
        if (tried) return;
        // Started when the device opens; marked playing now, as the runtime expects of a started source.
        if (std::find(waiting.begin(), waiting.end(), &source) == waiting.end()) waiting.push_back(&source);
        source.audio->playing = true;
        return;
    }
    Mix_Chunk* c = chunk(source.audio->clip);
    if (!c) return;
    auto it = sourceChannels.find(&source);
    // A source that already has a channel restarts on it, so it never holds two.
    const int ch = it != sourceChannels.end() ? it->second : freeSourceChannel();
    if (ch < 0) {
        logOnce("sources", "more than " + std::to_string(kSourceChannels) +
                               " sources play at once: " + source.path() + " stays silent");
        return;
    }
    Mix_Volume(ch, mixVolume(volumeOf(&source)));
    if (Mix_PlayChannel(ch, c, source.audio->loop ? -1 : 0) < 0) {
        log.write("cannot play \"" + source.audio->clip + "\": " + Mix_GetError());
        return;
    }
    sourceChannels[&source] = ch;
    source.audio->playing = true;
}

void MixerAudio::stop(SceneObject& source) {
    // Without this, a source stopped before the device opens would stay queued.
    std::erase(waiting, &source);
    if (auto it = sourceChannels.find(&source); it != sourceChannels.end()) {
        Mix_HaltChannel(it->second);
        sourceChannels.erase(it);
    }
    if (source.audio) source.audio->playing = false;
}

void MixerAudio::sync() {
    if (!opened) return;
    for (auto it = sourceChannels.begin(); it != sourceChannels.end();) {
        SceneObject* s = it->first;
        // The clip ran out: the object learns of it here, and the channel becomes free for another
        // source.
        if (!Mix_Playing(it->second)) {
            if (s->audio) s->audio->playing = false;
            it = sourceChannels.erase(it);
            continue;
        }
        Mix_Volume(it->second, mixVolume(volumeOf(s)));
        if (s->audio) s->audio->playing = true;
        ++it;
    }
    for (auto it = oneShots.begin(); it != oneShots.end();) {
        // A destroyed source cuts its one-shot off, whereas a hidden one only mutes it through
        // volumeOf.
        if (!Mix_Playing(it->first) || (it->second.source && it->second.source->destroyed())) {
            Mix_HaltChannel(it->first);
            it = oneShots.erase(it);
            continue;
        }
        // Both factors apply: a source volume of 0.5 with a scale of 0.5 gives 0.25, or 32 for the
        // mixer.
        Mix_Volume(it->first, mixVolume(volumeOf(it->second.source) * it->second.scale));
        ++it;
    }
}

// Ends the sounds of every source not in kept and forgets its pointer. Before the device is open
// both maps are empty, so only the waiting list is affected.
void MixerAudio::stopAllExcept(const std::vector<SceneObject*>& kept) {
    auto isKept = [&](SceneObject* s) { return std::find(kept.begin(), kept.end(), s) != kept.end(); };
    std::erase_if(waiting, [&](SceneObject* s) { return !isKept(s); });
    for (auto it = sourceChannels.begin(); it != sourceChannels.end();) {
        if (isKept(it->first)) {
            ++it;
            continue;
        }
        Mix_HaltChannel(it->second);
        if (it->first->audio) it->first->audio->playing = false;
        it = sourceChannels.erase(it);
    }
    // The unloaded objects go away with their sounds, and their pointers must not outlive them.
    for (auto it = oneShots.begin(); it != oneShots.end();) {
        if (isKept(it->second.source)) {
            ++it;
            continue;
        }
        Mix_HaltChannel(it->first);
        it = oneShots.erase(it);
    }
}

}  // namespace platform::sdl
