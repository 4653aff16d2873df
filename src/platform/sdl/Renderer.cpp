#include "platform/sdl/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Files.h"
#include "platform/TextLayout.h"
#include "platform/sdl/PngFile.h"

namespace platform::sdl {

// --- texture cache -------------------------------------------------------------------------------

const TextureCache::Entry* TextureCache::find(const std::string& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return nullptr;
    order.splice(order.begin(), order, it->second.use);
    return &it->second.entry;
}

const TextureCache::Entry& TextureCache::insert(const std::string& key, SDL_Texture* texture, bool opaque,
                                                bool reduced) {
    if (auto old = entries.find(key); old != entries.end()) {
        total -= old->second.entry.bytes;
        SDL_DestroyTexture(old->second.entry.texture);
        order.erase(old->second.use);
        entries.erase(old);
    }
    Entry e;
    e.texture = texture;
    SDL_QueryTexture(texture, nullptr, nullptr, &e.width, &e.height);
    e.bytes = static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) * 4;
    e.opaque = opaque;
    e.reduced = reduced;
    order.push_front(key);
    total += e.bytes;
    Slot& slot = entries[key] = Slot{e, order.begin()};
    evict();
    return slot.entry;
}

void TextureCache::setBudget(std::size_t bytes) {
    limit = bytes;
    evict();
}

void TextureCache::setHeldElsewhere(std::size_t bytes) {
    elsewhere = bytes;
    evict();
}

void TextureCache::evict() {
    while (total + elsewhere > limit && order.size() > 1) {
        auto it = entries.find(order.back());
        total -= it->second.entry.bytes;
        SDL_DestroyTexture(it->second.entry.texture);
        entries.erase(it);
        order.pop_back();
    }
}

void TextureCache::clear() {
    for (auto& [key, slot] : entries) SDL_DestroyTexture(slot.entry.texture);
    entries.clear();
    order.clear();
    total = 0;
}

// --- renderer ------------------------------------------------------------------------------------

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color toSdl(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// (m maps local y up to pixel y down, so an unturned, unmirrored quad has d < 0.)
bool upright(const Affine& m) {
    return m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* target, RenderSettings settings, DeviceLog& log)
    : target(target), settings(std::move(settings)), log(log), decoder(this->settings.decodeThreads) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        log.write(std::string("text disabled: TTF_Init failed: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);  // harmless when repeated; PNG loading works without it too
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (!software) pictures.setBudget(kAcceleratedPictureBudget);
}

Renderer::~Renderer() {
    pictures.clear();
    scaled.clear();
    texts.clear();
    for (auto& [size, f] : fonts) TTF_CloseFont(f);
}

Letterbox Renderer::letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target, &w, &h);
    return Letterbox::fit(static_cast<float>(w), static_cast<float>(h), settings.canvasWidth,
                          settings.canvasHeight);
}

void Renderer::clear() {
    clipped = false;
    drawnBytes = 0;
    if (software) {
        // Once a frame, as the window may have been resized since.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(target, &w, &h);
        const std::size_t screenBytes =
            static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)) * 4;
        scaled.setBudget(std::max(kScaledBudget, 4 * screenBytes));
    }
    SDL_RenderSetClipRect(target, nullptr);
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
}

void Renderer::clip(const PixelRect& area) {
    clipArea = {area.x, area.y, area.w, area.h};
    clipped = true;
    SDL_RenderSetClipRect(target, &clipArea);
}

void Renderer::prefetch(std::string_view spriteId) {
    picture(std::string(spriteId));
}

namespace {

// The size a quad is drawn at: the lengths of its two sides in output pixels.
std::pair<int, int> drawnSize(const Affine& m, float left, float top, float right, float bottom) {
    return {static_cast<int>(std::ceil(std::hypot(m.a, m.b) * std::fabs(right - left))),
            static_cast<int>(std::ceil(std::hypot(m.c, m.d) * std::fabs(top - bottom)))};
}

}  // namespace

// Goes through a frame as drawing it would, asking the decoding threads for every picture it draws
// that is not ready, so that they decode them side by side while the frame is drawn.
class Renderer::FramePictures final : public Painter {
  public:
    explicit FramePictures(Renderer& renderer) : renderer(renderer) {}
    Letterbox letterbox() const override { return renderer.letterbox(); }
    void clear() override {}
    void clip(const PixelRect&) override {}
    void text(const Affine&, Vec2, const Text&, float) override {}
    void quad(const Affine& m, float left, float top, float right, float bottom, std::string_view sprite,
              Color) override {
        if (sprite.empty()) return;
        const auto [width, height] = drawnSize(m, left, top, right, bottom);
        renderer.askFor(std::string(sprite), width, height, planned);
    }

  private:
    Renderer& renderer;
    std::size_t planned = 0;  // (a frame's pictures are asked for whatever the budget)
};

void Renderer::draw(const Runtime& runtime, const HouseAdNetwork* ads) {
    if (decoder.workers() > 0 && runtime.viewChanges() != askedForView) {
        askedForView = runtime.viewChanges();
        FramePictures ask(*this);
        drawFrame(ask, runtime, ads);
    }
    drawFrame(*this, runtime, ads);
}

bool Renderer::serves(const TextureCache::Entry& e, int width, int height) const {
    // A reduced picture serves draws up to a little over its size; a larger draw decodes it again.
    return !e.reduced || (width <= e.width * 9 / 8 && height <= e.height * 9 / 8);
}

PictureJob Renderer::jobFor(const std::string& spriteId, int width, int height) const {
    // Only an accelerated renderer is given a smaller copy: the software one scales its own way, and
    // only the software one copies opaque pictures without blending.
    return {settings.assetDir + "/art/" + spriteId + ".png", width, height, !software, software};
}

bool Renderer::askFor(const std::string& spriteId, int width, int height, std::size_t& planned) {
    if (missing.count(spriteId)) return true;
    if (const TextureCache::Entry* e = pictures.peek(spriteId); e && serves(*e, width, height)) {
        planned += e->bytes;
        return true;
    }
    const std::size_t expected =
        static_cast<std::size_t>(std::max(width, 1)) * static_cast<std::size_t>(std::max(height, 1)) * 4;
    if (planned + expected > pictures.budget()) return false;
    planned += expected;
    decoder.ask(spriteId, jobFor(spriteId, width, height), expected);
    return true;
}

template <typename Visit>
void Renderer::forEachUpcomingPicture(const Runtime& runtime, Visit visit) const {
    const float scale = letterbox().scale;
    std::vector<const SceneObject*> stack(runtime.upcoming().rbegin(), runtime.upcoming().rend());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf() || o->destroyed()) continue;
        if (o->image && !o->image->sprite.empty() && !missing.count(o->image->sprite)) {
            const int width = static_cast<int>(std::ceil(std::fabs(o->size.x * o->scale.x) * scale));
            const int height = static_cast<int>(std::ceil(std::fabs(o->size.y * o->scale.y) * scale));
            if (!visit(o->image->sprite, width, height)) return;
        }
        for (auto c = o->children().rbegin(); c != o->children().rend(); ++c) stack.push_back(*c);
    }
}

void Renderer::askForUpcoming(const Runtime& runtime) {
    // The pictures of the frame on screen stay: those of the next views are asked for only as far as
    // the budget goes beside them, so that making their textures evicts none of the frame's.
    std::size_t planned = drawnBytes;
    decoder.dropQueued();  // the last view's neighbours that were not started
    forEachUpcomingPicture(runtime, [&](const std::string& sprite, int width, int height) {
        return askFor(sprite, width, height, planned);
    });
    pictures.setHeldElsewhere(decoder.bytesHeld());
}

bool Renderer::prepareUpcoming(const Runtime& runtime, bool spareTime) {
    if (decoder.workers() > 0) {
        // What the threads finished becomes textures: a picture takes a millisecond or so to hand to
        // the renderer, so a frame that was drawn takes one.
        for (int n = 0; spareTime || n < 1; ++n) {
            auto finished = decoder.takeFinished();
            if (!finished) break;
            const TextureCache::Entry* cached = pictures.peek(finished->first);
            if (cached && (!cached->reduced ||
                           (finished->second.reduced && cached->width >= finished->second.surface->w)))
                SDL_FreeSurface(finished->second.surface);  // drawn meanwhile, at least as large
            else
                adopt(finished->first, std::move(finished->second), cached);
        }
        if (upcomingAskedFor != runtime.viewChanges()) {
            upcomingAskedFor = runtime.viewChanges();
            askForUpcoming(runtime);
        }
        pictures.setHeldElsewhere(decoder.bytesHeld());
        return !decoder.idle();
    }
    if (!spareTime) return false;
    bool decoded = false;
    forEachUpcomingPicture(runtime, [&](const std::string& sprite, int width, int height) {
        const TextureCache::Entry* e = pictures.peek(sprite);
        if (e && serves(*e, width, height)) return true;
        picture(sprite, width, height);
        decoded = true;
        return false;
    });
    return decoded;
}

const TextureCache::Entry* Renderer::picture(const std::string& key, int width, int height) {
    const TextureCache::Entry* cached = pictures.find(key);
    if (cached && serves(*cached, width, height)) return cached;
    if (missing.count(key)) return nullptr;
    const PictureJob job = jobFor(key, width, height);
    DecodedPicture decoded = decoder.take(key, job);
    if (decoded.surface && decoded.reduced &&
        !(width <= decoded.surface->w * 9 / 8 && height <= decoded.surface->h * 9 / 8)) {
        // Asked for ahead at a smaller size than it is drawn at now.
        SDL_FreeSurface(decoded.surface);
        decoded = decodePicture(job);
    }
    return adopt(key, std::move(decoded), cached);
}

const TextureCache::Entry* Renderer::adopt(const std::string& key, DecodedPicture decoded,
                                           const TextureCache::Entry* cached) {
    SDL_Texture* texture = nullptr;
    if (decoded.surface) {
        texture = SDL_CreateTextureFromSurface(target, decoded.surface);
        if (!texture) decoded.error = SDL_GetError();
        SDL_FreeSurface(decoded.surface);
    }
    if (!texture) {
        if (cached) return cached;
        // Once per sprite: a missing picture would otherwise flood the log every frame.
        missing.insert(key);
        log.write("missing picture \"" + key + "\" (" + settings.assetDir + "/art/" + key +
                  ".png): " + decoded.error);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    pictures.setHeldElsewhere(decoder.bytesHeld());  // this one is no longer among them
    return &pictures.insert(key, texture, decoded.opaque, decoded.reduced);
}

SDL_Texture* Renderer::scaledPicture(const std::string& spriteId, const TextureCache::Entry& picture,
                                     int width, int height, const SDL_Rect& shown) {
    std::string key = spriteId + '\x1f' + std::to_string(width) + 'x' + std::to_string(height);
    const bool whole = shown.x == 0 && shown.y == 0 && shown.w == width && shown.h == height;
    if (!whole)
        key += '\x1f' + std::to_string(shown.x) + ',' + std::to_string(shown.y) + ',' +
               std::to_string(shown.w) + 'x' + std::to_string(shown.h);
    if (const auto* e = scaled.find(key)) return e->texture;
    Uint32 format = 0;
    SDL_QueryTexture(picture.texture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* copy = SDL_CreateTexture(target, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) return nullptr;
    // The renderer draws the copy itself, unblended: the very scaling it does for a scaled draw, so
    // the pixels are those it would otherwise have scaled again every frame.
    SDL_Texture* previous = SDL_GetRenderTarget(target);
    bool made = SDL_SetRenderTarget(target, copy) == 0;
    if (made) {
        SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture.texture, 255);
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(target, whole ? nullptr : &shown);
        made = SDL_RenderCopy(target, picture.texture, nullptr, nullptr) == 0;
        SDL_SetRenderTarget(target, previous);
        SDL_RenderSetClipRect(target, clipped ? &clipArea : nullptr);  // a change of target drops the clip
    }
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return scaled.insert(key, copy, picture.opaque).texture;
}

TTF_Font* Renderer::font(int pixelSize) {
    if (auto it = fonts.find(pixelSize); it != fonts.end()) return it->second;
    if (fontFailed) return nullptr;
    TTF_Font* f = TTF_OpenFont(settings.fontFile.c_str(), pixelSize);
    if (!f) {
        fontFailed = true;
        log.write("text disabled: cannot open font " + settings.fontFile + ": " + TTF_GetError());
        return nullptr;
    }
    fonts[pixelSize] = f;
    return f;
}

const TextureCache::Entry* Renderer::textTexture(const Text& text, float boxWidth, float scale) {
    int pixelSize = static_cast<int>(std::lround(text.fontSize * scale));
    if (text.text.empty() || pixelSize < 1) return nullptr;
    const int widthPx = static_cast<int>(std::lround(boxWidth * scale));
    // Glyphs are rendered white and tinted when drawn, so a fade does not re-render the text.
    const std::string key = text.text + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                            std::to_string(widthPx) + '\x1f' + std::to_string(static_cast<int>(text.align)) +
                            (text.shrinkToFit ? "|fit" : "");
    if (const auto* e = texts.find(key)) return e;
    if (text.shrinkToFit) {
        pixelSize = fitPixelSize(text.text, pixelSize, static_cast<float>(widthPx),
                                 [this](std::string_view s, int size) -> float {
                                     TTF_Font* sized = font(size);
                                     int w = 0, h = 0;
                                     if (!sized || s.empty()) return 0;
                                     TTF_SizeUTF8(sized, std::string(s).c_str(), &w, &h);
                                     return static_cast<float>(w);
                                 });
    }
    TTF_Font* f = font(pixelSize);
    if (!f) return nullptr;

    auto measure = [f](std::string_view s) -> float {
        if (s.empty()) return 0;
        int w = 0, h = 0;
        TTF_SizeUTF8(f, std::string(s).c_str(), &w, &h);
        return static_cast<float>(w);
    };
    const std::vector<std::string> lines = breakLines(text.text, static_cast<float>(widthPx), measure);
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const std::string& line : lines) {
        SDL_Surface* s =
            line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
        rendered.push_back(s);
        if (s) width = std::max(width, s->w);
    }
    const int skip = TTF_FontLineSkip(f);
    const int height = skip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(f);
    SDL_Texture* texture = nullptr;
    if (width > 0) {
        SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (block) {
            SDL_FillRect(block, nullptr, 0);
            for (std::size_t i = 0; i < rendered.size(); ++i) {
                SDL_Surface* s = rendered[i];
                if (!s) continue;
                const int x = text.align == TextAlign::Left    ? 0
                              : text.align == TextAlign::Right ? width - s->w
                                                               : (width - s->w) / 2;
                SDL_Rect to{x, static_cast<int>(i) * skip, s->w, s->h};
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // lines never overlap: copy coverage as is
                SDL_BlitSurface(s, nullptr, block, &to);
            }
            texture = SDL_CreateTextureFromSurface(target, block);
            SDL_FreeSurface(block);
        }
    }
    for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &texts.insert(key, texture);
}

void Renderer::drawQuad(const Affine& m, float left, float top, float right, float bottom,
                        SDL_Texture* texture, Color color) {
    const SDL_Color c = toSdl(color);
    if (c.a == 0) return;
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // copyUpright may have changed it
    const Vec2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    static const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // SDL's software renderer takes two triangles that share two corners and look like an upright
    // rectangle as a plain rectangle copy, losing a flip or quarter turn of the texture (and, at
    // 45 degrees, drawing squares). Only an unturned, unmirrored quad may take that fast path; the
    // others are sent as two triangles that share no vertex, which it always draws as triangles.
    static const int corner[6] = {0, 1, 2, 2, 3, 0};
    SDL_Vertex v[6];
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = m.apply(corners[corner[i]]);
        v[i] = {{p.x, p.y}, c, uv[corner[i]]};
    }
    static const int shared[6] = {0, 1, 2, 2, 4, 0};
    static const int separate[6] = {0, 1, 2, 3, 4, 5};
    SDL_RenderGeometry(target, texture, v, 6, upright(m) ? shared : separate, 6);
}

bool Renderer::copyUpright(const Affine& m, float left, float top, float right, float bottom,
                           const std::string& spriteId, const TextureCache::Entry& picture, Color color) {
    if (!software || !upright(m)) return false;
    const SDL_Color c = toSdl(color);
    if (c.a == 0) return true;
    // The pixel rectangle SDL's software renderer makes of an upright quad: corners truncated.
    const Vec2 topLeft = m.apply({left, top}), bottomRight = m.apply({right, bottom});
    const SDL_Rect to{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                      static_cast<int>(bottomRight.x - topLeft.x),
                      static_cast<int>(bottomRight.y - topLeft.y)};
    if (to.w <= 0 || to.h <= 0) return false;
    SDL_Texture* texture = picture.texture;
    if (to.w != picture.width || to.h != picture.height) {
        // SDL scales only the part of a picture that its clip lets show, and where it samples depends
        // on that part; so the copy is made under the same clip, to have the same pixels. (A picture
        // reaching out of the output it scales whole.)
        SDL_Rect shown{0, 0, to.w, to.h};
        int outputW = 0, outputH = 0;
        SDL_GetRendererOutputSize(target, &outputW, &outputH);
        const bool inside = to.x >= 0 && to.y >= 0 && to.x + to.w <= outputW && to.y + to.h <= outputH;
        if (inside && clipped) {
            SDL_Rect visible;
            if (!SDL_IntersectRect(&to, &clipArea, &visible)) return true;
            shown = {visible.x - to.x, visible.y - to.y, visible.w, visible.h};
        }
        texture = scaledPicture(spriteId, picture, to.w, to.h, shown);
        if (!texture) return false;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // Blending an opaque picture at full alpha gives its own pixels; copying them is much cheaper.
    SDL_SetTextureBlendMode(texture, picture.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(target, texture, nullptr, &to);
    return true;
}

void Renderer::quad(const Affine& m, float left, float top, float right, float bottom,
                    std::string_view sprite, Color color) {
    if (sprite.empty()) return drawQuad(m, left, top, right, bottom, nullptr, color);
    const std::string key(sprite);
    const auto [width, height] = drawnSize(m, left, top, right, bottom);
    const TextureCache::Entry* e = picture(key, width, height);
    if (e) drawnBytes += e->bytes;
    if (!e) return drawQuad(m, left, top, right, bottom, nullptr, {1, 0, 1, color.a});
    if (!copyUpright(m, left, top, right, bottom, key, *e, color))
        drawQuad(m, left, top, right, bottom, e->texture, color);
}

void Renderer::text(const Affine& m, Vec2 size, const Text& text, float scale) {
    const TextureCache::Entry* t = textTexture(text, size.x, scale);
    if (!t) return;
    const float w = static_cast<float>(t->width) / scale, h = static_cast<float>(t->height) / scale;
    const float left = text.align == TextAlign::Left    ? -size.x / 2
                       : text.align == TextAlign::Right ? size.x / 2 - w
                                                        : -w / 2;
    drawQuad(m, left, h / 2, left + w, -h / 2, t->texture, text.color);
}

}  // namespace platform::sdl
