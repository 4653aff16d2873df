#include "app/script/ContactSheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "game/exploration/MoveManager.h"
#include "game/exploration/Views.h"
#include "game/title/TitleManager.h"
#include "platform/DeviceLog.h"
#include "platform/sdl/Renderer.h"

namespace app::script {

namespace {

constexpr int kLabelPixels = 18;
constexpr SDL_Color kLabelColor{255, 255, 255, 255};
constexpr Uint32 kSheetFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr std::size_t kPictureBudget = std::size_t{2} << 30;

// The cells of kSheetScreens.
constexpr int kTitleCell = 0, kDialogCell = 1, kClearCell = 2, kCongratulationCell = 3, kFinalCell = 4;
// The title's start-up cover clears 2.5 s into the scene; the clear screen's cover 2 s after it is shown
// (and its congratulation follows by itself only 4 s after it).
constexpr double kTitleCoverSeconds = 2.6;
constexpr double kClearCoverSeconds = 2.1;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

// SDL_ttf for the labels; quit again only when this started it, and only after every font is closed
// (declared first, so destroyed last).
class TtfSession {
  public:
    TtfSession() : started(!TTF_WasInit() && TTF_Init() == 0) {}
    ~TtfSession() {
        if (started) TTF_Quit();
    }
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;

  private:
    bool started;
};

Uint32 rgb(const SDL_Surface& s, Uint8 r, Uint8 g, Uint8 b) {
    return SDL_MapRGB(s.format, r, g, b);
}

// The view window as a pixel rectangle of the canvas drawn one pixel per unit.
SDL_Rect viewWindowPixels() {
    const int x = static_cast<int>(std::lround(kViewWindowX - kViewWindowWidth / 2 + kCanvasWidth / 2));
    const int y = static_cast<int>(std::lround(kCanvasHeight / 2 - (kViewWindowY + kViewWindowHeight / 2)));
    return {x, y, SheetGrid::kCellWidth, static_cast<int>(kViewWindowHeight)};
}

// The name centred in the strip under the picture; a name too long for the cell is cut at its edges.
std::optional<std::string> drawLabel(SDL_Surface& sheet, TTF_Font& font, const SDL_Rect& strip,
                                     const std::string& name) {
    const Surface text(TTF_RenderUTF8_Blended(&font, name.c_str(), kLabelColor));
    if (!text) return "cannot draw the name " + name + ": " + TTF_GetError();
    // The font's underscore lies below its own descent and SDL_ttf cuts it off, which would turn
    // WALL_FRONT into "WALL FRONT": draw each as a line under the baseline instead.
    const int underline = std::min(TTF_FontAscent(&font) + 1, text->h - 1);
    for (std::size_t at = name.find('_'); at != std::string::npos; at = name.find('_', at + 1)) {
        int left = 0, width = 0, h = 0;
        TTF_SizeUTF8(&font, name.substr(0, at).c_str(), &left, &h);
        TTF_SizeUTF8(&font, "_", &width, &h);
        SDL_Rect line{left, underline, width, 1};
        SDL_FillRect(text.get(), &line,
                     SDL_MapRGBA(text->format, kLabelColor.r, kLabelColor.g, kLabelColor.b, kLabelColor.a));
    }
    SDL_Rect at{strip.x + (strip.w - text->w) / 2, strip.y + (strip.h - text->h) / 2, text->w, text->h};
    SDL_SetClipRect(&sheet, &strip);
    const bool ok = SDL_BlitSurface(text.get(), nullptr, &sheet, &at) == 0;
    SDL_SetClipRect(&sheet, nullptr);
    if (!ok) return "cannot draw the name " + name + ": " + SDL_GetError();
    return std::nullopt;
}

int framesFor(double seconds) {
    return static_cast<int>(std::ceil(seconds / Player::kFrame - 1e-6));
}

}  // namespace

SheetGrid SheetGrid::forViews(int count, int columns, int screens) {
    SheetGrid g;
    g.columns = std::max(1, std::min(columns, std::max(count, screens)));
    g.rows = count <= 0 ? 0 : (count + g.columns - 1) / g.columns;
    g.screenRows = screens <= 0 ? 0 : (screens + g.columns - 1) / g.columns;
    g.width = kGutter + g.columns * (kCellWidth + kGutter);
    g.height = kGutter + g.rows * (kCellHeight + kGutter) + g.screenRows * (kScreenCellHeight + kGutter);
    return g;
}

std::optional<std::string> writeContactSheet(Player& player, const std::string& file,
                                             const ContactSheetOptions& options,
                                             std::vector<std::string>* notes) {
    if (options.columns < 1) return "a contact sheet needs at least one column";
    std::vector<std::string> views = options.views;
    if (views.empty())
        for (const std::string_view v : game::viewNames()) views.emplace_back(v);
    for (const std::string& v : views)
        if (!game::viewPosition(v)) return v + " is not a view of the game";

    if (auto why = player.start()) return "cannot start the game: " + *why;
    if (auto why = player.execute(SceneCommand{options.scene})) return *why;
    player.frame();
    const auto* firstMove = player.runtime().findBehaviour<game::MoveManager>();
    if (!firstMove) return "the scene " + options.scene + " has no MoveManager";
    if (options.screens && !(firstMove->Title_Clear && firstMove->Congratulation && firstMove->OPENURL_Gamen))
        return "the scene " + options.scene + " has no clear screens";

    const TtfSession ttf;
    const std::string& fontFile = options.paths.fontFile;
    const std::unique_ptr<TTF_Font, FontClose> font(TTF_OpenFont(fontFile.c_str(), kLabelPixels));
    if (!font) return "cannot open the font " + fontFile + ": " + TTF_GetError();

    const int canvasW = static_cast<int>(kCanvasWidth), canvasH = static_cast<int>(kCanvasHeight);
    const Surface canvas(SDL_CreateRGBSurfaceWithFormat(0, canvasW, canvasH, 32, kSheetFormat));
    const int screens = options.screens ? static_cast<int>(kSheetScreens.size()) : 0;
    const SheetGrid grid = SheetGrid::forViews(static_cast<int>(views.size()), options.columns, screens);
    const Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, grid.width, grid.height, 32, kSheetFormat));
    if (!canvas || !sheet) return std::string("cannot make the picture surfaces: ") + SDL_GetError();
    // Copied as they are: the frames are opaque, and blending would only cost time.
    SDL_SetSurfaceBlendMode(canvas.get(), SDL_BLENDMODE_NONE);
    // Grey gutters and a dark strip under each picture, so black views still show as cells.
    SDL_FillRect(sheet.get(), nullptr, rgb(*sheet, 0x50, 0x50, 0x50));

    const std::unique_ptr<SDL_Renderer, RendererFree> software(SDL_CreateSoftwareRenderer(canvas.get()));
    if (!software) return std::string("cannot make a software renderer: ") + SDL_GetError();
    platform::sdl::RenderSettings settings;
    settings.canvasWidth = kCanvasWidth;
    settings.canvasHeight = kCanvasHeight;
    settings.assetDir = options.paths.assetDir;
    settings.fontFile = fontFile;
    settings.pixelScale = 1;
    platform::MemoryLog remarks;
    {
        // One renderer for every view: a picture shared by several views is decoded once.
        platform::sdl::Renderer renderer(software.get(), settings, remarks);
        // The renderer decodes the picture of every view on the board, seen or clipped away, each
        // frame; within its usual budget they would evict one another every frame.
        renderer.setPictureBudget(kPictureBudget);
        // The frame as the game shows it now: `from` of the canvas into the sheet at (x, y), the name
        // in the strip under it.
        const auto put = [&](SDL_Rect from, int x, int y,
                             const std::string& name) -> std::optional<std::string> {
            if (!player.running()) return "the game stopped before " + name;
            renderer.draw(player.runtime());
            SDL_RenderFlush(software.get());
            SDL_Rect to{x, y, from.w, from.h};
            if (SDL_BlitSurface(canvas.get(), &from, sheet.get(), &to) != 0)
                return "cannot copy " + name + ": " + SDL_GetError();
            const SDL_Rect strip{x, y + from.h, SheetGrid::kCellWidth, SheetGrid::kLabelHeight};
            SDL_FillRect(sheet.get(), &strip, rgb(*sheet, 0x20, 0x20, 0x20));
            return drawLabel(*sheet, *font, strip, name);
        };
        // Looked up each time: a frame could change the scene under us.
        const auto moveManager = [&]() -> game::MoveManager* {
            platform::Runtime& runtime = player.runtime();
            return runtime.sceneName() == options.scene ? runtime.findBehaviour<game::MoveManager>()
                                                        : nullptr;
        };

        const SDL_Rect window = viewWindowPixels();
        for (std::size_t i = 0; i < views.size(); ++i) {
            auto* move = moveManager();
            if (!move) return "the scene " + options.scene + " was left before " + views[i];
            move->wallNo = views[i];
            if (!player.runtime().call(*move, "Display")) return "MoveManager has no operation Display";
            player.frame();
            if (!player.running()) return "the game stopped on " + views[i];
            const int cell = static_cast<int>(i);
            if (auto why = put(window, grid.cellX(cell), grid.cellY(cell), views[i])) return why;
        }

        if (options.screens) {
            const SDL_Rect whole{0, 0, canvasW, canvasH};
            const auto putScreen = [&](int cell) {
                return put(whole, grid.screenX(cell), grid.screenY(cell), std::string(kSheetScreens[cell]));
            };
            // The clear screens while the game scene is still there, each as the ending shows it.
            const auto ending = [&](const char* op, double seconds, int cell) -> std::optional<std::string> {
                auto* move = moveManager();
                if (!move) return "the scene " + options.scene + " was left before " + std::string(op);
                if (!player.runtime().call(*move, op))
                    return "MoveManager has no operation " + std::string(op);
                player.frames(framesFor(seconds));
                return putScreen(cell);
            };
            if (auto why = ending("CLEAR_Display", kClearCoverSeconds, kClearCell)) return why;
            if (auto why = ending("congratulation", Player::kFrame, kCongratulationCell)) return why;
            if (auto why = ending("OPENURL", Player::kFrame, kFinalCell)) return why;

            if (auto why = player.execute(SceneCommand{"TitleScene"})) return why;
            player.frames(framesFor(kTitleCoverSeconds));
            if (auto why = putScreen(kTitleCell)) return why;
            auto* title = player.running() ? player.runtime().findBehaviour<game::TitleManager>() : nullptr;
            if (!title || !title->NewGameCheck) return std::string("the title scene has no New Game dialog");
            title->NewGameCheck->setActive(true);
            player.frame();
            if (auto why = putScreen(kDialogCell)) return why;
        }
    }
    if (notes) notes->insert(notes->end(), remarks.lines().begin(), remarks.lines().end());

    const std::filesystem::path path(file);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (IMG_SavePNG(sheet.get(), file.c_str()) != 0) return "cannot write " + file + ": " + IMG_GetError();
    return std::nullopt;
}

}  // namespace app::script
