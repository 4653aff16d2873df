#pragma once
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/DeviceLog.h"

namespace platform::sdl {

// Plays clips (<assetDir>/sound/<clip>.wav) with SDL_mixer. The device is opened by open(), which
// the game calls once its first frame is on screen; until then, and for good when no sound device
// can be opened, every call is silent (a source asked to play before then starts when the device
// opens). A device that cannot be opened is logged once, and SDL's audio is left as it is: taking
// it down again can take a tenth of a second, for nothing. A clip that cannot be loaded
// plays nothing and is logged once. One-shots take any free effect channel and overlap; when all
// are busy the one-shot is dropped. Each source's own clip (music, loops) plays on a channel of its
// own, kept apart from the effects.
class MixerAudio : public AudioBackend {
  public:
    static constexpr int kChannels = 32;
    static constexpr int kSourceChannels = 8;  // the first channels, for sources' own clips

    MixerAudio(std::string assetDir, DeviceLog& log);
    ~MixerAudio() override;
    // Opens the sound device (once; later calls do nothing).
    void open();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playOneShot(SceneObject& source, std::string_view clip, float volumeScale) override;
    void play(SceneObject& source) override;
    void stop(SceneObject& source) override;
    // Every frame: volumes follow the sources (silent while hidden), and a source's playing flag
    // drops once its clip has ended.
    void sync() override;
    void stopAllExcept(const std::vector<SceneObject*>& kept) override;

    bool deviceOpen() const { return opened; }

  private:
    struct OneShot {
        SceneObject* source;
        float scale;
    };
    Mix_Chunk* chunk(std::string_view clip);
    int freeSourceChannel() const;
    void logOnce(const std::string& key, const std::string& line);

    std::string assetDir;
    DeviceLog& log;
    bool opened = false, tried = false;
    std::vector<SceneObject*> waiting;  // sources asked to play before the device was open
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;  // null: could not be loaded
    std::map<SceneObject*, int> sourceChannels;
    std::map<int, OneShot> oneShots;  // by channel
    std::vector<std::string> logged;
};

}  // namespace platform::sdl
