// The SDL backends drawn into memory: the software render to PNG, the Renderer's letterbox and
// picture cache, and the window loop's input under SDL's dummy video driver.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// Counts the calls and does not pass them on to MemoryStore, so a test can tell how often the loop
// asked for a commit.
class CountingStore : public MemoryStore {
  public:
    void commit() override { ++commits; }
    int commits = 0;
};

// A runtime over either the demo scene or a scene written inline.
struct World {
    // The loader is built on the registry, which is therefore declared before it.
    explicit World(std::string assetDir = "/nonexistent")
        : loader(registry, std::string(ESCAPE_TEST_DIR) + "/fixtures/demo", assetDir) {
        // The classes have to be known before a scene that uses them is loaded, so they are
        // registered here and not in load().
        app::registerDemoClasses(registry);
        // These are pointers to members of this object, and the function given to the runtime
        // holds this, so a World has to stay where it was made.
        services = {&store, &audio, &log, &ads, nullptr};
        runtime = std::make_unique<Runtime>(
            [this](std::string_view name, Runtime&, std::vector<std::string>& errors) {
                // Chosen at each load: an inline scene is parsed from its text, and without one
                // the name is looked up in the fixtures.
                return inlineScene.empty() ? loader.load(name, errors)
                                           : loader.loadText(inlineScene, "Inline.json", errors);
            },
            services);
        // The same length as the step load() makes, so one call there is one whole step of the
        // runtime.
        runtime->setFixedStep(1.0 / 60);
    }
    void load(const std::string& name, const std::string& json = "") {
        // Set before loadScene(), which reads it through the function given to the runtime.
        // Leaving json out clears the scene of an earlier call.
        inlineScene = json;
        // A failure here leaves load() alone; the calling test goes on and reports its own
        // failures after this one.
        ASSERT_TRUE(runtime->loadScene(name)) << (runtime->errors().empty() ? "" : runtime->errors()[0]);
        // One step lets the objects put in place what they set at start-up, such as the counter's
        // text, before a frame is drawn.
        runtime->step(1.0 / 60);
    }

    // The order matters: the runtime comes after the registry, the loader and the services it
    // uses, so it is destroyed before them.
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
    // Uses the name of the running test, so it can be made inside a test only. A folder left by an
    // earlier run that broke off is removed first, so no old pictures are found in it.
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

    // A file that cannot be read is reported here and gives a picture of 0 x 0, on which pixel()
    // then throws.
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
            // Rows are copied without their padding, so that y * width + x finds a pixel whatever
            // the pitch was.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            p.pixels.insert(p.pixels.end(), row, row + s->w);
        }
        SDL_FreeSurface(s);
        return p;
    }
    // Drops the alpha, so colours are compared as RGB. An index outside the picture throws, but an
    // x beyond the right edge would read from the next row.
    Uint32 pixel(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)) & 0xFFFFFF; }
    // The canvas is 400 x 760, so its left edge is at -200 and its top at 380. At scale 2 the
    // point (-50, 120) is pixel (300, 520).
    Uint32 at(float cx, float cy) const {
        return pixel(static_cast<int>((cx + 200) * scale), static_cast<int>((380 - cy) * scale));
    }
    // Pixels within a canvas rectangle for which pred holds.
    int count(Rect r, const std::function<bool(Uint32)>& pred) const {
        int n = 0;
        // Moves by one pixel of the output, so counts grow with the square of the scale: 360 x 60
        // units are 21600 samples at scale 1 and 86400 at scale 2. The far edges are left out.
        for (float y = r.cy - r.h / 2; y < r.cy + r.h / 2; y += 1 / scale)
            for (float x = r.cx - r.w / 2; x < r.cx + r.w / 2; x += 1 / scale) n += pred(at(x, y)) ? 1 : 0;
        return n;
    }
};

::testing::AssertionResult near(Uint32 got, Uint32 want, int tolerance = 4) {
    // Blue, green and red are checked on their own against the tolerance, and alpha is ignored.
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

// A pixel scale of 1 gives one pixel per canvas unit, so the counts of a test can be read as
// units.
sdl::RenderSettings settingsFor(const std::string& assetDir, int pixelScale = 1) {
    sdl::RenderSettings s;
    s.assetDir = assetDir;
    s.fontFile = kFont;
    s.pixelScale = pixelScale;
    return s;
}

Picture render(World& w, const std::string& dir, const sdl::RenderSettings& settings,
               const HouseAdNetwork* ads = nullptr) {
    // Each call writes over the same file. The picture is read back at once, so those returned
    // earlier keep their pixels.
    const std::string png = dir + "/frame.png";
    std::string error;
    // Reported without ending the test, as a function that returns a Picture cannot use ASSERT.
    EXPECT_TRUE(sdl::renderToPng(*w.runtime, ads, png, settings, error)) << error;
    return Picture::read(png, static_cast<float>(settings.pixelScale));
}

// A 16x16 picture of four quadrants, red, green over blue, white, so orientation and flips show.
// (SDL's software triangles sample a tiny texture poorly; real pictures are hundreds of pixels.)
constexpr int kQuadSize = 16;
void writeQuadPicture(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kQuadSize, kQuadSize, 32, SDL_PIXELFORMAT_ARGB8888);
    // Quadrants of 8 x 8 pixels, each in a colour of its own, so a flip or a quarter turn moves at
    // least one colour to a place where it can be told.
    const int half = kQuadSize / 2;
    for (int y = 0; y < kQuadSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kQuadSize; ++x)
            row[x] = y < half ? (x < half ? 0xFFFF0000 : 0xFF00FF00) : (x < half ? 0xFF0000FF : 0xFFFFFFFF);
    }
    // Names such as art/test/quad.png lie in folders that do not exist yet.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// The colours of the demo scene's objects, compared through near(), which allows for small
// rounding.
constexpr Uint32 kDemoBackground = 0xf3ead8, kDemoBox = 0xc8322d, kDemoButton = 0x2a7a4b;

TEST(RenderToPng, DrawsTheDemoSceneAtTheCanvasSize) {
    TempDir dir;
    World w;
    w.load("DemoScene");
    // Two pixels a unit make the 400 x 760 canvas 800 x 1520.
    const Picture p = render(w, dir.path.string(), settingsFor("/nonexistent", 2));
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 1520);
    // Exactly the canvas' aspect: no black bars, the background reaches every corner.
    EXPECT_TRUE(near(p.pixel(0, 0), kDemoBackground));
    EXPECT_TRUE(near(p.pixel(799, 1519), kDemoBackground));
    EXPECT_TRUE(near(p.at(-50, 120), kDemoBox));  // y up: the box is above the centre
    EXPECT_TRUE(near(p.at(-50, 60), kDemoBackground));
    EXPECT_TRUE(near(p.at(-88, -180), kDemoButton));

    // Ink is dark in both red and green. The red box has 0xc8 in red and is not ink, but the green
    // button with 0x2a and 0x7a would be, so the rectangles counted below keep clear of it.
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
    // The Window clips to x from -150 to -50, while its child reaches from -250 to 50: the probes
    // at 0 and -180 lie on the child and outside the clip. The pictures are 80 units wide, so 20
    // units from the centre is the middle of a quadrant.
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
    // Worked positions and colours: half the turned bar is 100 long and reaches 70 units along
    // each axis, so 60 is on it. Black at alpha 0x80 leaves 0x7f of white; blended twice, where
    // the two triangles of a quad meet, it would leave 0x3f. The turned square reaches 42 units
    // along an axis, and the point 30 to the right and 30 up is outside it.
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
    // Sampled in canvas units at one pixel each, with a little more tolerance than the default for
    // the blended colours.
    for (const Probe& pr : probes) EXPECT_TRUE(near(p.at(pr.x, pr.y), pr.colour, 6)) << pr.what;
}

TEST(RenderToPng, WrapsTextToTheBoxWidth) {
    TempDir dir;
    World w;
    const std::string scene = R"({"scene": "Inline", "objects": [
        {"name": "Back", "size": [400, 760], "image": {"color": "#ffffffff"}},
        {"name": "Words", "size": [WIDTH, 300], "text": {"text": "あいうえおかきくけこ", "fontSize": 20}}]})";
    auto inkRows = [&](const std::string& width) {
        // The template stays as it is, so each width starts from it. The mark WIDTH has to be
        // replaced before loading, as the text is no valid JSON until then.
        std::string json = scene;
        json.replace(json.find("WIDTH"), 5, width);
        w.load("Inline", json);
        const Picture p = render(w, dir.path.string(), settingsFor("/nonexistent"));
        int rows = 0;
        // Each rectangle is one unit high and as wide as the canvas, so this counts the pixel rows
        // that have any ink at all. The range covers the box, which is 300 high.
        for (float y = -150; y < 150; ++y)
            rows += p.count({0, y, 400, 1}, [](Uint32 c) { return (c & 0xFF) < 0x80; }) > 0 ? 1 : 0;
        return rows;
    };
    // Ten characters of size 20 take about 200 units, so they stay on one line in a box of 300.
    const int oneLine = inkRows("300");
    const int wrapped = inkRows("45");  // two characters a line: five lines
    EXPECT_GT(oneLine, 10);
    // Five lines would give some five times the rows of one. Four leaves room for characters that
    // are not equally tall.
    EXPECT_GT(wrapped, 4 * oneLine);
}

// A word wider than its box: wrapped, it is cut across two lines; drawn to shrink to fit, it stays
// on one line inside the box (the stage's circle carries "Autumn" in a 120-unit box at size 64).
TEST(RenderToPng, ShrinksAWordToFitItsBoxWhenAsked) {
    TempDir dir;
    World w;
    // The mark stands right behind the size: replaced by nothing it leaves the number 64, and
    // replaced by a comma and a field it adds the fit to the same text object.
    const std::string scene = R"({"scene": "Inline", "objects": [
        {"name": "Back", "size": [400, 760], "image": {"color": "#ffffffff"}},
        {"name": "Word", "size": [120, 80], "text": {"text": "Autumn", "fontSize": 64FIT}}]})";
    struct Ink {
        // The sides start out crossed and beyond the canvas, so the first column with ink sets
        // both. Without any ink they stay crossed, and the check of the width at the end fails.
        int rows = 0, left = 1000, right = -1000;
    };
    auto inkOf = [&](const std::string& fit) {
        std::string json = scene;
        json.replace(json.find("FIT"), 3, fit);
        w.load("Inline", json);
        const Picture p = render(w, dir.path.string(), settingsFor("/nonexistent"));
        Ink ink;
        const auto dark = [](Uint32 c) { return (c & 0xFF) < 0x80; };
        for (float y = -200; y < 200; ++y) ink.rows += p.count({0, y, 400, 1}, dark) > 0 ? 1 : 0;
        // Here the rectangles are one unit wide and 400 high, to find the first and the last
        // column with ink.
        for (int x = -200; x < 200; ++x)
            if (p.count({static_cast<float>(x), 0, 1, 400}, dark) > 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        return ink;
    };
    const Ink wrapped = inkOf("");
    const Ink fitted = inkOf(R"(, "fit": "shrink")");
    // More rows than the font size cannot come from one line of this word, and fewer than 40
    // cannot be the word at its full size.
    EXPECT_GT(wrapped.rows, 64) << "wrapped, the word takes two lines of 64";
    EXPECT_GT(fitted.rows, 10);
    EXPECT_LT(fitted.rows, 40) << "fitted, one smaller line";
    EXPECT_GE(fitted.left, -60);
    EXPECT_LE(fitted.right, 60);
    // The word has to stay within 60 units of the centre on either side and yet fill more than 100
    // of the box's 120, so shrinking it too far fails as well.
    EXPECT_GT(fitted.right - fitted.left, 100) << "and no smaller than it must be";
}

// Creatives of plain colours, so each screen shows which one it drew.
HouseAdCreatives testCreatives() {
    HouseAdCreatives c;
    c.banner.background = {0.8f, 0.1f, 0.1f, 1};
    c.interstitial.background = {0.1f, 0.6f, 0.1f, 1};
    c.rewarded.background = {0.1f, 0.1f, 0.7f, 1};
    // Placed in the very rectangle the test counts light pixels in, once to find these words and
    // once to make sure they are gone.
    c.interstitial.texts = {{"xxxxxxxx", {0, 0, 300, 40}, 30, {1, 1, 1, 1}}};
    // The countdown and the closing hint share a place at the bottom, away from the words in the
    // middle, so each can be counted without the other texts.
    c.countdown = {"{seconds} s", {0, -300, 360, 50}, 26, {1, 1, 1, 1}};
    c.closeHint = {"x", {0, -300, 360, 50}, 22, {1, 1, 1, 1}};
    return c;
}

TEST(RenderToPng, ShowsTheHouseAdsFromTheirCreatives) {
    TempDir dir;
    World w;
    w.load("DemoScene");
    HouseAdNetwork& ads = w.ads;
    ads.setCreatives(testCreatives());
    const int banner = ads.create(AdKind::Banner, "b");
    const int full = ads.create(AdKind::Interstitial, "i");
    const int rewarded = ads.create(AdKind::Rewarded, "r");
    for (int ad : {banner, full, rewarded}) ads.load(ad);
    // An ad needs time to pass after load() before it can be shown. This step covers all three and
    // brings up the banner.
    ads.update(0.2);
    ASSERT_TRUE(ads.bannerShown());
    const auto settings = settingsFor("/nonexistent");
    // The colours of testCreatives() as bytes: 0.8 is 0xCC, 0.6 is 0x99, 0.7 is 0xB3 and 0.1 is
    // 0x1A.
    const auto red = [](Uint32 c) { return static_cast<bool>(near(c & 0xFFFFFF, 0xCC1A1A, 8)); };
    const auto green = [](Uint32 c) { return static_cast<bool>(near(c & 0xFFFFFF, 0x1A991A, 8)); };
    const auto blue = [](Uint32 c) { return static_cast<bool>(near(c & 0xFFFFFF, 0x1A1AB3, 8)); };
    // Light in red and in green picks out the white texts and the close control and leaves out the
    // backgrounds of the three creatives.
    const auto light = [](Uint32 c) { return ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0; };

    const Picture withBanner = render(w, dir.path.string(), settings, &ads);
    // The strip counted has 300 x 40 = 12000 pixels at this scale, so the banner's background has
    // to fill most of it.
    EXPECT_GT(withBanner.count({0, 355, 300, 40}, red), 10000) << "the banner's strip at the top";
    EXPECT_TRUE(near(withBanner.at(0, 300), kDemoBackground)) << "the banner is only a strip";

    ads.show(full);
    // One second leaves the countdown running: the creative and the time left are drawn, but the
    // ad cannot be closed yet.
    ads.update(1);
    const Rect close = HouseAdNetwork::closeButtonRect();
    const Picture counting = render(w, dir.path.string(), settings, &ads);
    EXPECT_TRUE(green(counting.at(-190, 300))) << "the interstitial's creative covers the canvas";
    EXPECT_GT(counting.count({0, 0, 300, 40}, light), 200) << "its words";
    EXPECT_LT(counting.count(close, light), 50) << "no close control during the countdown";
    EXPECT_GT(counting.count({0, -300, 360, 50}, light), 50) << "the countdown shows";

    // The full length on top of the second already passed, so the countdown is over whatever its
    // value.
    ads.update(HouseAdNetwork::kCountdown);
    ASSERT_TRUE(ads.overlay() && ads.overlay()->closable);
    const Picture closable = render(w, dir.path.string(), settings, &ads);
    EXPECT_GT(closable.count(close, light), 1500) << "the close control appears";
    // The interstitial has to be closed before the next ad is shown, as both cover the canvas.
    ads.tap({close.cx, close.cy});
    ads.update(0.1);

    ads.show(rewarded);
    ads.update(0.1);
    const Picture reward = render(w, dir.path.string(), settings, &ads);
    EXPECT_TRUE(blue(reward.at(-190, 300))) << "a rewarded ad shows the rewarded creative";
    EXPECT_LT(reward.count({0, 0, 300, 40}, light), 20) << "not the interstitial's words";
}

TEST(Renderer, LetterboxesAWiderOutputAndMapsPointsBack) {
    // An output of 600 x 760 for a canvas of 400 x 760: the height limits the scale to 1, and the
    // 200 pixels left over become two bars of 100.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 600, 760, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(software) << SDL_GetError();
    World w;
    w.load("DemoScene");
    {
        MemoryLog log;
        // Lives in a scope of its own, so that it is gone before the SDL renderer it was given is
        // destroyed.
        sdl::Renderer renderer(software, settingsFor("/nonexistent"), log);
        const auto box = renderer.letterbox();
        EXPECT_FLOAT_EQ(box.x, 100);
        EXPECT_FLOAT_EQ(box.y, 0);
        EXPECT_FLOAT_EQ(box.scale, 1);
        // The corner of the canvas is at pixel (100, 0), behind the left bar, and maps to (-200,
        // 380) since canvas y points up.
        const Vec2 topLeft = renderer.toCanvas({100, 0}), centre = renderer.toCanvas({300, 380});
        EXPECT_FLOAT_EQ(topLeft.x, -200);
        EXPECT_FLOAT_EQ(topLeft.y, 380);
        EXPECT_FLOAT_EQ(centre.x, 0);
        EXPECT_FLOAT_EQ(centre.y, 0);
        renderer.draw(*w.runtime);
        // SDL gathers draw calls and carries them out later. The surface is read directly below,
        // so they have to be carried out first.
        SDL_RenderFlush(software);
    }
    const auto* px = static_cast<const Uint32*>(surface->pixels);
    // The pitch is in bytes and the pixels are of four, so this is the step from one row to the
    // next in pixels.
    const int stride = surface->pitch / 4;
    EXPECT_TRUE(near(px[380 * stride + 50] & 0xFFFFFF, 0x000000)) << "left bar";
    EXPECT_TRUE(near(px[380 * stride + 550] & 0xFFFFFF, 0x000000)) << "right bar";
    EXPECT_TRUE(near(px[5 * stride + 105] & 0xFFFFFF, kDemoBackground)) << "canvas";
    // Canvas (-50, 120) is 100 + 200 - 50 = 250 across and 380 - 120 = 260 down.
    EXPECT_TRUE(near(px[260 * stride + 250] & 0xFFFFFF, kDemoBox)) << "box at canvas (-50, 120)";
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

TEST(Renderer, PictureCacheEvictsTheLeastRecentlyUsed) {
    TempDir dir;
    for (const char* name : {"a", "b", "c"}) writeQuadPicture(dir.file(std::string("art/") + name + ".png"));
    // Small, as nothing is drawn in this test; the renderer is there to hold textures.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 76, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    {
        MemoryLog log;
        sdl::Renderer renderer(software, settingsFor(dir.path.string()), log);
        // 16 x 16 pixels of four bytes are 1024, so the budget below is 2048 and a third picture
        // has to push one out.
        const std::size_t pictureBytes = kQuadSize * kQuadSize * 4;
        renderer.setPictureBudget(2 * pictureBytes);  // room for two
        renderer.prefetch("a");
        renderer.prefetch("b");
        renderer.prefetch("a");  // a is now the more recent
        // a was asked for again after b, which makes b the oldest use and the one to go. A cache
        // that went by the order of loading would drop a.
        renderer.prefetch("c");
        EXPECT_TRUE(renderer.pictureCached("a"));
        EXPECT_FALSE(renderer.pictureCached("b"));
        EXPECT_TRUE(renderer.pictureCached("c"));
        EXPECT_EQ(renderer.pictureBytes(), 2 * pictureBytes);

        renderer.prefetch("none");
        // The second call must remember that the first one failed, and neither try nor log again.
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
    // The window shows 100 units to each side of the centre. Near reaches to 40 and is inside it,
    // while Far lies between 660 and 740, beyond the window and the canvas.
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
        // One draw is enough: what can be seen has to be decoded for this frame, and what is out
        // of sight must not have been touched.
        renderer.draw(*w.runtime);
        EXPECT_TRUE(renderer.pictureCached("near"));
        EXPECT_FALSE(renderer.pictureCached("far"));
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

TEST(Renderer, PreparesThePicturesOfUpcomingObjectsOneAtATime) {
    TempDir dir;
    for (const char* name : {"here", "next1", "next2", "hidden"})
        writeQuadPicture(dir.file(std::string("art/") + name + ".png"));
    World w(dir.path.string());
    // Next stands 900 units to the side, off the canvas, so its pictures are of use to nobody
    // until it is named as upcoming.
    w.load("Inline", R"({"scene": "Inline", "objects": [
        {"name": "Here", "size": [80, 80], "image": {"sprite": "here"}},
        {"name": "Next", "position": [900, 0], "children": [
          {"name": "A", "size": [80, 80], "image": {"sprite": "next1"}},
          {"name": "B", "size": [80, 80], "image": {"sprite": "next2"}},
          {"name": "Off", "active": false, "size": [80, 80], "image": {"sprite": "hidden"}},
          {"name": "Gone", "size": [80, 80], "image": {"sprite": "nowhere"}}]}
    ]})");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 760, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    {
        MemoryLog log;
        sdl::Renderer renderer(software, settingsFor(dir.path.string()), log);
        EXPECT_FALSE(renderer.prepareUpcoming(*w.runtime)) << "nothing is upcoming yet";
        // Naming the parent is enough; the pictures are found by going through its children.
        w.runtime->setUpcoming({w.runtime->find("Next")});
        EXPECT_TRUE(renderer.prepareUpcoming(*w.runtime));
        EXPECT_TRUE(renderer.pictureCached("next1"));
        EXPECT_FALSE(renderer.pictureCached("next2")) << "one picture per call";
        // The calls take the children in order: next1, next2, then the one without a file, which
        // uses up a call although nothing comes of it. The fourth call finds nothing left to do
        // and says so.
        EXPECT_TRUE(renderer.prepareUpcoming(*w.runtime));
        EXPECT_TRUE(renderer.pictureCached("next2"));
        EXPECT_TRUE(renderer.prepareUpcoming(*w.runtime)) << "the missing one is tried once";
        EXPECT_FALSE(renderer.prepareUpcoming(*w.runtime)) << "all ready; a hidden object is skipped";
        EXPECT_FALSE(renderer.pictureCached("hidden"));
        // Nothing was drawn in this test and Here is not under the upcoming object, so its picture
        // was not asked for.
        EXPECT_FALSE(renderer.pictureCached("here"));
        // The one line is for the picture that has no file.
        EXPECT_EQ(log.lines().size(), 1u);
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

// Turns finished pictures into textures until the threads have none left (or a long time passed).
void prepareUntilDone(sdl::Renderer& renderer, const Runtime& runtime) {
    // prepareUpcoming() returns true as long as there is something to wait for or to do. The pause
    // gives the threads time, and the limit of 20000 tries, some twenty seconds at least, keeps a
    // stuck thread from hanging the test.
    for (int tries = 0; renderer.prepareUpcoming(runtime) && tries < 20000; ++tries) SDL_Delay(1);
}

TEST(Renderer, DecodingThreadsPrepareTheUpcomingPicturesWithinTheBudgetBesideTheFrame) {
    TempDir dir;
    for (const char* name : {"here", "next1", "next2", "next3", "hidden"})
        writeQuadPicture(dir.file(std::string("art/") + name + ".png"));
    World w(dir.path.string());
    // The objects are drawn at the size of their pictures, so that what is asked for is what is held.
    w.load("Inline", R"({"scene": "Inline", "objects": [
        {"name": "Here", "size": [16, 16], "image": {"sprite": "here"}},
        {"name": "Next", "position": [900, 0], "children": [
          {"name": "A", "size": [16, 16], "image": {"sprite": "next1"}},
          {"name": "Off", "active": false, "size": [16, 16], "image": {"sprite": "hidden"}},
          {"name": "B", "size": [16, 16], "image": {"sprite": "next2"}},
          {"name": "C", "size": [16, 16], "image": {"sprite": "next3"}},
          {"name": "Gone", "size": [16, 16], "image": {"sprite": "nowhere"}}]}
    ]})");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 760, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    {
        MemoryLog log;
        sdl::RenderSettings settings = settingsFor(dir.path.string());
        // The setting has to be in place before the renderer is made from it.
        settings.decodeThreads = 2;
        sdl::Renderer renderer(software, settings, log);
        const std::size_t pictureBytes = kQuadSize * kQuadSize * 4;
        // 3 x 1024 bytes: here, next1 and next2 fill them, and next3 would be the fourth.
        renderer.setPictureBudget(3 * pictureBytes);  // the frame's picture and two more
        // Drawn first, so that the picture of the current frame is in the cache and in use when
        // the upcoming ones start to compete for the room.
        renderer.draw(*w.runtime);
        ASSERT_TRUE(renderer.pictureCached("here"));
        w.runtime->setUpcoming({w.runtime->find("Next")});
        prepareUntilDone(renderer, *w.runtime);
        EXPECT_FALSE(renderer.prepareUpcoming(*w.runtime)) << "all that fits is ready";
        EXPECT_TRUE(renderer.pictureCached("here")) << "the frame's picture stays";
        EXPECT_TRUE(renderer.pictureCached("next1"));
        EXPECT_TRUE(renderer.pictureCached("next2"));
        EXPECT_FALSE(renderer.pictureCached("next3")) << "beyond the budget";
        EXPECT_FALSE(renderer.pictureCached("hidden"));
        // The limit holds for the finished textures once the threads have nothing left to deliver.
        EXPECT_LE(renderer.pictureBytes(), 3 * pictureBytes);
        // The child without a file comes after next3, where the budget has already run out, so not
        // even its failure is logged.
        EXPECT_TRUE(log.lines().empty()) << "the picture beyond the budget is not even tried";

        // A frame drawn in the meantime takes one finished picture, a frame with time to spare all.
        renderer.setPictureBudget(8 * pictureBytes);
        w.runtime->setUpcoming({});
        renderer.prepareUpcoming(*w.runtime);  // a new set of views is looked at only on a view change
        w.runtime->markViewChange();
        w.runtime->setUpcoming({w.runtime->find("Next")});
        prepareUntilDone(renderer, *w.runtime);
        EXPECT_TRUE(renderer.pictureCached("next3"));
        // With room enough, the search now gets past next3 to the child without a file, and its
        // failure is written down once.
        ASSERT_EQ(log.lines().size(), 1u) << "the missing picture is logged once";
        EXPECT_NE(log.lines()[0].find("nowhere"), std::string::npos);
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

// --- the software renderer's copies of pictures ----------------------------------------------------
// With the software renderer an upright picture is drawn from a copy scaled once, and copied unblended
// when opaque; either must give the very pixels of SDL scaling and blending the picture each draw.

// Opaque or not, with sharp edges and a soft ramp, so any shift in sampling or blending shows.
void writePattern(const std::string& path, int w, int h, bool withAlpha, bool hole = false) {
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < w; ++x) {
            // Red changes in blocks of 3 x 5 pixels between 0x20 and 0xE0, which gives the sharp
            // edges. Green rises from left to right and blue from top to bottom, so each place has
            // its own shade.
            const Uint32 r = ((x / 3 + y / 5) % 2) ? 0xE0 : 0x20, g = static_cast<Uint32>(x * 255 / w),
                         b = static_cast<Uint32>(y * 255 / h);
            // Alpha falls from 255 at the left to 155 in the middle and stays above 55 at the
            // right, so no column is fully transparent by the ramp alone.
            Uint32 a = withAlpha ? static_cast<Uint32>(255 - x * 200 / w) : 255;
            // The hole takes half of each side around the centre: in a picture of 100 x 60, the
            // pixels less than 25 columns and 15 rows away. It overrides the ramp.
            if (hole && std::abs(x - w / 2) < w / 4 && std::abs(y - h / 2) < h / 4) a = 0;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    fs::create_directories(fs::path(path).parent_path());
    // Saved without an alpha channel when opaque, as the view pictures are.
    SDL_Surface* saved = withAlpha || hole ? argb : SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_EQ(IMG_SavePNG(saved, path.c_str()), 0) << IMG_GetError();
    // saved is a second surface for opaque pictures and argb itself for the others, so it is freed
    // on its own only in the first case.
    if (saved != argb) SDL_FreeSurface(saved);
    SDL_FreeSurface(argb);
}

// A software renderer into a surface of its own, cleared to a colour each frame.
struct SoftwareFrame {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SoftwareFrame(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    // The renderer goes first, since it draws into the surface.
    ~SoftwareFrame() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Both handles are owned here, so a copy would free them twice.
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;
    // Alpha is dropped, so differences() compares the colours alone. SDL has to have been flushed
    // before this is read.
    Uint32 pixel(int x, int y) const {
        return static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
    }
    // Pixels that differ from the other frame's.
    int differences(const SoftwareFrame& other) const {
        // Runs over the size of this frame, so the other one must be at least as large.
        int n = 0;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) n += pixel(x, y) != other.pixel(x, y) ? 1 : 0;
        return n;
    }
};

// One picture quad through the Renderer, and the same quad as SDL geometry with the texture blended
// and scaled on the draw, as the Renderer used to draw every picture.
struct CopyCase {
    // toPixels takes the quad from local units to pixels of the output. Without a colour the
    // picture is drawn as it is, and without a clip it may cover the whole output.
    const char* what;
    const char* sprite;
    Affine toPixels;
    Color color{1, 1, 1, 1};
    std::optional<PixelRect> clip;
};

void drawWithRenderer(sdl::Renderer& r, const CopyCase& c) {
    r.clear();
    // The clip of the case before is still set, so it is opened to the whole output before the
    // ground is drawn.
    r.clip({0, 0, 300, 200});
    r.quad(Affine{}, 0, 0, 300, 200, {}, {0.9f, 0.1f, 0.1f, 1});  // a ground to blend over
    if (c.clip) r.clip(*c.clip);
    // The corners are the upper left and the lower right in local units with y up, so the height
    // runs from 30 down to -30.
    r.quad(c.toPixels, -50, 30, 50, -30, c.sprite, c.color);
}

void drawWithSdl(SDL_Renderer* target, SDL_Texture* texture, const CopyCase& c) {
    // Lifts the clip of the case before, which would otherwise keep the fill below from reaching
    // the whole ground.
    SDL_RenderSetClipRect(target, nullptr);
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    // The ground of drawWithRenderer() in bytes: 0.9 x 255 is 230 and 0.1 x 255 is 26 when
    // rounded. Any other value would make the frames differ wherever the ground shows.
    SDL_SetRenderDrawColor(target, 230, 26, 26, 255);
    SDL_RenderFillRect(target, nullptr);
    if (c.clip) {
        const SDL_Rect clip{c.clip->x, c.clip->y, c.clip->w, c.clip->h};
        SDL_RenderSetClipRect(target, &clip);
    }
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
    const SDL_Color col{ch(c.color.r), ch(c.color.g), ch(c.color.b), ch(c.color.a)};
    // Clockwise from the upper left, in step with the texture coordinates below: the corner at
    // (-50, 30) gets (0, 0).
    const Vec2 corners[4] = {{-50, 30}, {50, 30}, {50, -30}, {-50, -30}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = c.toPixels.apply(corners[i]);
        v[i] = {{p.x, p.y}, col, uv[i]};
    }
    // Two triangles that share the diagonal from the first corner to the third.
    const int indices[6] = {0, 1, 2, 2, 3, 0};
    SDL_RenderGeometry(target, texture, v, 4, indices, 6);
}

TEST(SoftwarePictureCopies, DrawTheSamePixelsAsScalingEachDraw) {
    TempDir dir;
    writePattern(dir.file("art/opaque.png"), 160, 90, false);
    writePattern(dir.file("art/soft.png"), 160, 90, true);
    writePattern(dir.file("art/holed.png"), 100, 60, false, true);
    // Local units to pixels, y down: the picture is 100 x 60 local units.
    auto at = [](double x, double y, double sx, double sy) { return Affine{sx, 0, 0, -sy, x, y}; };
    // Most positions and scales are fractions, so edges fall between pixels and a different
    // rounding would show. In the first case the left edge is at 120.3 - 50 x 1.125 = 64.05. In
    // the third it is at 20.5 - 85 = -64.5, so the picture sticks out of the output and the clip
    // cuts it as well.
    const CopyCase cases[] = {
        {"opaque, scaled", "opaque", at(120.3, 90.6, 1.125, 1.125)},
        {"opaque, clipped through its middle",
         "opaque",
         at(120.3, 90.6, 1.125, 1.125),
         {1, 1, 1, 1},
         PixelRect{0, 81, 300, 40}},
        {"opaque, clipped and reaching out of the output",
         "opaque",
         at(20.5, 90.6, 1.7, 1.3),
         {1, 1, 1, 1},
         PixelRect{0, 70, 150, 60}},
        {"opaque, faded so it blends", "opaque", at(150, 100, 0.77, 0.9), {1, 1, 1, 0.6f}},
        {"opaque, tinted", "opaque", at(150, 100, 1.3, 1.3), {0.2f, 1, 0.5f, 1}},
        {"see-through ramp, scaled", "soft", at(110.4, 95.2, 1.45, 1.2)},
        {"see-through ramp, tinted and faded", "soft", at(110.4, 95.2, 1.45, 1.2), {1, 0.5f, 1, 0.7f}},
        {"a hole, at the picture's own size", "holed", at(150, 100, 1, 1)},
        {"a hole, scaled and clipped",
         "holed",
         at(149.5, 100.5, 2.1, 2.1),
         {1, 1, 1, 1},
         PixelRect{100, 50, 90, 90}},
    };
    MemoryLog log;
    SoftwareFrame mine(300, 200), sdlOwn(300, 200);
    ASSERT_TRUE(mine.renderer && sdlOwn.renderer) << SDL_GetError();
    // Made after the two frames and so destroyed before them, while its SDL renderer still exists.
    sdl::Renderer renderer(mine.renderer, settingsFor(dir.path.string()), log);
    std::map<std::string, SDL_Texture*> textures;
    for (const char* sprite : {"opaque", "soft", "holed"}) {
        SDL_Surface* s = IMG_Load(dir.file(std::string("art/") + sprite + ".png").c_str());
        ASSERT_TRUE(s) << IMG_GetError();
        // A texture belongs to the renderer it was made with, so these can be drawn by sdlOwn
        // alone and are destroyed before it.
        textures[sprite] = SDL_CreateTextureFromSurface(sdlOwn.renderer, s);
        SDL_FreeSurface(s);
        // A picture without alpha would otherwise be copied without blending, and the faded case
        // would not let the ground through. Linear scaling has to be set too, as SDL takes the
        // nearest pixel by default.
        SDL_SetTextureBlendMode(textures[sprite], SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(textures[sprite], SDL_ScaleModeLinear);
    }
    // Twice over, so the second round draws from the copies the first made.
    for (int round = 0; round < 2; ++round) {
        for (const CopyCase& c : cases) {
            drawWithRenderer(renderer, c);
            // Both sides are flushed before the comparison, which reads the surfaces directly.
            SDL_RenderFlush(mine.renderer);
            drawWithSdl(sdlOwn.renderer, textures[c.sprite], c);
            SDL_RenderFlush(sdlOwn.renderer);
            // No tolerance here: a single pixel that differs by one level is a failure.
            EXPECT_EQ(mine.differences(sdlOwn), 0) << c.what << ", round " << round;
        }
    }
    EXPECT_TRUE(log.lines().empty());
    for (auto& [sprite, texture] : textures) SDL_DestroyTexture(texture);
}

TEST(SoftwarePictureCopies, KeepSeeThroughPixelsAndFadesBlended) {
    TempDir dir;
    writePattern(dir.file("art/holed.png"), 100, 60, false, true);
    writePattern(dir.file("art/opaque.png"), 100, 60, false);
    MemoryLog log;
    SoftwareFrame frame(300, 200);
    sdl::Renderer renderer(frame.renderer, settingsFor(dir.path.string()), log);
    // One matrix enlarges the picture and the other draws it at its own size, so drawing with and
    // without scaling are both covered.
    const Affine scaled{1.5, 0, 0, -1.5, 150, 100}, own{1, 0, 0, -1, 150, 100};
    for (const Affine& m : {scaled, own}) {
        renderer.clear();
        renderer.quad(Affine{}, 0, 0, 300, 200, {}, {0, 0, 1, 1});
        renderer.quad(m, -50, 30, 50, -30, "holed", {1, 1, 1, 1});
        SDL_RenderFlush(frame.renderer);
        EXPECT_EQ(frame.pixel(150, 100), 0x0000FFu) << "the ground shows through the hole";
        // 25 units below the centre is between the hole, which ends at 15, and the edge of the
        // picture at 30. Scaled by 1.5 that is 37 pixels, between 22 and 45.
        EXPECT_NE(frame.pixel(150, 100 + static_cast<int>(25 * m.a)), 0x0000FFu)
            << "around the hole the picture";

        renderer.clear();
        renderer.quad(Affine{}, 0, 0, 300, 200, {}, {0, 0, 1, 1});
        renderer.quad(m, -50, 30, 50, -30, "opaque", {1, 1, 1, 0.5f});
        SDL_RenderFlush(frame.renderer);
        // Half of the ground's blue is about 0x7f, even where the picture adds none. 0x70 leaves
        // some room for rounding; an opaque copy drawn without blending would fall below it where
        // the picture has little blue.
        EXPECT_GE(frame.pixel(150, 100) & 0xFF, 0x70u)
            << "a faded opaque picture still lets the ground through";
    }
}

TEST(SoftwarePictureCopies, FollowTheDrawnSizeWithinTheirBudget) {
    TempDir dir;
    writePattern(dir.file("art/big.png"), 400, 400, false);
    MemoryLog log;
    SoftwareFrame frame(600, 600);
    sdl::Renderer renderer(frame.renderer, settingsFor(dir.path.string()), log);
    // Growing every frame: each size is a new copy (0.5 to 1.2 MB), far more than the budget holds.
    for (int i = 0; i < 40; ++i) {
        // From 0.6 to 0.99, so the drawn side grows from 336 to about 554 pixels, a little more in
        // each frame.
        const double s = 0.6 + 0.01 * i;
        renderer.clear();
        renderer.quad(Affine{s, 0, 0, -s, 300, 300}, -280, 280, 280, -280, "big", {1, 1, 1, 1});
        SDL_RenderFlush(frame.renderer);
        // The picture's last column: its corners' pixel positions truncated, as SDL does.
        const float left = static_cast<float>(300 - 280 * s), right = static_cast<float>(300 + 280 * s);
        // In the first frame the sides are at 132 and 468, which makes 467 the last column. A copy
        // left over from a smaller size would leave it black.
        const int edge = static_cast<int>(left) + static_cast<int>(right - left) - 1;
        EXPECT_NE(frame.pixel(edge, 300), 0u) << "drawn at its new size, frame " << i;
        // Two columns further is the cleared background, which is black. The column in between is
        // not checked.
        EXPECT_EQ(frame.pixel(edge + 2, 300), 0u) << "and no larger, frame " << i;
    }
    EXPECT_LE(renderer.scaledBytes(), sdl::Renderer::kScaledBudget);
    // More than half the budget in use means that copies are dropped as room is needed and not all
    // at once.
    EXPECT_GT(renderer.scaledBytes(), sdl::Renderer::kScaledBudget / 2) << "the copies are kept";
}

TEST(Renderer, DrawsTheSamePixelsWithDecodingThreadsAsWithout) {
    TempDir dir;
    writePattern(dir.file("art/opaque.png"), 160, 90, false);
    writePattern(dir.file("art/soft.png"), 120, 120, true, true);
    writeQuadPicture(dir.file("art/quad.png"));
    World w(dir.path.string());
    w.load("Inline", R"({"scene": "Inline", "objects": [
        {"name": "Ground", "size": [400, 225], "image": {"sprite": "opaque"}},
        {"name": "Soft", "position": [60, -40], "size": [90, 90], "rotation": 30, "image": {"sprite": "soft"}},
        {"name": "Faded", "position": [-90, 100], "size": [160, 90], "image": {"sprite": "opaque", "color": [1, 1, 1, 0.5]}},
        {"name": "Quad", "position": [100, 200], "size": [64, 64], "image": {"sprite": "quad"}},
        {"name": "Gone", "position": [-100, -200], "size": [40, 40], "image": {"sprite": "nowhere"}}
    ]})");
    // Two outputs of the size of the canvas, so both renderers draw the same scene at one pixel
    // per unit.
    SoftwareFrame single(400, 760), threaded(400, 760);
    MemoryLog log;
    sdl::RenderSettings settings = settingsFor(dir.path.string());
    sdl::Renderer one(single.renderer, settings, log);
    // Changed after the first renderer was made, so only the second one gets decoding threads.
    settings.decodeThreads = 3;
    sdl::Renderer three(threaded.renderer, settings, log);
    one.draw(*w.runtime);
    // This is the first draw of the threaded renderer and the one compared, so a picture that its
    // threads have not finished must not be left out or drawn later.
    three.draw(*w.runtime);
    SDL_RenderFlush(single.renderer);
    SDL_RenderFlush(threaded.renderer);
    EXPECT_EQ(single.differences(threaded), 0);
    // Two empty frames would be equal as well. The first pixel is the centre, under the ground
    // picture, and the second a corner that no object covers.
    EXPECT_NE(single.pixel(200, 380), single.pixel(2, 2)) << "the pictures were drawn";
}

TEST(SdlUrlOpener, RefusesAddressesTheBuildDoesNotAllow) {
    MemoryLog log;
    sdl::SdlUrlOpener urls({"https://example.org/privacy", "http://example.org/plain"}, log);
    // The second address shows that the match is exact, as a slash at the end is enough to be
    // refused. The third is on the list given above and is refused all the same, since it is plain
    // http.
    for (const char* url :
         {"https://example.org/other", "https://example.org/privacy/", "http://example.org/plain", ""}) {
        EXPECT_FALSE(urls.open(url)) << url;
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines().back().find(url), std::string::npos) << "the refusal names the address";
    }
    // One line for each refusal, so none is logged twice.
    EXPECT_EQ(log.lines().size(), 4u);
}

// The frame loop under SDL's dummy video driver, fed with synthetic events.
TEST(WindowLoop, TurnsClicksAndFingersIntoTapsOnce) {
    TempDir dir;
    // Set before the window is opened, because SDL picks its video driver when video starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    MemoryLog log;
    sdl::WindowSettings settings;
    settings.render = settingsFor("/nonexistent");
    std::string error;
    auto window = sdl::Window::open(settings, log, error);
    ASSERT_TRUE(window) << error;
    World w;
    w.load("DemoScene");
    // Has to be off for the second finger below to be ignored.
    w.runtime->setMultiTouch(false);

    // Window 450 x 855 points: 1.125 per canvas unit. Push is at canvas (0, -150), Add at (0, -260).
    const float pushY = (380 + 150) * 1.125f, addY = (380 + 260) * 1.125f;
    // Mouse positions are in points of the window; 225 is the middle of its 450.
    auto click = [](Uint32 which, Uint8 button, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.which = which;
        e.button.button = button;
        e.button.x = 225;
        e.button.y = static_cast<Sint32>(y);
        SDL_PushEvent(&e);
    };
    // SDL gives finger positions as fractions of the window, so 720 points become 720 / 855, about
    // 0.84.
    auto finger = [](SDL_FingerID id, float y) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = id;
        e.tfinger.x = 0.5f;
        e.tfinger.y = y / 855;
        SDL_PushEvent(&e);
    };
    SDL_PumpEvents();
    // Throws away what opening the window has put in the queue, so the loop sees the events below
    // and nothing from before.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    click(SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, pushY);  // the mouse copy of a finger: ignored
    click(0, SDL_BUTTON_RIGHT, pushY);                 // not a tap
    click(0, SDL_BUTTON_LEFT, pushY);                  // +1
    finger(1, addY);                                   // +10
    finger(2, addY);                                   // a second finger, multi-touch off: ignored
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Queued behind the taps, so they are in the queue already when the focus is lost.
    SDL_PushEvent(&focus);

    sdl::LoopOptions options;
    options.screenshotPath = dir.file("shot.png");
    // The loop ends by itself after the frames asked for and leaves the last picture in the file,
    // so no quit event is needed.
    options.screenshotFrames = 2;
    EXPECT_EQ(sdl::runFrameLoop(*window, *w.runtime, w.store, &w.ads, log, options), 0);
    auto* counter = w.runtime->findBehaviour<app::DemoCounter>();
    ASSERT_TRUE(counter);
    // 1 for the click and 10 for the finger. The mouse copy or the right button would make it 12,
    // and the second finger 21.
    EXPECT_EQ(counter->count, 11);
    EXPECT_GE(w.store.commits, 2) << "focus lost and the end of the loop commit";
    // The window's 450 pixels over the canvas' 400 units are 1.125 pixels a unit, the scale to
    // sample it with.
    const Picture shot = Picture::read(options.screenshotPath, 1.125f);
    EXPECT_EQ(shot.width, 450);
    EXPECT_TRUE(near(shot.at(-50, 120), kDemoBox));
}

// A window resized beyond the bounds (by a tool, a window manager or a screen of high density) is
// asked back within them, keeping its shape; one within them is left alone.
TEST(WindowBounds, AWindowLargerThanTheBoundsIsBroughtBackKeepingItsShape) {
    using platform::sdl::boundedWindowSize;
    using platform::sdl::kMaxWindowSide;
    using platform::sdl::PixelSize;
    struct Case {
        // The window is measured in points and the drawable in pixels, which differ on a screen of
        // high density. No value in bounded means that the window is left alone.
        PixelSize window, drawable;
        std::optional<PixelSize> bounded;
    };
    // A side equal to the bound is still allowed. One above it shrinks the other side too: 100
    // comes out just under 100 and is rounded down to 99. For the doubled drawable the bound holds
    // for the pixels, so 2048 points stand for 4096. The last case would scale 1 to nearly nothing
    // and is kept at 1.
    const Case cases[] = {
        {{450, 855}, {450, 855}, std::nullopt},
        {{kMaxWindowSide, kMaxWindowSide}, {kMaxWindowSide, kMaxWindowSide}, std::nullopt},
        {{kMaxWindowSide + 1, 100}, {kMaxWindowSide + 1, 100}, PixelSize{kMaxWindowSide, 99}},
        {{32767, 32767}, {32767, 32767}, PixelSize{kMaxWindowSide, kMaxWindowSide}},
        {{16000, 8000}, {16000, 8000}, PixelSize{kMaxWindowSide, kMaxWindowSide / 2}},
        {{3000, 1500}, {6000, 3000}, PixelSize{2048, 1024}},  // drawn at twice the window's size
        {{100000, 1}, {100000, 1}, PixelSize{kMaxWindowSide, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width) + " x " + std::to_string(c.window.height));
        const std::optional<PixelSize> got = boundedWindowSize(c.window, c.drawable);
        // Ends the test on a mismatch, so the checks below can read both values.
        ASSERT_EQ(got.has_value(), c.bounded.has_value());
        if (got) {
            EXPECT_EQ(got->width, c.bounded->width);
            EXPECT_EQ(got->height, c.bounded->height);
        }
    }
}

}  // namespace
