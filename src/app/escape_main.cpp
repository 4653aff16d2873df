// The game: a window on the desktop, the full screen on a phone.
#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/common/AppSetup.h"
#include "app/common/LoadNotice.h"
#include "app/common/PlayRecorder.h"
#include "app/common/RecordingFiles.h"
#include "app/script/WindowHost.h"
#include "game/Texts.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/Views.h"
#include "game/menu/Settings.h"
#include "platform/Ads.h"
#include "platform/FrameStepper.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"
#include "platform/SqliteStore.h"
#include "platform/Strings.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SdlServices.h"
#include "platform/sdl/Window.h"

namespace {

void usage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: escape [--store FILE] [--screenshot FILE [--frames N]] [--stats] [--scene NAME] [--seconds "
        "S]\n"
        "              [--tour] [--first-frame]\n"
        "       escape --replay SCRIPT [--speed N] [--stay] [--store FILE]\n"
        "  --store FILE       play on this save instead of the one in the per-user data folder;\n"
        "                     the play is recorded in recordings/ beside it\n"
        "  --screenshot FILE  write the frame drawn after N frames (default 30) as PNG and quit\n"
        "  --frames N         frames to run before the screenshot\n"
        "  --stats            print once a second: stats frames=N drawn=N p50_ms=X p99_ms=X views=N\n"
        "                     slowest_view_ms=X rss_mb=X (frames run and drawn, the time a frame\n"
        "                     took to run and draw, view changes and the slowest, resident memory)\n"
        "  --scene NAME       start with this scene instead of the title (TitleScene, GameScene)\n"
        "  --seconds S        quit after S seconds\n"
        "  --tour             in the game scene, show a view every 20 frames: first walking to a new\n"
        "                     view one tap away while there is one (else the view table's next), then\n"
        "                     every view in a shuffled order; then quit (with --stats: view changes,\n"
        "                     memory)\n"
        "  --first-frame      print first_frame_ms=X, the time from the launch (ESCAPE_LAUNCHED_AT,\n"
        "                     nanoseconds of the realtime clock, else the start of main) to the first\n"
        "                     frame presented, and quit\n"
        "  --replay SCRIPT    play a script of the scripted player (a recording, say) in the window,\n"
        "                     on a temporary save unless --store is given; exits with its status\n"
        "  --speed N          game time N times real time in a replay (default 1)\n"
        "  --stay             keep the window open after the replay's last line\n"
        "  --help             this text\n"
        "Environment: ESCAPE_CONTENT_DIR, ESCAPE_ASSET_DIR override the built-in folders.\n");
}

// The per-user data folder (with its trailing slash), or "" when there is none.
std::string dataFolder(platform::DeviceLog& log) {
    char* pref = SDL_GetPrefPath("studio", "escape");
    if (!pref) {
        log.write(std::string("no folder for saved games, progress will not be kept: ") + SDL_GetError());
        return {};
    }
    std::string folder = pref;
    SDL_free(pref);
    return folder;
}

// Tells the player in a message box why the game ends at once: a game started from a desktop icon
// has no terminal to show what it prints. The words go to stderr as well. A run on the dummy or
// offscreen video driver (tests, tools) gets no box: SDL would open one on any X display it finds and
// wait for a click that never comes.
void tellThePlayer(Uint32 kind, const platform::Strings& words, const char* titleId, const char* textId) {
    const std::string& title = words.text(titleId);
    const std::string& text = words.text(textId);
    std::fprintf(stderr, "escape: %s\n", text.c_str());
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool headless =
        driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
    if (!headless) SDL_ShowSimpleMessageBox(kind, title.c_str(), text.c_str(), nullptr);
}

// A positive number of seconds, or nullopt.
std::optional<double> positiveSeconds(const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v > 0)) return std::nullopt;
    return v;
}

// The system's preferred languages, most preferred first ("ja-JP", "en").
std::vector<std::string> preferredLanguages() {
    std::vector<std::string> out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* l = locales; l->language; ++l)
            out.push_back(l->country ? std::string(l->language) + "-" + l->country
                                     : std::string(l->language));
        SDL_free(locales);
    }
    return out;
}

}  // namespace

// Nanoseconds of the realtime clock, which a launching script can read too.
std::int64_t realtimeNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int main(int argc, char** argv) {
    const std::int64_t mainStarted = realtimeNanoseconds();
#ifdef __GLIBC__
    // Pictures come and go in blocks of megabytes. Left to itself the allocator soon serves them from
    // its heap, which keeps what they leave behind: from the system directly, they give it back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    platform::sdl::LoopOptions loop;
    bool firstFrameOnly = false;
    bool tour = false;
    std::string startScene;
    std::optional<double> quitAfter;
    app::script::ReplayOptions replay;
    std::string storePath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--screenshot" && i + 1 < argc) {
            loop.screenshotPath = argv[++i];
        } else if (arg == "--frames" && i + 1 < argc) {
            loop.screenshotFrames = std::atoi(argv[++i]);
            if (loop.screenshotFrames < 1) {
                std::fprintf(stderr, "escape: --frames needs a positive number\n");
                return 2;
            }
        } else if (arg == "--tour") {
            tour = true;
        } else if (arg == "--first-frame") {
            firstFrameOnly = true;
        } else if (arg == "--stats") {
            loop.stats = stdout;
        } else if (arg == "--scene" && i + 1 < argc) {
            startScene = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            quitAfter = positiveSeconds(argv[++i]);
            if (!quitAfter) {
                std::fprintf(stderr, "escape: --seconds needs a positive number\n");
                return 2;
            }
        } else if (arg == "--replay" && i + 1 < argc) {
            replay.script = argv[++i];
        } else if (arg == "--speed" && i + 1 < argc) {
            replay.speed = std::atof(argv[++i]);
            if (!(replay.speed > 0) || replay.speed > 1e6) {
                std::fprintf(stderr, "escape: --speed needs a number above 0\n");
                return 2;
            }
        } else if (arg == "--stay") {
            replay.stay = true;
        } else if (arg == "--store" && i + 1 < argc) {
            storePath = argv[++i];
        } else {
            std::fprintf(stderr, "escape: unknown argument %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }

    const app::AppPaths paths = app::defaultPaths();
    const platform::sdl::WindowSettings settings = app::script::gameWindowSettings(paths);
    if (!replay.script.empty()) {
        replay.storePath = storePath;
        return app::script::replayInWindow(replay, settings);
    }

    platform::ClassRegistry registry;
    app::registerAllClasses(registry);
    platform::SceneLoader loader(registry, paths.contentDir + "/scenes", paths.assetDir);
    loader.requirePictures = true;
    // The engine's demo scene is shown until the game's own scenes exist.
    const std::filesystem::path demo =
        std::filesystem::path(ESCAPE_CONTENT_DIR).parent_path() / "tests" / "fixtures" / "demo";
    loader.extraSceneDirs = {demo.lexically_normal().string()};

    platform::sdl::SdlLog log;
    const std::string saveFolder =
        storePath.empty() ? dataFolder(log) : std::filesystem::absolute(storePath).parent_path().string();
    if (storePath.empty() && !saveFolder.empty()) storePath = saveFolder + "store.db";
    const std::unique_ptr<platform::SaveStore> store = platform::openSave(storePath, log);
    if (!store) {
        // Two windows on one save would overwrite each other's progress.
        std::fprintf(stderr, "escape: the game is already running on this save; this one leaves it alone\n");
        // In the system's language: the language setting is in the save, which is not ours to read.
        const std::unique_ptr<platform::Strings> words = app::loadStrings(log);
        platform::MemoryStore nothing;
        words->setLanguage(game::settings::startLanguage(nothing, preferredLanguages()));
        tellThePlayer(SDL_MESSAGEBOX_INFORMATION, *words, game::texts::kAlreadyRunningTitle,
                      game::texts::kAlreadyRunningText);
        return 1;
    }
    platform::sdl::MixerAudio audio(paths.assetDir, log);
    platform::HouseAdNetwork ads;
    app::setUpHouseAds(ads, paths, log);
    platform::sdl::SdlUrlOpener urls(app::allowedUrls(), log);
    const std::unique_ptr<platform::Strings> strings = app::loadStrings(log);
    const std::time_t started = std::time(nullptr);
    app::RecordingExportFile exporter(saveFolder, started, log);
    platform::Services services{store.get(), &audio, &log, &ads, &urls, strings.get(), &exporter};
    platform::Runtime runtime(loader.source(), services);
    runtime.setCanvas(app::kCanvasWidth, app::kCanvasHeight);
    app::startLanguage(runtime, *store, preferredLanguages());
    runtime.setFixedStep(platform::FrameStepper::kStep);
    // The play is recorded from the store as it is now (its language settled), before the first
    // frame; a replay starts at the title, so a start on another scene or a tour (a developer's) is not
    // recorded.
    std::unique_ptr<app::PlayRecorder> recorder;
    if (!saveFolder.empty() && startScene.empty() && !tour)
        if (auto sink = app::startRecordingFile(saveFolder, started, log))
            recorder = std::make_unique<app::PlayRecorder>(runtime, store->entries(), ads,
                                                           app::sessionTime(started), std::move(sink));
    exporter.setRecorder(recorder.get());

    const std::string first = startScene.empty() ? app::firstScene(paths) : startScene;
    app::showLoadNotices(runtime, loader, paths.contentDir, app::firstScene(paths));
    if (!runtime.loadScene(first)) {
        std::fprintf(stderr, "escape: cannot load the scene %s\n", first.c_str());
        for (const std::string& e : runtime.errors()) std::fprintf(stderr, "%s\n", e.c_str());
        // Nothing to go back to: the player is told, in the language of the settings.
        tellThePlayer(SDL_MESSAGEBOX_ERROR, *strings, game::texts::kCannotStartTitle,
                      game::texts::kCannotStartText);
        return 1;
    }

    std::string error;
    const std::unique_ptr<platform::sdl::Window> window = platform::sdl::Window::open(settings, log, error);
    if (!window) {
        std::fprintf(stderr, "escape: %s\n", error.c_str());
        return 1;
    }
    // The title needs no sound for its first frame: the device opens once that is on screen.
    loop.firstPresented = [&audio] { audio.open(); };
    if (firstFrameOnly) {
        const char* launched = std::getenv("ESCAPE_LAUNCHED_AT");
        const std::int64_t from = launched ? std::atoll(launched) : mainStarted;
        loop.firstPresented = [from] {
            std::printf("first_frame_ms=%.1f\n", static_cast<double>(realtimeNanoseconds() - from) / 1e6);
            std::fflush(stdout);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        };
    }
    if (tour) {
        std::vector<std::string> views;
        for (std::string_view v : game::viewNames()) views.emplace_back(v);
        std::vector<std::string> shuffled = views;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20));
        views.insert(views.end(), shuffled.begin(), shuffled.end());
        loop.beforeFrame = [&runtime, views, next = std::size_t{0},
                            visited = std::set<std::string>()](std::int64_t frame) mutable {
            constexpr int kFramesPerView = 20;
            if (frame == 0 || frame % kFramesPerView != 0) return;
            auto* move = runtime.findBehaviour<game::MoveManager>();
            if (!move || next == views.size()) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                next = views.size() + 1;
                return;
            }
            // First half: a walk from view to a view one tap away while there is a new one, as a
            // player walks; second half: the shuffled order.
            std::string to = views[next++];
            if (next <= views.size() / 2)
                for (const platform::SceneObject* v : runtime.upcoming())
                    if (v->name.size() > 2 && !visited.count(v->name.substr(2))) {
                        to = v->name.substr(2);
                        --next;
                        break;
                    }
            visited.insert(to);
            move->wallNo = to;
            runtime.call(*move, "Display");
        };
    }
    if (quitAfter) {
        const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(*quitAfter * 1000);
        loop.beforeFrame = [end, asked = false](std::int64_t) mutable {
            if (asked || SDL_GetTicks64() < end) return;
            asked = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        };
    }
    // The loop's commits carry the recording along with the save.
    std::unique_ptr<platform::SaveStore> recorded;
    if (recorder) recorded = std::make_unique<app::StoreWithRecording>(*store, *recorder);
    const int status =
        platform::sdl::runFrameLoop(*window, runtime, recorded ? *recorded : *store, &ads, log, loop);
    (recorded ? *recorded : *store).commit();
    return status;
}
