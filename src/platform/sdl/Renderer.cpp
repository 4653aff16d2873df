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

}  // namespace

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

Letterbox Renderer::letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target, &w, &h);
    return Letterbox::fit(static_cast<float>(w), static_cast<float>(h), settings.canvasWidth,
                          settings.canvasHeight);
}

void Renderer::clear() {
    SDL_RenderSetClipRect(target, nullptr);
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
}

void Renderer::clip(const PixelRect& area) {
    const SDL_Rect r{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(target, &r);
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

void Renderer::drawQuad(const Affine& m, float left, float top, float right, float bottom, SDL_Texture* texture,
                        Color color) {
    const SDL_Color c = toSdl(color);
    if (c.a == 0) return;
    const Vec2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    static const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // SDL's software renderer takes two triangles that share two corners and look like an upright
    // rectangle as a plain rectangle copy, losing a flip or quarter turn of the texture (and, at
    // 45 degrees, drawing squares). Only an unturned, unmirrored quad may take that fast path; the
    // others are sent as two triangles that share no vertex, which it always draws as triangles.
    // (m maps local y up to pixel y down, so an upright quad has d < 0.)
    const bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0;
    static const int corner[6] = {0, 1, 2, 2, 3, 0};
    SDL_Vertex v[6];
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = m.apply(corners[corner[i]]);
        v[i] = {{p.x, p.y}, c, uv[corner[i]]};
    }
    static const int shared[6] = {0, 1, 2, 2, 4, 0};
    static const int separate[6] = {0, 1, 2, 3, 4, 5};
    SDL_RenderGeometry(target, texture, v, 6, upright ? shared : separate, 6);
}

void Renderer::quad(const Affine& m, float left, float top, float right, float bottom, std::string_view sprite,
                    Color color) {
    SDL_Texture* texture = nullptr;
    if (!sprite.empty()) {
        texture = picture(sprite);
        if (!texture) color = {1, 0, 1, color.a};
    }
    drawQuad(m, left, top, right, bottom, texture, color);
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
