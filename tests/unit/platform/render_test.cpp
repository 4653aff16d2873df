// The SDL backends drawn into memory: the software render to PNG, the Renderer's letterbox and
// picture cache, and the window loop's input under SDL's dummy video driver.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/DemoClasses.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/DeviceLog.h"
#include "platform/Runtime.h"
#include "platform/SaveStore.h"
#include "platform/SceneLoader.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlServices.h"
#include "platform/sdl/Window.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

const char* const kFont = ESCAPE_FONT_FILE;

class CountingStore : public MemoryStore {
  public:
    void commit() override { ++commits; }
    int commits = 0;
};

// A runtime over either the demo scene or a scene written inline.
struct World {
    explicit World(std::string assetDir = "/nonexistent")
        : loader(registry, std::string(ESCAPE_TEST_DIR) + "/fixtures/demo", assetDir) {
        app::registerDemoClasses(registry);
        services = {&store, &audio, &log, &ads, nullptr};
        runtime = std::make_unique<Runtime>(
            [this](std::string_view name, Runtime&, std::vector<std::string>& errors) {
                return inlineScene.empty() ? loader.load(name, errors)
                                           : loader.loadText(inlineScene, "Inline.json", errors);
            },
            services);
        runtime->setFixedStep(1.0 / 60);
    }
    void load(const std::string& name, const std::string& json = "") {
        inlineScene = json;
        ASSERT_TRUE(runtime->loadScene(name)) << (runtime->errors().empty() ? "" : runtime->errors()[0]);
        runtime->step(1.0 / 60);
    }

    ClassRegistry registry;
    SceneLoader loader;
    CountingStore store;
    MemoryLog log;
    RecordingAudio audio;
    HouseAdNetwork ads;
    Services services;
    std::unique_ptr<Runtime> runtime;
    std::string inlineScene;
};

class TempDir {
  public:
    TempDir() {
        path = fs::temp_directory_path() /
               ("escape-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

// A decoded PNG, sampled in canvas units (centre origin, y up).
struct Picture {
    int width = 0, height = 0;
    float scale = 1;
    std::vector<Uint32> pixels;  // ARGB

    static Picture read(const std::string& path, float scale) {
        Picture p;
        p.scale = scale;
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) {
            ADD_FAILURE() << "cannot read " << path << ": " << IMG_GetError();
            return p;
        }
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        p.width = s->w;
        p.height = s->h;
        for (int y = 0; y < s->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            p.pixels.insert(p.pixels.end(), row, row + s->w);
        }
        SDL_FreeSurface(s);
        return p;
    }
    Uint32 pixel(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)) & 0xFFFFFF; }
    Uint32 at(float cx, float cy) const {
        return pixel(static_cast<int>((cx + 200) * scale), static_cast<int>((380 - cy) * scale));
    }
    // Pixels within a canvas rectangle for which pred holds.
    int count(Rect r, const std::function<bool(Uint32)>& pred) const {
        int n = 0;
        for (float y = r.cy - r.h / 2; y < r.cy + r.h / 2; y += 1 / scale)
            for (float x = r.cx - r.w / 2; x < r.cx + r.w / 2; x += 1 / scale) n += pred(at(x, y)) ? 1 : 0;
        return n;
    }
};

::testing::AssertionResult near(Uint32 got, Uint32 want, int tolerance = 4) {
    for (int shift : {0, 8, 16}) {
        const int g = static_cast<int>((got >> shift) & 0xFF), w = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(g - w) > tolerance) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "got #%06x, want #%06x", got, want);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

sdl::RenderSettings settingsFor(const std::string& assetDir, int pixelScale = 1) {
    sdl::RenderSettings s;
    s.assetDir = assetDir;
    s.fontFile = kFont;
    s.pixelScale = pixelScale;
    return s;
}

Picture render(World& w, const std::string& dir, const sdl::RenderSettings& settings,
               const HouseAdNetwork* ads = nullptr) {
    const std::string png = dir + "/frame.png";
    std::string error;
    EXPECT_TRUE(sdl::renderToPng(*w.runtime, ads, png, settings, error)) << error;
    return Picture::read(png, static_cast<float>(settings.pixelScale));
}

// A 16x16 picture of four quadrants, red, green over blue, white, so orientation and flips show.
// (SDL's software triangles sample a tiny texture poorly; real pictures are hundreds of pixels.)
constexpr int kQuadSize = 16;
void writeQuadPicture(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kQuadSize, kQuadSize, 32, SDL_PIXELFORMAT_ARGB8888);
    const int half = kQuadSize / 2;
    for (int y = 0; y < kQuadSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kQuadSize; ++x)
            row[x] = y < half ? (x < half ? 0xFFFF0000 : 0xFF00FF00) : (x < half ? 0xFF0000FF : 0xFFFFFFFF);
    }
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

constexpr Uint32 kDemoBackground = 0xf3ead8, kDemoBox = 0xc8322d, kDemoButton = 0x2a7a4b;

TEST(RenderToPng, DrawsTheDemoSceneAtTheCanvasSize) {
    TempDir dir;
    World w;
    w.load("DemoScene");
    const Picture p = render(w, dir.path.string(), settingsFor("/nonexistent", 2));
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 1520);
    // Exactly the canvas' aspect: no black bars, the background reaches every corner.
    EXPECT_TRUE(near(p.pixel(0, 0), kDemoBackground));
    EXPECT_TRUE(near(p.pixel(799, 1519), kDemoBackground));
    EXPECT_TRUE(near(p.at(-50, 120), kDemoBox));  // y up: the box is above the centre
    EXPECT_TRUE(near(p.at(-50, 60), kDemoBackground));
    EXPECT_TRUE(near(p.at(-88, -180), kDemoButton));

    auto ink = [](Uint32 c) { return ((c >> 16) & 0xFF) < 0x90 && ((c >> 8) & 0xFF) < 0x90; };
    EXPECT_GT(p.count({0, 300, 360, 60}, ink), 500) << "the title text draws";
    EXPECT_GT(p.count({0, 0, 360, 50}, ink), 200) << "the counter text set at start-up draws";
    EXPECT_EQ(p.count({0, 210, 360, 60}, ink), 0) << "nothing but background between them";
    auto white = [](Uint32 c) { return c == 0xFFFFFF; };
    EXPECT_GT(p.count({0, -150, 80, 40}, white), 100) << "the white label over the green button";
}

TEST(RenderToPng, TransformsClipsAndPictures) {
    TempDir dir;
    writeQuadPicture(dir.file("art/test/quad.png"));
    World w(dir.path.string());
    w.load("Inline", R"({"scene": "Inline", "objects": [
        {"name": "Back", "size": [400, 760], "image": {"color": "#ffffffff"}},
        {"name": "Bar", "position": [100, -200], "rotation": 45, "size": [200, 16], "image": {"color": "#000000ff"}},
        {"name": "Window", "clip": [-100, 200, 100, 100], "children": [
          {"name": "Wide", "position": [-100, 200], "size": [300, 40], "image": {"color": "#ff0000ff"}}]},
        {"name": "Quad", "position": [100, 200], "size": [80, 80], "image": {"sprite": "test/quad"}},
        {"name": "Flipped", "position": [100, 80], "scale": [-1, 1], "size": [80, 80], "image": {"sprite": "test/quad"}},
        {"name": "Turned", "position": [-100, 80], "rotation": 90, "size": [80, 80], "image": {"sprite": "test/quad"}},
        {"name": "Tinted", "position": [100, -40], "size": [80, 80], "image": {"sprite": "test/quad", "color": "#00ff00ff"}},
        {"name": "Missing", "position": [-100, -40], "size": [60, 60], "image": {"sprite": "test/none"}},
        {"name": "Squashed", "position": [-100, -150], "scale": [0, 1], "size": [100, 100], "image": {"color": "#0000ffff"}},
        {"name": "Diamond", "position": [-150, -220], "rotation": 45, "size": [60, 60], "image": {"color": "#00000080"}},
        {"name": "Veil", "position": [-100, -300], "size": [100, 60], "image": {"color": "#00000080"}},
        {"name": "Off", "position": [150, -320], "size": [60, 60], "image": {"color": "#000000ff"},
         "button": {"interactable": false}}
    ]})");
    const Picture p = render(w, dir.path.string(), settingsFor(dir.path.string()));

    struct Probe {
        const char* what;
        float x, y;
        Uint32 colour;
    };
    const Probe probes[] = {
        {"rotated bar: counter-clockwise reaches upper right", 100 + 60, -200 + 60, 0x000000},
        {"rotated bar: not lower right", 100 + 60, -200 - 60, 0xffffff},
        {"rotated bar: unrotated end is empty", 100 + 90, -200, 0xffffff},
        {"clipped child inside its clip", -100, 200, 0xff0000},
        {"clipped child not drawn outside its clip", 0, 200, 0xffffff},
        {"clipped child not drawn outside its clip (left)", -180, 200, 0xffffff},
        {"picture top left", 80, 220, 0xff0000},
        {"picture top right", 120, 220, 0x00ff00},
        {"picture bottom left", 80, 180, 0x0000ff},
        {"picture bottom right", 120, 180, 0xffffff},
        {"flipped picture: left shows the right half", 80, 100, 0x00ff00},
        {"flipped picture: right shows the left half", 120, 100, 0xff0000},
        {"quarter turn: top left goes to bottom left", -120, 60, 0xff0000},
        {"quarter turn: top right goes to top left", -120, 100, 0x00ff00},
        {"tint multiplies: white becomes the tint", 120, -60, 0x00ff00},
        {"tint multiplies: red becomes black", 80, -20, 0x000000},
        {"missing picture is magenta", -100, -40, 0xff00ff},
        {"scale 0 draws nothing", -100, -150, 0xffffff},
        {"half alpha blends", -100, -300, 0x7f7f7f},
        {"turned translucent quad: its diagonal is blended once", -150, -220, 0x7f7f7f},
        {"turned quad: not its bounding box", -120, -190, 0xffffff},
        {"a button that cannot be pressed is drawn faded", 150, -320, 0x8c8c8c},
    };
    for (const Probe& pr : probes) EXPECT_TRUE(near(p.at(pr.x, pr.y), pr.colour, 6)) << pr.what;
}

TEST(RenderToPng, WrapsTextToTheBoxWidth) {
    TempDir dir;
    World w;
    const std::string scene = R"({"scene": "Inline", "objects": [
        {"name": "Back", "size": [400, 760], "image": {"color": "#ffffffff"}},
        {"name": "Words", "size": [WIDTH, 300], "text": {"text": "あいうえおかきくけこ", "fontSize": 20}}]})";
    auto inkRows = [&](const std::string& width) {
        std::string json = scene;
        json.replace(json.find("WIDTH"), 5, width);
        w.load("Inline", json);
        const Picture p = render(w, dir.path.string(), settingsFor("/nonexistent"));
        int rows = 0;
        for (float y = -150; y < 150; ++y)
            rows += p.count({0, y, 400, 1}, [](Uint32 c) { return (c & 0xFF) < 0x80; }) > 0 ? 1 : 0;
        return rows;
    };
    const int oneLine = inkRows("300");
    const int wrapped = inkRows("45");  // two characters a line: five lines
    EXPECT_GT(oneLine, 10);
    EXPECT_GT(wrapped, 4 * oneLine);
}

TEST(RenderToPng, ShowsTheHouseAds) {
    TempDir dir;
    World w;
    w.load("DemoScene");
    HouseAdNetwork& ads = w.ads;
    const int banner = ads.create(AdKind::Banner, "b");
    const int full = ads.create(AdKind::Interstitial, "i");
    ads.load(banner);
    ads.load(full);
    ads.update(0.2);
    ASSERT_TRUE(ads.bannerShown());
    const auto settings = settingsFor("/nonexistent");

    const Picture withBanner = render(w, dir.path.string(), settings, &ads);
    EXPECT_GT(withBanner.count({0, 355, 300, 40}, [](Uint32 c) { return !near(c, kDemoBackground, 8); }),
              1000)
        << "banner strip at the top";
    EXPECT_TRUE(near(withBanner.at(0, 300), kDemoBackground)) << "the banner is only a strip";

    ads.show(full);
    ads.update(1);
    const Rect close = HouseAdNetwork::closeButtonRect();
    auto light = [](Uint32 c) { return ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0; };
    const Picture counting = render(w, dir.path.string(), settings, &ads);
    EXPECT_FALSE(near(counting.at(-190, 370), kDemoBackground, 40)) << "the ad covers the whole canvas";
    EXPECT_LT(counting.count(close, light), 50) << "no close control during the countdown";
    EXPECT_GT(counting.count({0, -300, 360, 50}, light), 50) << "the countdown shows";

    ads.update(HouseAdNetwork::kCountdown);
    ASSERT_TRUE(ads.overlay() && ads.overlay()->closable);
    const Picture closable = render(w, dir.path.string(), settings, &ads);
    EXPECT_GT(closable.count(close, light), 1500) << "the close control appears";
}

TEST(Renderer, LetterboxesAWiderOutputAndMapsPointsBack) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 600, 760, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(software) << SDL_GetError();
    World w;
    w.load("DemoScene");
    {
        MemoryLog log;
        sdl::Renderer renderer(software, settingsFor("/nonexistent"), log);
        const auto box = renderer.letterbox();
        EXPECT_FLOAT_EQ(box.x, 100);
        EXPECT_FLOAT_EQ(box.y, 0);
        EXPECT_FLOAT_EQ(box.scale, 1);
        const Vec2 topLeft = renderer.toCanvas({100, 0}), centre = renderer.toCanvas({300, 380});
        EXPECT_FLOAT_EQ(topLeft.x, -200);
        EXPECT_FLOAT_EQ(topLeft.y, 380);
        EXPECT_FLOAT_EQ(centre.x, 0);
        EXPECT_FLOAT_EQ(centre.y, 0);
        renderer.draw(*w.runtime);
        SDL_RenderFlush(software);
    }
    const auto* px = static_cast<const Uint32*>(surface->pixels);
    const int stride = surface->pitch / 4;
    EXPECT_TRUE(near(px[380 * stride + 50] & 0xFFFFFF, 0x000000)) << "left bar";
    EXPECT_TRUE(near(px[380 * stride + 550] & 0xFFFFFF, 0x000000)) << "right bar";
    EXPECT_TRUE(near(px[5 * stride + 105] & 0xFFFFFF, kDemoBackground)) << "canvas";
    EXPECT_TRUE(near(px[260 * stride + 250] & 0xFFFFFF, kDemoBox)) << "box at canvas (-50, 120)";
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

TEST(Renderer, PictureCacheEvictsTheLeastRecentlyUsed) {
    TempDir dir;
    for (const char* name : {"a", "b", "c"}) writeQuadPicture(dir.file(std::string("art/") + name + ".png"));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 76, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    {
        MemoryLog log;
        sdl::Renderer renderer(software, settingsFor(dir.path.string()), log);
        const std::size_t pictureBytes = kQuadSize * kQuadSize * 4;
        renderer.setPictureBudget(2 * pictureBytes);  // room for two
        renderer.prefetch("a");
        renderer.prefetch("b");
        renderer.prefetch("a");  // a is now the more recent
        renderer.prefetch("c");
        EXPECT_TRUE(renderer.pictureCached("a"));
        EXPECT_FALSE(renderer.pictureCached("b"));
        EXPECT_TRUE(renderer.pictureCached("c"));
        EXPECT_EQ(renderer.pictureBytes(), 2 * pictureBytes);

        renderer.prefetch("none");
        renderer.prefetch("none");
        ASSERT_EQ(log.lines().size(), 1u) << "a missing picture is logged once";
        EXPECT_NE(log.lines()[0].find("none"), std::string::npos);
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

TEST(Renderer, DecodesOnlyPicturesThatCanShow) {
    // A world board holds every view; only the one inside the view window may be decoded.
    TempDir dir;
    for (const char* name : {"near", "far"}) writeQuadPicture(dir.file(std::string("art/") + name + ".png"));
    World w(dir.path.string());
    w.load("Inline", R"({"scene": "Inline", "objects": [
        {"name": "Window", "clip": [0, 0, 200, 200], "children": [
          {"name": "Board", "position": [0, 0], "children": [
            {"name": "Near", "size": [80, 80], "image": {"sprite": "near"}},
            {"name": "Far", "position": [700, 0], "size": [80, 80], "image": {"sprite": "far"}}]}]}
    ]})");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 760, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    {
        MemoryLog log;
        sdl::Renderer renderer(software, settingsFor(dir.path.string()), log);
        renderer.draw(*w.runtime);
        EXPECT_TRUE(renderer.pictureCached("near"));
        EXPECT_FALSE(renderer.pictureCached("far"));
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

TEST(SdlUrlOpener, RefusesAddressesTheBuildDoesNotAllow) {
    MemoryLog log;
    sdl::SdlUrlOpener urls({"https://example.org/privacy", "http://example.org/plain"}, log);
    for (const char* url :
         {"https://example.org/other", "https://example.org/privacy/", "http://example.org/plain", ""}) {
        EXPECT_FALSE(urls.open(url)) << url;
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines().back().find(url), std::string::npos) << "the refusal names the address";
    }
    EXPECT_EQ(log.lines().size(), 4u);
}

// The frame loop under SDL's dummy video driver, fed with synthetic events.
TEST(WindowLoop, TurnsClicksAndFingersIntoTapsOnce) {
    TempDir dir;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    MemoryLog log;
    sdl::WindowSettings settings;
    settings.render = settingsFor("/nonexistent");
    std::string error;
    auto window = sdl::Window::open(settings, log, error);
    ASSERT_TRUE(window) << error;
    World w;
    w.load("DemoScene");
    w.runtime->setMultiTouch(false);

    // Window 450 x 855 points: 1.125 per canvas unit. Push is at canvas (0, -150), Add at (0, -260).
    const float pushY = (380 + 150) * 1.125f, addY = (380 + 260) * 1.125f;
    auto click = [](Uint32 which, Uint8 button, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.which = which;
        e.button.button = button;
        e.button.x = 225;
        e.button.y = static_cast<Sint32>(y);
        SDL_PushEvent(&e);
    };
    auto finger = [](SDL_FingerID id, float y) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.5f;
        e.tfinger.y = y / 855;
        SDL_PushEvent(&e);
    };
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    click(SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, pushY);  // the mouse copy of a finger: ignored
    click(0, SDL_BUTTON_RIGHT, pushY);                 // not a tap
    click(0, SDL_BUTTON_LEFT, pushY);                  // +1
    finger(1, addY);                                   // +10
    finger(2, addY);                                   // a second finger, multi-touch off: ignored
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);

    sdl::LoopOptions options;
    options.screenshotPath = dir.file("shot.png");
    options.screenshotFrames = 2;
    EXPECT_EQ(sdl::runFrameLoop(*window, *w.runtime, w.store, &w.ads, log, options), 0);
    auto* counter = w.runtime->findBehaviour<app::DemoCounter>();
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->count, 11);
    EXPECT_GE(w.store.commits, 2) << "focus lost and the end of the loop commit";
    const Picture shot = Picture::read(options.screenshotPath, 1.125f);
    EXPECT_EQ(shot.width, 450);
    EXPECT_TRUE(near(shot.at(-50, 120), kDemoBox));
}

}  // namespace
