#include "platform/sdl/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/TextLayout.h"

namespace platform::sdl {

// --- texture cache -------------------------------------------------------------------------------

const TextureCache::Entry* TextureCache::find(const std::string& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return nullptr;
    order.splice(order.begin(), order, it->second.use);
    return &it->second.entry;
}

const TextureCache::Entry& TextureCache::insert(const std::string& key, SDL_Texture* texture) {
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
    order.push_front(key);
    total += e.bytes;
    Slot& slot = entries[key] = Slot{e, order.begin()};
    evict();
    return slot.entry;
}

void TextureCache::setBudget(std::size_t bytes) {
    budget = bytes;
    evict();
}

void TextureCache::evict() {
    while (total > budget && order.size() > 1) {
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

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE;
}

}  // namespace

// What one draw call knows of the output: the letterbox and the canvas' pixel rectangle.
struct Renderer::Frame {
    Letterbox box;
    float canvasWidth, canvasHeight;
    SDL_Rect canvas;

    SDL_FPoint toPixel(Vec2 p) const {
        return {box.x + (p.x + canvasWidth / 2) * box.scale, box.y + (canvasHeight / 2 - p.y) * box.scale};
    }
    SDL_Rect pixelRect(const Rect& r) const {
        const SDL_FPoint tl = toPixel({r.cx - r.w / 2, r.cy + r.h / 2});
        const SDL_FPoint br = toPixel({r.cx + r.w / 2, r.cy - r.h / 2});
        const int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
        const int x1 = static_cast<int>(std::lround(br.x)), y1 = static_cast<int>(std::lround(br.y));
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
};

// Whether the object's rectangle, as drawn, reaches into the pixel rectangle `area`.
bool Renderer::overlaps(const Frame& f, const Affine& m, Vec2 size, const SDL_Rect& area) {
    const Vec2 corners[4] = {{-size.x / 2, -size.y / 2}, {size.x / 2, -size.y / 2},
                             {size.x / 2, size.y / 2}, {-size.x / 2, size.y / 2}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c : corners) {
        const SDL_FPoint p = f.toPixel(m.apply(c));
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return x1 >= area.x && x0 <= area.x + area.w && y1 >= area.y && y0 <= area.y + area.h;
}

Renderer::Renderer(SDL_Renderer* target, RenderSettings settings, DeviceLog& log)
    : target(target), settings(std::move(settings)), log(log) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        log.write(std::string("text disabled: TTF_Init failed: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);  // harmless when repeated; PNG loading works without it too
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    pictures.clear();
    texts.clear();
    for (auto& [size, f] : fonts) TTF_CloseFont(f);
}

Renderer::Letterbox Renderer::letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target, &w, &h);
    const float scale =
        std::min(static_cast<float>(w) / settings.canvasWidth, static_cast<float>(h) / settings.canvasHeight);
    return {(static_cast<float>(w) - settings.canvasWidth * scale) / 2,
            (static_cast<float>(h) - settings.canvasHeight * scale) / 2, scale};
}

Vec2 Renderer::toCanvas(Vec2 pixel) const {
    const Letterbox b = letterbox();
    if (b.scale <= 0) return {};
    return {(pixel.x - b.x) / b.scale - settings.canvasWidth / 2,
            settings.canvasHeight / 2 - (pixel.y - b.y) / b.scale};
}

void Renderer::prefetch(std::string_view spriteId) {
    picture(spriteId);
}

SDL_Texture* Renderer::picture(std::string_view spriteId) {
    const std::string key(spriteId);
    if (const auto* e = pictures.find(key)) return e->texture;
    if (missing.count(spriteId)) return nullptr;
    const std::string path = settings.assetDir + "/art/" + key + ".png";
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
        texture = SDL_CreateTextureFromSurface(target, s);
        SDL_FreeSurface(s);
    }
    if (!texture) {
        // Once per sprite: a missing picture would otherwise flood the log every frame.
        missing.insert(key);
        log.write("missing picture \"" + key + "\" (" + path + "): " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return pictures.insert(key, texture).texture;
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
    const int pixelSize = static_cast<int>(std::lround(text.fontSize * scale));
    if (text.text.empty() || pixelSize < 1) return nullptr;
    const int widthPx = static_cast<int>(std::lround(boxWidth * scale));
    // Glyphs are rendered white and tinted when drawn, so a fade does not re-render the text.
    const std::string key = text.text + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                            std::to_string(widthPx) + '\x1f' + std::to_string(static_cast<int>(text.align));
    if (const auto* e = texts.find(key)) return e;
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

void Renderer::drawQuad(const Frame& f, const Affine& m, float left, float top, float right, float bottom,
                        SDL_Texture* texture, Color color) {
    const SDL_Color c = toSdl(color);
    if (c.a == 0) return;
    const Vec2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    static const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // SDL's software renderer takes two triangles that share two corners and look like an upright
    // rectangle as a plain rectangle copy, losing a flip or quarter turn of the texture (and, at
    // 45 degrees, drawing squares). Only an unturned, unmirrored quad may take that fast path; the
    // others are sent as two triangles that share no vertex, which it always draws as triangles.
    const bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
    static const int corner[6] = {0, 1, 2, 2, 3, 0};
    SDL_Vertex v[6];
    for (int i = 0; i < 6; ++i) v[i] = {f.toPixel(m.apply(corners[corner[i]])), c, uv[corner[i]]};
    static const int shared[6] = {0, 1, 2, 2, 4, 0};
    static const int separate[6] = {0, 1, 2, 3, 4, 5};
    SDL_RenderGeometry(target, texture, v, 6, upright ? shared : separate, 6);
}

void Renderer::drawImage(const Frame& f, const Affine& m, Vec2 size, const Image& image) {
    if (image.color.a <= 0) return;
    Color color = image.color;
    SDL_Texture* texture = nullptr;
    if (!image.sprite.empty()) {
        texture = picture(image.sprite);
        if (!texture) color = {1, 0, 1, image.color.a};
    }
    drawQuad(f, m, -size.x / 2, size.y / 2, size.x / 2, -size.y / 2, texture, color);
}

void Renderer::drawOutline(const Frame& f, const Affine& m, Vec2 size) {
    // A dark band with a light one inside, so the frame reads on light and dark pictures alike.
    const float w = size.x / 2, h = size.y / 2;
    const struct {
        float inset, width;
        Color color;
    } bands[] = {{0, 4, {0.16f, 0.12f, 0.09f, 0.9f}}, {1, 2, {1.0f, 0.96f, 0.86f, 1.0f}}};
    for (const auto& b : bands) {
        const float l = -w + b.inset, r = w - b.inset, t = h - b.inset, d = -h + b.inset, k = b.width;
        drawQuad(f, m, l, t, r, t - k, nullptr, b.color);
        drawQuad(f, m, l, d + k, r, d, nullptr, b.color);
        drawQuad(f, m, l, t - k, l + k, d + k, nullptr, b.color);
        drawQuad(f, m, r - k, t - k, r, d + k, nullptr, b.color);
    }
}

void Renderer::drawText(const Frame& f, const Affine& m, Vec2 size, const Text& text) {
    if (text.color.a <= 0) return;
    const TextureCache::Entry* t = textTexture(text, size.x, f.box.scale);
    if (!t) return;
    const float w = static_cast<float>(t->width) / f.box.scale,
                h = static_cast<float>(t->height) / f.box.scale;
    const float left = text.align == TextAlign::Left    ? -size.x / 2
                       : text.align == TextAlign::Right ? size.x / 2 - w
                                                        : -w / 2;
    drawQuad(f, m, left, h / 2, left + w, -h / 2, t->texture, text.color);
}

void Renderer::draw(const Runtime& runtime, const HouseAdNetwork* ads) {
    Frame f{letterbox(), settings.canvasWidth, settings.canvasHeight, {}};
    f.canvas = f.pixelRect({0, 0, settings.canvasWidth, settings.canvasHeight});
    SDL_RenderSetClipRect(target, nullptr);
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
    if (f.box.scale <= 0) return;

    for (const Runtime::Visible& v : runtime.visibleObjects()) {
        const SceneObject& o = *v.object;
        if (!o.image && !o.text && !o.outlined) continue;
        const double det = v.transform.a * v.transform.d - v.transform.b * v.transform.c;
        if (std::fabs(det) < 1e-12) continue;  // a scale of 0 draws nothing
        SDL_Rect clip = f.canvas;
        if (v.clip && !intersect(f.canvas, f.pixelRect(*v.clip), clip)) continue;
        // Only what can show is drawn: the world board holds every view, and decoding the pictures
        // of the views out of sight each frame would thrash the picture cache.
        if (!overlaps(f, v.transform, o.size, clip)) continue;
        SDL_RenderSetClipRect(target, &clip);
        if (o.image) {
            // A button that cannot be pressed now is drawn faded, so the player sees it is off.
            Image shown = *o.image;
            if (o.button && !o.button->interactable) shown.color.a *= kDisabledButtonAlpha;
            drawImage(f, v.transform, o.size, shown);
        }
        if (o.text) drawText(f, v.transform, o.size, *o.text);
        if (o.outlined) drawOutline(f, v.transform, o.size);
    }

    SDL_RenderSetClipRect(target, &f.canvas);
    if (ads) {
        if (ads->bannerShown()) drawBanner(f);
        if (auto overlay = ads->overlay()) drawFullScreenAd(f, *overlay);
    }
    SDL_RenderSetClipRect(target, nullptr);
}

// --- the house ad network's screens --------------------------------------------------------------

void Renderer::fillRect(const Frame& f, Rect r, Color color, double degrees) {
    drawQuad(f, Affine::trs({r.cx, r.cy, 0}, degrees, {1, 1, 1}), -r.w / 2, r.h / 2, r.w / 2, -r.h / 2,
             nullptr, color);
}

void Renderer::label(const Frame& f, Rect box, const std::string& text, float fontSize, Color color,
                     TextAlign align) {
    drawText(f, Affine::trs({box.cx, box.cy, 0}, 0, {1, 1, 1}), {box.w, box.h},
             Text{text, fontSize, color, align});
}

void Renderer::drawBanner(const Frame& f) {
    const float top = settings.canvasHeight / 2;
    const Rect strip{0, top - 25, 320, 50};
    const Color ink{0.2f, 0.2f, 0.22f, 1};
    fillRect(f, strip, ink);
    fillRect(f, {strip.cx, strip.cy, strip.w - 4, strip.h - 4}, {1.f, 0.97f, 0.86f, 1});
    // A small door as the promo's badge.
    fillRect(f, {-138, strip.cy, 24, 36}, {0.55f, 0.3f, 0.15f, 1});
    fillRect(f, {-132, strip.cy - 2, 4, 4}, {1.f, 0.85f, 0.3f, 1});
    label(f, {-60, strip.cy, 120, 44}, "広告 (house ad)", 15, ink);
    label(f, {78, strip.cy, 150, 44}, "脱出ゲーム配信中", 15, {0.75f, 0.15f, 0.1f, 1});
}

void Renderer::drawFullScreenAd(const Frame& f, const HouseAdNetwork::Overlay& ad) {
    const Color paper{0.97f, 0.94f, 0.87f, 1}, ink{0.18f, 0.16f, 0.14f, 1}, white{1, 1, 1, 1};
    fillRect(f, {0, 0, settings.canvasWidth, settings.canvasHeight}, {0.07f, 0.08f, 0.11f, 1});
    label(f, {-40, 330, 290, 50}, "ハウス広告 / House advertisement", 18, white, TextAlign::Left);
    label(f, {0, 285, 360, 30},
          ad.kind == AdKind::Rewarded ? "報酬つき動画広告（最後まで見ると報酬）" : "全画面広告", 15,
          {0.75f, 0.78f, 0.85f, 1});

    // The promo: a locked door and its key on a card.
    fillRect(f, {0, 20, 340, 480}, paper);
    fillRect(f, {0, 95, 160, 250}, {0.33f, 0.2f, 0.11f, 1});
    fillRect(f, {0, 90, 138, 232}, {0.58f, 0.37f, 0.2f, 1});
    fillRect(f, {0, 150, 110, 80}, {0.5f, 0.31f, 0.16f, 1});
    fillRect(f, {0, 40, 110, 100}, {0.5f, 0.31f, 0.16f, 1});
    fillRect(f, {48, 85, 16, 16}, {0.96f, 0.8f, 0.28f, 1});
    fillRect(f, {48, 68, 5, 10}, ink);
    fillRect(f, {-70, -70, 30, 30}, {0.96f, 0.8f, 0.28f, 1}, 45);
    fillRect(f, {-70, -70, 12, 12}, paper, 45);
    fillRect(f, {-22, -70, 70, 9}, {0.96f, 0.8f, 0.28f, 1});
    fillRect(f, {0, -79, 7, 12}, {0.96f, 0.8f, 0.28f, 1});
    fillRect(f, {-12, -79, 7, 9}, {0.96f, 0.8f, 0.28f, 1});
    label(f, {0, -130, 320, 40}, "謎を解いて部屋から脱出しよう", 20, ink);
    label(f, {0, -175, 320, 36}, "脱出ゲーム 好評配信中", 20, {0.75f, 0.15f, 0.1f, 1});
    label(f, {0, -215, 320, 30}, ad.unitId, 12, {0.5f, 0.48f, 0.45f, 1});

    if (ad.secondsLeft > 0) {
        const int seconds = static_cast<int>(std::ceil(ad.secondsLeft - 1e-9));
        label(f, {0, -300, 360, 50}, "あと " + std::to_string(seconds) + " 秒", 26, white);
    }
    if (ad.closable) {
        const Rect r = HouseAdNetwork::closeButtonRect();
        fillRect(f, r, {1, 1, 1, 0.92f});
        fillRect(f, {r.cx, r.cy, r.w * 0.7f, r.h * 0.12f}, ink, 45);
        fillRect(f, {r.cx, r.cy, r.w * 0.7f, r.h * 0.12f}, ink, -45);
        label(f, {0, -300, 360, 50}, "× で閉じる", 22, white);
    }
}

}  // namespace platform::sdl
