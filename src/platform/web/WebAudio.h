#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/DeviceLog.h"

namespace platform::web {

// Plays clips with Web Audio: the page's decoded clips (EscapeAssets.sounds, by clip id, arriving
// while the game runs; EscapeAssets.soundIds names them all) through its AudioContext
// (EscapeAssets.audio). Without a context the game runs silent (logged once); a clip the page has
// not got plays nothing and is logged once. A source's own clip asked for before it has arrived
// starts when it arrives; a one-shot that has not arrived is dropped. One-shots overlap, up to kEffects at once;
// each source's own clip (music, loops) plays apart, up to kSources at once, each through its own
// gain. A context still suspended (no tap yet) holds what was started until it is resumed.
class WebAudio : public AudioBackend {
public:
    static constexpr int kEffects = 24;
    static constexpr int kSources = 8;

    explicit WebAudio(DeviceLog& log);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void playOneShot(SceneObject& source, std::string_view clip, float volumeScale) override;
    void play(SceneObject& source) override;
    void stop(SceneObject& source) override;
    // Every frame: volumes follow the sources (silent while hidden), and a source's playing flag
    // drops once its clip has ended.
    void sync() override;
    void stopAllExcept(const std::vector<SceneObject*>& kept) override;

    bool hasContext() const { return opened; }

private:
    struct OneShot {
        SceneObject* source;
        float scale;
    };
    int clipIndex(std::string_view clip);  // -1: the page has no such clip
    void logOnce(const std::string& key, const std::string& line);

    DeviceLog& log;
    bool opened = false;
    std::map<std::string, int, std::less<>> clips;
    std::map<SceneObject*, int> sourcePlays;  // the playing handle of each source's own clip
    std::map<int, OneShot> oneShots;          // by playing handle
    std::vector<std::string> logged;
};

}  // namespace platform::web
