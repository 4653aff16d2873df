#pragma once
// The scripted player: plays the real scenes headless in fixed 1/60 s frames with recording
// backends, taps the real buttons through hit-testing, and checks what happens.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/common/AppSetup.h"
#include "app/script/Fields.h"
#include "app/script/Navigation.h"
#include "app/script/Script.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Behaviour.h"
#include "platform/DeviceLog.h"
#include "platform/PlayRecording.h"
#include "platform/Runtime.h"
#include "platform/SceneLoader.h"
#include "platform/SqliteStore.h"
#include "platform/Strings.h"
#include "platform/UrlOpener.h"

namespace app::script {

// Folders of the test fixtures' scenes (tests/fixtures/*), the engine's demo first: scripts can
// play them by name. The content's own scenes are found first.
std::vector<std::string> fixtureSceneDirs();

struct PlayerOptions {
    // The durable store file (created when missing). Empty: a fresh temporary file, removed with the
    // player. Either way every start and restart of this player reopens the same file.
    std::string storePath;
    std::string language = "ja";        // the system's preferred language, which a first start follows
    std::optional<std::uint64_t> seed;  // kept for the game's randomness; nothing draws on it yet
    AppPaths paths = defaultPaths();
    std::vector<std::string> extraSceneDirs = fixtureSceneDirs();
    // What the game's "save the recording" reaches (null: it saves nothing).
    platform::PlayRecording* recording = nullptr;
    // Further behaviour classes (tests add their own probes); the game's and the demo's are always there.
    std::function<void(platform::ClassRegistry&)> extraClasses;
};

// Where the player's frames and input go: headless by default, the game's window for
// `escape --replay` (taps become the window's own events, frames are drawn and paced).
class FrameHost {
  public:
    virtual ~FrameHost() = default;
    // A tap or key as the host's input gives it; it reaches the runtime by the next frame.
    virtual void tap(platform::Runtime& runtime, platform::Vec2 canvasPoint) { runtime.tap(canvasPoint); }
    virtual void key(platform::Runtime& runtime, char key) { runtime.pressKey(key); }
    // Around each frame. beforeFrame may throw CommandFailed when the game has to stop (the window
    // was closed); afterFrame gets the store's clock.
    virtual void beforeFrame(platform::Runtime&) {}
    virtual void afterFrame(platform::Runtime&, const platform::HouseAdNetwork&, double /*gameSeconds*/) {}
    // A runtime was started (at the first scene, before its first frame) or is about to end.
    virtual void started(platform::Runtime&, platform::SaveStore&, const platform::HouseAdNetwork&) {}
    virtual void ending(platform::Runtime&) {}
};

class Player {
  public:
    static constexpr double kFrame = 1.0 / 60;

    explicit Player(PlayerOptions options = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The game's view navigation for goto, reach and `expect view`; without one they fail and say so.
    void setNavigation(std::unique_ptr<NavigationProvider> provider) { navigation = std::move(provider); }
    // Headless unless given a host; the host must outlive the player's running game.
    void setHost(FrameHost* host) { frameHost = host ? host : &headless; }
    // When set, run() leaves the game running at the end of a script (held or failed) instead of
    // quitting it: `escape --replay --stay` keeps the window open. quit() ends it.
    void keepGameAfterRun(bool keep) { keepGame = keep; }
    const NavigationProvider* navigationProvider() const { return navigation.get(); }

    // Names the script uses that the class registry does not know, as "FILE:LINE: message".
    std::vector<std::string> validate(const Script& script) const;
    // Plays a script from a fresh start, as a player starts the game (first scene, store as it is,
    // after the `store` and `ads` lines at its head), and quits as the game does. Nullopt when every
    // line holds, else "FILE:LINE: message".
    std::optional<std::string> run(const Script& script);

    // The same in pieces, for tests and tools. start() opens the store and loads the first scene
    // (nullopt, or why it could not); execute() carries out one command on the running game (nullopt,
    // or why it failed: no FILE:LINE); quit() commits the store and ends the game.
    // The head's `store` lines are written to the store before the first scene loads; `ads` holds
    // from the first frame.
    std::optional<std::string> start(const std::vector<StoreCommand>& storeHead = {},
                                     const std::optional<AdsCommand>& adsHead = std::nullopt);
    std::optional<std::string> execute(const Action& action);
    // Whether an if's comparison holds now (nullopt, holds set), or why its subject cannot be read.
    // It runs no frame.
    std::optional<std::string> test(const ExpectCommand& condition, bool& holds);
    void quit();
    bool running() const { return runtimePtr != nullptr; }

    // Frames: one 1/60 s frame of the game, then the store's afterFrame with the seconds since start.
    void frame();
    void frames(int count);
    double gameSeconds() const { return static_cast<double>(framesSinceStart) * kFrame; }
    // Every frame played since the player was made, across restarts.
    std::int64_t framesPlayed() const { return framesTotal; }

    // Buttons bound to a handler ("Class.Handler", or "Handler" of whichever class has it) among the
    // live objects; throws CommandFailed when the bare name is bound for several classes.
    std::vector<platform::SceneObject*> buttonsFor(const std::string& handler) const;
    // Taps one of them that can be tapped now and runs the frame that handles it; throws
    // CommandFailed saying why none can (none in the scene, hidden, not interactable, covered by what).
    void pressOnce(const std::string& handler);

    // The running game and its recorders (valid while running()).
    platform::Runtime& runtime() { return *runtimePtr; }
    platform::SqliteStore& store() { return *storePtr; }
    platform::HouseAdNetwork& ads() { return *adsPtr; }
    platform::RecordingUrlOpener& urls() { return *urlsPtr; }
    // Kept across restarts: a killed game's log and sounds stay heard.
    platform::RecordingAudio& audio() { return *audioPtr; }
    platform::MemoryLog& log() { return *logPtr; }

    const platform::ClassRegistry& registry() const { return classes; }
    const std::string& storePath() const { return storeFile; }
    std::optional<std::uint64_t> seed() const { return options.seed; }

  private:
    // What the taps of the frame reached (TapReport.h), for the check of a recorded tap.
    struct TapWatch : platform::InputObserver {
        Player* player = nullptr;
        std::vector<std::string> reached;
        void tapReached(platform::Vec2, const platform::SceneObject* hit, bool takenByAd) override;
        void keyPressed(char) override {}
    };

    struct Heard {
        std::string clip;
        std::vector<std::string> names;  // the fields and aliases that held the clip when it played
    };

    std::optional<std::string> boot(const std::vector<StoreCommand>& storeHead = {});
    void kill();
    void teardown();
    void labelNewSounds();
    std::string labelOf(const Heard& heard) const;

    // Commands (Commands.cpp); they throw CommandFailed.
    void scene(const SceneCommand& c);
    void press(const PressCommand& c);
    void walkTo(const std::set<std::string>& views, const std::string& what);
    void goTo(const GotoCommand& c);
    void tap(const TapCommand& c);
    void wait(const WaitCommand& c);
    void key(const KeyCommand& c);
    void set(const SetCommand& c);
    void expect(const ExpectCommand& c);
    // Whether c holds; when not, the message of a failed expect in mismatch.
    bool compare(const ExpectCommand& c, std::string& mismatch);
    void expectSounds(const ExpectSoundsCommand& c);
    void expectLog(const ExpectLogCommand& c);
    void restart();
    void setAds(const AdsCommand& c);
    void screenshot(const ScreenshotCommand& c);

    Observed observe(const Subject& subject);
    platform::SceneObject& resolveObject(const ObjectRef& ref) const;
    const NavigationProvider& requireNavigation() const;
    void waitUntilSettled(const NavigationProvider& nav);
    std::string cannotTap(const std::string& handler,
                          const std::vector<platform::SceneObject*>& buttons) const;
    std::string whyNotTappable(const platform::SceneObject& button) const;
    bool tappable(const platform::SceneObject& button, platform::Vec2& point) const;

    PlayerOptions options;
    platform::ClassRegistry classes;
    platform::SceneLoader loader;
    std::string tempDir;  // holds the temporary store; removed with the player
    std::string storeFile;

    std::unique_ptr<platform::MemoryLog> logPtr;
    std::unique_ptr<platform::RecordingAudio> audioPtr;
    std::unique_ptr<platform::SqliteStore> storePtr;
    std::unique_ptr<platform::HouseAdNetwork> adsPtr;
    std::unique_ptr<platform::RecordingUrlOpener> urlsPtr;
    std::unique_ptr<platform::Strings> stringsPtr;
    std::unique_ptr<platform::Runtime> runtimePtr;  // last: destroyed before the services it uses
    std::unique_ptr<NavigationProvider> navigation;
    FrameHost headless;
    FrameHost* frameHost = &headless;
    TapWatch tapWatch;
    bool keepGame = false;

    platform::AdMode adMode = platform::AdMode::Fill;
    bool adsInteractive = false;
    std::int64_t framesSinceStart = 0;  // since the game (re)started: the store's clock
    std::int64_t framesTotal = 0;       // since the player started: "a frame between two commands"
    std::size_t audioLabelled = 0;      // events of audio() already labelled into heard
    std::vector<Heard> heard;
    std::size_t soundsChecked = 0;  // entries of heard that `expect sounds` has seen
    std::size_t logChecked = 0;     // lines of log() that `expect log` has seen
};

}  // namespace app::script
