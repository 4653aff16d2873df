#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Ads.h"
#include "platform/DeviceLog.h"
#include "platform/FrameDrawing.h"
#include "platform/Runtime.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/Screenshot.h"

namespace platform::sdl {

// Textures by key, bounded by their decoded size: the least recently used go first. The entry just
// added is never evicted, so a single picture larger than the budget still draws.
class TextureCache {
  public:
    explicit TextureCache(std::size_t budgetBytes) : limit(budgetBytes) {}
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::size_t bytes = 0;
        bool opaque = false;   // no pixel lets what is under it show through
        bool reduced = false;  // made smaller than its picture file, to the size it was drawn at
    };
    // Null when absent; a hit becomes the most recently used.
    const Entry* find(const std::string& key);
    bool contains(const std::string& key) const { return entries.count(key) > 0; }
    // Null when absent; unlike find, leaves the order of use as it is.
    const Entry* peek(const std::string& key) const {
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second.entry;
    }
    // Takes ownership of the texture.
    const Entry& insert(const std::string& key, SDL_Texture* texture, bool opaque = false,
                        bool reduced = false);
    void setBudget(std::size_t bytes);
    // Bytes held for this cache's sake elsewhere (pictures being decoded for it): they count against
    // the budget too.
    void setHeldElsewhere(std::size_t bytes);
    void clear();
    std::size_t bytes() const { return total; }
    std::size_t budget() const { return limit; }
    std::size_t size() const { return entries.size(); }

  private:
    void evict();
    struct Slot {
        Entry entry;
        std::list<std::string>::iterator use;
    };
    std::size_t limit;
    std::size_t total = 0;
    std::size_t elsewhere = 0;
    std::list<std::string> order;  // most recently used first
    std::unordered_map<std::string, Slot> entries;
};

// Draws runtime frames into an SDL renderer: the canvas is scaled to the output keeping its aspect,
// centred, with black bars. Pictures (<assetDir>/art/<sprite>.png) are decoded on first use into a
// bounded cache; a missing or undecodable picture draws as a magenta rectangle and is logged once.
// Text is wrapped by our line-breaking rules and drawn with the font at the output's pixel size; a
// font that cannot be opened is logged once and its text is not drawn.
// With SDL's software renderer, an upright picture is drawn from a copy scaled once to the size it is
// drawn at (kept in a second bounded cache), and copied without blending when it has no see-through
// pixel and is not faded: scaling and blending every draw is what a software frame spent its time on.
// With an accelerated renderer, a picture drawn smaller than its file is decoded at the size it is
// drawn at (and again, larger, when it is later drawn larger): the renderer's copy of a texture costs
// as much memory as the pixels, and a view is drawn well under the pictures' size on most screens.
// With decoding threads (RenderSettings::decodeThreads), pictures are decoded on them: the pictures of
// the views one tap away after each view change, as far as the picture budget goes beside those of
// the frame on screen, and those of a new view all at once, the frame drawing it waiting only for
// those not finished; the textures are made on the drawing thread, a few a frame.
class Renderer : public Painter {
  public:
    static constexpr float kDisabledButtonAlpha = platform::kDisabledButtonAlpha;
    // About thirty full views at twice the logical size: the view, its neighbours and the furniture
    // fit many times over, and the game stays well under 150 MB.
    static constexpr std::size_t kDefaultPictureBudget = std::size_t{96} << 20;
    // Pictures at their drawn size are a third of that at the default window size: the view, its
    // neighbours and the furniture fit several times over, and the window stays under 150 MB.
    static constexpr std::size_t kAcceleratedPictureBudget = std::size_t{24} << 20;
    static constexpr std::size_t kTextBudget = std::size_t{32} << 20;
    // Scaled copies (software renderer only): at least this, or four screens of the output if more,
    // so a frame's pictures fit however large the window is.
    static constexpr std::size_t kScaledBudget = std::size_t{8} << 20;

    // Uses the canvas size, asset folder and font of the settings (the output decides the scale).
    Renderer(SDL_Renderer* target, RenderSettings settings, DeviceLog& log);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the whole output to black and draws every visible object, then the ad network's banner
    // and full-screen ad when given. Does not present.
    void draw(const Runtime& runtime, const HouseAdNetwork* ads = nullptr);

    // Decodes a picture ahead of its first use, so a view change does not stall a frame.
    void prefetch(std::string_view spriteId);
    // Prepares the pictures of the runtime's upcoming objects (and their shown descendants) at the
    // size they will be drawn; false when all are ready (or all the budget allows). Without decoding
    // threads it decodes the first that is not ready, only in spare time: one picture per call, so a
    // frame loop can spend its spare frames on them one at a time. With them it asks the threads for
    // the lot once per view change and makes textures of what they finished: all of it in spare time,
    // one picture in a frame that was drawn.
    bool prepareUpcoming(const Runtime& runtime, bool spareTime = true);
    void setPictureBudget(std::size_t bytes) { pictures.setBudget(bytes); }
    std::size_t pictureBytes() const { return pictures.bytes(); }
    std::size_t scaledBytes() const { return scaled.bytes(); }
    bool pictureCached(std::string_view spriteId) const { return pictures.contains(std::string(spriteId)); }

    // Where the canvas lies in the output, for the output's current size.
    Letterbox letterbox() const override;
    // An output pixel position as a canvas point (centre origin, y up).
    Vec2 toCanvas(Vec2 pixel) const { return letterbox().toCanvas(pixel); }
    Vec2 toPixel(Vec2 canvasPoint) const { return letterbox().toPixel(canvasPoint); }

    // The painter's operations (see FrameDrawing.h).
    void clear() override;
    void clip(const PixelRect& area) override;
    void quad(const Affine& toPixels, float left, float top, float right, float bottom,
              std::string_view sprite, Color color) override;
    void text(const Affine& toPixels, Vec2 size, const Text& text, float scale) override;

  private:
    class FramePictures;
    // The picture for a draw of width x height output pixels (0 x 0: at its file's size).
    const TextureCache::Entry* picture(const std::string& spriteId, int width = 0, int height = 0);
    PictureJob jobFor(const std::string& spriteId, int width, int height) const;
    // Whether a picture in the cache serves a draw of width x height.
    bool serves(const TextureCache::Entry& e, int width, int height) const;
    // Makes the decoded picture a texture in the cache; logs a picture that cannot be had, once.
    const TextureCache::Entry* adopt(const std::string& spriteId, DecodedPicture decoded,
                                     const TextureCache::Entry* cached);
    // Asks the decoding threads for a picture not ready for a draw of width x height, counting its
    // bytes in `planned`; false (nothing asked) when they would take planned past the budget.
    bool askFor(const std::string& spriteId, int width, int height, std::size_t& planned);
    void askForUpcoming(const Runtime& runtime);
    // Calls visit(sprite, width, height) for each picture of the upcoming objects and their shown
    // descendants that is not known to be missing, at the size it will be drawn, until it says false.
    template <typename Visit>
    void forEachUpcomingPicture(const Runtime& runtime, Visit visit) const;
    // The picture scaled to width x height, the part `shown` (of that size) as SDL scales it.
    SDL_Texture* scaledPicture(const std::string& spriteId, const TextureCache::Entry& picture, int width,
                               int height, const SDL_Rect& shown);
    bool copyUpright(const Affine& toPixels, float left, float top, float right, float bottom,
                     const std::string& spriteId, const TextureCache::Entry& picture, Color color);
    TTF_Font* font(int pixelSize);
    const TextureCache::Entry* textTexture(const Text& text, float boxWidth, float scale);
    void drawQuad(const Affine& toPixels, float left, float top, float right, float bottom,
                  SDL_Texture* texture, Color color);

    SDL_Renderer* target;
    RenderSettings settings;
    DeviceLog& log;
    bool software = false;  // SDL's software renderer draws into target
    SDL_Rect clipArea{};    // the painter's clip, when clipped
    bool clipped = false;
    TextureCache pictures{kDefaultPictureBudget};
    PictureDecoder decoder;
    std::size_t drawnBytes = 0;  // of the pictures drawn since the last clear
    std::uint64_t askedForView =
        ~std::uint64_t{0};  // the view change the last frame's pictures were asked for
    std::uint64_t upcomingAskedFor = ~std::uint64_t{0};  // and the upcoming views' pictures
    TextureCache scaled{kScaledBudget};
    TextureCache texts{kTextBudget};
    std::set<std::string, std::less<>> missing;
    std::map<int, TTF_Font*> fonts;
    bool fontFailed = false;
};

}  // namespace platform::sdl
