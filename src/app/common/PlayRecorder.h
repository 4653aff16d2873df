#pragma once
// The recording of one session of play, written as a script of the scripted player so that it can be
// replayed headless (`escape-script FILE`) or in the window (`escape --replay FILE`), and read and
// edited as a test. It holds nothing but the save's keys at the start, taps, keys and game time:
//
//   store clear
//   store ClearFlag 1              the save as the session found it
//   ads fill interactive           the house ad network as the session runs it
//   wait 95 frames
//   tap 12.5 -300  # reaches TitleManager.PushStart on TitleScene
//   key Z
//
// Each tap's comment says what it reached; a replay that reaches something else stops there. Lines
// go to the sink in the save's rhythm: once they are a quarter of a second old, and at every commit
// (focus lost, background, quit), never on every frame. A session stops recording at kMostBytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Ads.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"

namespace app {

// Where a session's lines go: a file on the desktop, IndexedDB in the browser. append() is given each
// new piece once, in order; false when it could not be kept (the recorder then stops and says why).
class RecordingSink {
  public:
    virtual ~RecordingSink() = default;
    virtual bool append(std::string_view text) = 0;
    // Where the recording is kept, for messages ("/home/.../recordings/2026-...script").
    virtual std::string where() const = 0;
};

class PlayRecorder : public platform::InputObserver {
  public:
    static constexpr double kWriteDelay = 0.25;
    static constexpr std::size_t kMostBytes = 1 << 20;

    // Observes the runtime's input from now on (one input a frame); made before the runtime's first
    // frame, as a replay starts with the first scene. The head of the recording is written at once:
    // when it started (for people), the save's keys, the ad network.
    PlayRecorder(platform::Runtime& runtime, const platform::SaveStore::Entries& storeAtStart,
                 const platform::HouseAdNetwork& ads, const std::string& startedAt,
                 std::unique_ptr<RecordingSink> sink);
    ~PlayRecorder() override;
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // The game was ended as if killed and started again on a new runtime (the scripted player's
    // restart): the recording says `restart` and goes on with the new runtime's frames.
    void restarted(platform::Runtime& next);
    // The runtime is about to go: the game time up to now is written, nothing more is observed.
    void detach();

    void tapReached(platform::Vec2 canvasPoint, const platform::SceneObject* hit, bool takenByAd) override;
    void keyPressed(char key) override;

    // Once after every frame, with the store's clock: writes lines that are a quarter of a second old.
    void afterFrame(double nowSeconds);
    // Writes everything, the game time up to now included.
    void commit();

    // The whole recording so far, as a file would hold it after commit().
    std::string text() const;
    const RecordingSink& sink() const { return *out; }
    bool stopped() const { return full || failed; }

  private:
    void line(std::string text);
    void waitUpTo(std::int64_t frame);
    void write();

    platform::Runtime* runtime;
    std::unique_ptr<RecordingSink> out;
    std::string written;  // every line handed to the sink
    std::string pending;  // lines not yet handed over
    std::int64_t lastFrame =
        1;  // the frame the last line ends with; the first frame is shown before any input
    bool pendingSeen = false;
    double pendingSince = 0;
    bool full = false, failed = false;
};

// Makes the runtime's store calls go on as they are, and gives the recorder the store's rhythm: the
// frame loops hand this to their commit points in place of the store. Every call of SaveStore is
// passed on.
class StoreWithRecording : public platform::SaveStore {
  public:
    StoreWithRecording(platform::SaveStore& store, PlayRecorder& recorder)
        : store(store), recorder(recorder) {}
    std::int32_t get(std::string_view key, std::int32_t defaultValue) override {
        return store.get(key, defaultValue);
    }
    void set(std::string_view key, std::int32_t value) override { store.set(key, value); }
    std::int32_t get(const platform::StoreKey& key, std::int32_t defaultValue) override {
        return store.get(key, defaultValue);
    }
    void set(const platform::StoreKey& key, std::int32_t value) override { store.set(key, value); }
    bool cannotSave() const override { return store.cannotSave(); }
    void deleteAll() override { store.deleteAll(); }
    Entries entries() const override { return store.entries(); }
    void afterFrame(double nowSeconds) override {
        store.afterFrame(nowSeconds);
        recorder.afterFrame(nowSeconds);
    }
    void commit() override {
        store.commit();
        recorder.commit();
    }
    void checkpoint() override {
        store.checkpoint();
        recorder.commit();
    }
    void abandon() override { store.abandon(); }

  private:
    platform::SaveStore& store;
    PlayRecorder& recorder;
};

// A number as the recording writes it: the shortest text that reads back as the same float.
std::string recordedNumber(float v);

}  // namespace app
