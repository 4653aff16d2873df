// The game in a phone's browser: the page (web/) has preloaded the pictures, sounds and font and
// written the scenes to /content/scenes before this runs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/common/AppSetup.h"
#include "app/common/LoadNotice.h"
#include "app/common/PlayRecorder.h"
#include "app/common/RecordingFiles.h"
#include "game/exploration/MoveManager.h"
#include "game/exploration/Views.h"
#include "platform/Ads.h"
#include "platform/FrameStepper.h"
#include "platform/PlayRecording.h"
#include "platform/Runtime.h"
#include "platform/SceneLoader.h"
#include "platform/Strings.h"
#include "platform/web/PictureSizes.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebLoop.h"
#include "platform/web/WebPainter.h"
#include "platform/web/WebRecordings.h"
#include "platform/web/WebStore.h"
#include "platform/web/WebTestHook.h"
#include "platform/web/WebUrlOpener.h"

namespace {

// The recording of this play in IndexedDB, one session a page load.
class BrowserRecording : public app::RecordingSink {
  public:
    explicit BrowserRecording(std::string session) : session(std::move(session)) {
        platform::web::WebRecordings::startSession(this->session, app::kSessionsKept);
    }
    bool append(std::string_view text) override {
        platform::web::WebRecordings::append(session, text);
        return true;  // written in the background; a failure is told on the console
    }
    std::string where() const override { return "IndexedDB escape-recordings, " + session; }

  private:
    std::string session;
};

// The session's name: its start to the millisecond, so that two page loads in one second keep apart.
std::string sessionName(std::time_t started) {
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>(std::fmod(emscripten_date_now(), 1000.0)));
    return app::sessionStamp(started) + millis;
}

// The game's "save the recording": a download of everything recorded so far.
class RecordingDownload : public platform::PlayRecording {
  public:
    explicit RecordingDownload(std::time_t started) : started(started) {}
    std::string save() override {
        if (!recorder) return {};
        recorder->commit();  // the game time up to this moment
        const std::string name = "play-" + app::sessionStamp(started) + ".script";
        platform::web::WebRecordings::download(name, recorder->text());
        return name;
    }
    app::PlayRecorder* recorder = nullptr;

  private:
    std::time_t started;
};

// Everything the page keeps running after main returns; the browser's frame loop drives it.
struct WebApp {
    app::AppPaths paths = app::defaultPaths();
    platform::ClassRegistry registry;
    platform::web::WebLog log;
    std::unique_ptr<platform::SceneLoader> loader;
    std::unique_ptr<platform::web::WebStore> store;
    std::unique_ptr<platform::web::WebAudio> audio;
    platform::HouseAdNetwork ads;
    std::unique_ptr<platform::web::WebUrlOpener> urls;
    std::unique_ptr<platform::Strings> strings;
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<platform::web::WebPainter> painter;
    std::unique_ptr<platform::web::WebLoop> loop;
    std::unique_ptr<platform::web::WebTestHook> hook;
    std::time_t started = std::time(nullptr);
    RecordingDownload download{started};
    std::unique_ptr<app::PlayRecorder> recorder;
    std::unique_ptr<app::StoreWithRecording> recordedStore;
};

WebApp* theApp = nullptr;

// navigator.languages, most preferred first. Language tags are ASCII ("ja-JP", "en-US"), so they
// are read one character at a time: -1 past the end of a tag, or past the last tag.
EM_JS(int, preferredLanguageChar, (int tag, int at), {
    const list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                      : [navigator.language || ""];
    if (tag >= list.length || at >= list[tag].length) return -1;
    return list[tag].charCodeAt(at) & 0x7f;
});

// JavaScript, kept as written: the formatter would split its operators (!==).
// clang-format off
EM_JS(void, tellPageLanguage, (const char* code), {
    if (typeof EscapeAssets !== 'undefined' && EscapeAssets.tellLanguage) EscapeAssets.tellLanguage(UTF8ToString(code));
});
// clang-format on

std::vector<std::string> browserLanguages() {
    std::vector<std::string> out;
    for (int tag = 0; tag < 8; ++tag) {
        std::string language;
        for (int at = 0, c; at < 35 && (c = preferredLanguageChar(tag, at)) >= 0; ++at)
            language += static_cast<char>(c);
        if (language.empty()) break;
        out.push_back(language);
    }
    return out;
}

}  // namespace

int main() {
    auto* a = new WebApp();  // never freed: it lives as long as the page
    theApp = a;
    app::registerAllClasses(a->registry);
    // The native build checks that every sprite has its picture; here the pictures are the page's,
    // and the loader reads their sizes from header-only stand-ins.
    platform::web::writePictureHeaders(a->paths.assetDir + "/art");
    a->loader = std::make_unique<platform::SceneLoader>(a->registry, a->paths.contentDir + "/scenes",
                                                        a->paths.assetDir);
    a->loader->requirePictures = false;

    app::setUpHouseAds(a->ads, a->paths, a->log);
    a->store = std::make_unique<platform::web::WebStore>(a->log);
    a->audio = std::make_unique<platform::web::WebAudio>(a->log);
    a->urls = std::make_unique<platform::web::WebUrlOpener>(app::allowedUrls(), a->log);
    a->strings = app::loadStrings(a->log);
    platform::Services services{a->store.get(), a->audio.get(),   &a->log,       &a->ads,
                                a->urls.get(),  a->strings.get(), &a->download};
    a->runtime = std::make_unique<platform::Runtime>(a->loader->source(), services);
    a->runtime->setCanvas(app::kCanvasWidth, app::kCanvasHeight);
    app::startLanguage(*a->runtime, *a->store, browserLanguages());
    a->runtime->setFixedStep(platform::FrameStepper::kStep);
    // The play is recorded from the save as it is now (its language settled), before the first
    // frame; the loop's commits carry the recording along with the save.
    a->recorder = std::make_unique<app::PlayRecorder>(
        *a->runtime, a->store->entries(), a->ads, app::sessionTime(a->started),
        std::make_unique<BrowserRecording>(sessionName(a->started)));
    a->download.recorder = a->recorder.get();
    a->recordedStore = std::make_unique<app::StoreWithRecording>(*a->store, *a->recorder);

    app::showLoadNotices(*a->runtime, *a->loader, a->paths.contentDir, "TitleScene");
    if (!a->runtime->loadScene("TitleScene")) {
        a->log.write("cannot load the scene TitleScene");
        for (const std::string& e : a->runtime->errors()) a->log.write(e);
        return 1;
    }

    a->painter = std::make_unique<platform::web::WebPainter>(app::kCanvasWidth, app::kCanvasHeight, a->log);
    a->loop = std::make_unique<platform::web::WebLoop>(*a->painter, *a->runtime, *a->recordedStore, &a->ads,
                                                       a->log);
    platform::Runtime& runtime = *a->runtime;
    auto moveManager = [&runtime]() -> game::MoveManager* {
        return runtime.hasScene() ? runtime.findBehaviour<game::MoveManager>() : nullptr;
    };
    a->hook = std::make_unique<platform::web::WebTestHook>(
        platform::web::WebTestHook::Sources{runtime, *a->painter, *a->store, a->log, &a->ads,
                                            [moveManager]() -> std::string {
                                                const auto* move = moveManager();
                                                return move ? move->wallNo : std::string();
                                            },
                                            [] {
                                                std::vector<std::string> names;
                                                for (std::string_view v : game::viewNames())
                                                    names.emplace_back(v);
                                                return names;
                                            },
                                            [moveManager](const std::string& view) {
                                                auto* move = moveManager();
                                                if (!move || !game::viewPosition(view)) return false;
                                                move->wallNo = view;
                                                move->Display();
                                                return true;
                                            }});
    a->hook->install(*a->loop);
    // The page fetches the title's pictures of the language the game last played in. A change of
    // language changes texts, so a frame is drawn after each.
    a->loop->onFrameDrawn = [hookHeard = a->loop->onFrameDrawn, strings = a->strings.get(),
                             told = std::string()]() mutable {
        if (hookHeard) hookHeard();
        if (strings->language() == told) return;
        told = strings->language();
        tellPageLanguage(told.c_str());
    };
    a->loop->start();
    return 0;
}

// The page's way to the same download (Module._escape_web_save_recording()), for a menu of the page
// and the browser tests.
extern "C" EMSCRIPTEN_KEEPALIVE void escape_web_save_recording() {
    if (theApp) theApp->download.save();
}
