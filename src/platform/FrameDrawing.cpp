#include "platform/FrameDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

Letterbox Letterbox::fit(float outputWidth, float outputHeight, float canvasWidth, float canvasHeight) {
    const float scale = std::min(outputWidth / canvasWidth, outputHeight / canvasHeight);
    return {(outputWidth - canvasWidth * scale) / 2, (outputHeight - canvasHeight * scale) / 2, scale,
            canvasWidth, canvasHeight};
}

Vec2 Letterbox::toPixel(Vec2 p) const {
    return {x + (p.x + canvasWidth / 2) * scale, y + (canvasHeight / 2 - p.y) * scale};
}

Vec2 Letterbox::toCanvas(Vec2 pixel) const {
    if (scale <= 0) return {};
    return {(pixel.x - x) / scale - canvasWidth / 2, canvasHeight / 2 - (pixel.y - y) / scale};
}

Affine Letterbox::pixelTransform() const {
    return {scale, 0, 0, -scale, x + canvasWidth / 2 * scale, y + canvasHeight / 2 * scale};
}

PixelRect Letterbox::pixelRect(const Rect& r) const {
    const Vec2 tl = toPixel({r.cx - r.w / 2, r.cy + r.h / 2});
    const Vec2 br = toPixel({r.cx + r.w / 2, r.cy - r.h / 2});
    const int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
    const int x1 = static_cast<int>(std::lround(br.x)), y1 = static_cast<int>(std::lround(br.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {

bool intersect(const PixelRect& a, const PixelRect& b, PixelRect& out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Whether the object's rectangle, as drawn, reaches into the pixel rectangle `area`.
bool overlaps(const Affine& toPixels, Vec2 size, const PixelRect& area) {
    const Vec2 corners[4] = {{-size.x / 2, -size.y / 2},
                             {size.x / 2, -size.y / 2},
                             {size.x / 2, size.y / 2},
                             {-size.x / 2, size.y / 2}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c : corners) {
        const Vec2 p = toPixels.apply(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return x1 >= area.x && x0 <= area.x + area.w && y1 >= area.y && y0 <= area.y + area.h;
}

void drawOutline(Painter& p, const Affine& m, Vec2 size) {
    // A dark band with a light one inside, so the frame reads on light and dark pictures alike.
    const float w = size.x / 2, h = size.y / 2;
    const struct {
        float inset, width;
        Color color;
    } bands[] = {{0, 4, {0.16f, 0.12f, 0.09f, 0.9f}}, {1, 2, {1.0f, 0.96f, 0.86f, 1.0f}}};
    for (const auto& b : bands) {
        const float l = -w + b.inset, r = w - b.inset, t = h - b.inset, d = -h + b.inset, k = b.width;
        p.quad(m, l, t, r, t - k, {}, b.color);
        p.quad(m, l, d + k, r, d, {}, b.color);
        p.quad(m, l, t - k, l + k, d + k, {}, b.color);
        p.quad(m, r - k, t - k, r, d + k, {}, b.color);
    }
}

// The house ad network's screens, drawn in canvas units over the game.
class AdScreens {
  public:
    explicit AdScreens(Painter& p) : p(p), box(p.letterbox()), toPixels(box.pixelTransform()) {}

    void banner() {
        const float top = box.canvasHeight / 2;
        const Rect strip{0, top - 25, 320, 50};
        const Color ink{0.2f, 0.2f, 0.22f, 1};
        fill(strip, ink);
        fill({strip.cx, strip.cy, strip.w - 4, strip.h - 4}, {1.f, 0.97f, 0.86f, 1});
        // A small door as the promo's badge.
        fill({-138, strip.cy, 24, 36}, {0.55f, 0.3f, 0.15f, 1});
        fill({-132, strip.cy - 2, 4, 4}, {1.f, 0.85f, 0.3f, 1});
        label({-60, strip.cy, 120, 44}, "広告 (house ad)", 15, ink);
        label({78, strip.cy, 150, 44}, "脱出ゲーム配信中", 15, {0.75f, 0.15f, 0.1f, 1});
    }

    void fullScreen(const HouseAdNetwork::Overlay& ad) {
        const Color paper{0.97f, 0.94f, 0.87f, 1}, ink{0.18f, 0.16f, 0.14f, 1}, white{1, 1, 1, 1};
        fill({0, 0, box.canvasWidth, box.canvasHeight}, {0.07f, 0.08f, 0.11f, 1});
        label({-40, 330, 290, 50}, "ハウス広告 / House advertisement", 18, white, TextAlign::Left);
        label({0, 285, 360, 30},
              ad.kind == AdKind::Rewarded ? "報酬つき動画広告（最後まで見ると報酬）" : "全画面広告", 15,
              {0.75f, 0.78f, 0.85f, 1});

        // The promo: a locked door and its key on a card.
        fill({0, 20, 340, 480}, paper);
        fill({0, 95, 160, 250}, {0.33f, 0.2f, 0.11f, 1});
        fill({0, 90, 138, 232}, {0.58f, 0.37f, 0.2f, 1});
        fill({0, 150, 110, 80}, {0.5f, 0.31f, 0.16f, 1});
        fill({0, 40, 110, 100}, {0.5f, 0.31f, 0.16f, 1});
        fill({48, 85, 16, 16}, {0.96f, 0.8f, 0.28f, 1});
        fill({48, 68, 5, 10}, ink);
        fill({-70, -70, 30, 30}, {0.96f, 0.8f, 0.28f, 1}, 45);
        fill({-70, -70, 12, 12}, paper, 45);
        fill({-22, -70, 70, 9}, {0.96f, 0.8f, 0.28f, 1});
        fill({0, -79, 7, 12}, {0.96f, 0.8f, 0.28f, 1});
        fill({-12, -79, 7, 9}, {0.96f, 0.8f, 0.28f, 1});
        label({0, -130, 320, 40}, "謎を解いて部屋から脱出しよう", 20, ink);
        label({0, -175, 320, 36}, "脱出ゲーム 好評配信中", 20, {0.75f, 0.15f, 0.1f, 1});
        label({0, -215, 320, 30}, ad.unitId, 12, {0.5f, 0.48f, 0.45f, 1});

        if (ad.secondsLeft > 0) {
            const int seconds = static_cast<int>(std::ceil(ad.secondsLeft - 1e-9));
            label({0, -300, 360, 50}, "あと " + std::to_string(seconds) + " 秒", 26, white);
        }
        if (ad.closable) {
            const Rect r = HouseAdNetwork::closeButtonRect();
            fill(r, {1, 1, 1, 0.92f});
            fill({r.cx, r.cy, r.w * 0.7f, r.h * 0.12f}, ink, 45);
            fill({r.cx, r.cy, r.w * 0.7f, r.h * 0.12f}, ink, -45);
            label({0, -300, 360, 50}, "× で閉じる", 22, white);
        }
    }

  private:
    Affine at(const Rect& r, double degrees) const {
        return toPixels * Affine::trs({r.cx, r.cy, 0}, degrees, {1, 1, 1});
    }
    void fill(const Rect& r, Color color, double degrees = 0) {
        p.quad(at(r, degrees), -r.w / 2, r.h / 2, r.w / 2, -r.h / 2, {}, color);
    }
    void label(const Rect& r, const std::string& text, float fontSize, Color color,
               TextAlign align = TextAlign::Center) {
        p.text(at(r, 0), {r.w, r.h}, Text{text, fontSize, color, align}, box.scale);
    }

    Painter& p;
    Letterbox box;
    Affine toPixels;
};

}  // namespace

void drawFrame(Painter& painter, const Runtime& runtime, const HouseAdNetwork* ads) {
    const Letterbox box = painter.letterbox();
    painter.clear();
    if (box.scale <= 0) return;
    const PixelRect canvas = box.pixelRect({0, 0, box.canvasWidth, box.canvasHeight});
    const Affine toPixels = box.pixelTransform();

    for (const Runtime::Visible& v : runtime.visibleObjects()) {
        const SceneObject& o = *v.object;
        if (!o.image && !o.text && !o.outlined) continue;
        const double det = v.transform.a * v.transform.d - v.transform.b * v.transform.c;
        if (std::fabs(det) < 1e-12) continue;  // a scale of 0 draws nothing
        PixelRect area = canvas;
        if (v.clip && !intersect(canvas, box.pixelRect(*v.clip), area)) continue;
        const Affine m = toPixels * v.transform;
        // Only what can show is drawn: the world board holds every view, and decoding the pictures
        // of the views out of sight each frame would thrash a backend's picture cache.
        if (!overlaps(m, o.size, area)) continue;
        painter.clip(area);
        const float w = o.size.x / 2, h = o.size.y / 2;
        if (o.image && o.image->color.a > 0) {
            // A button that cannot be pressed now is drawn faded, so the player sees it is off.
            Color color = o.image->color;
            if (o.button && !o.button->interactable) color.a *= kDisabledButtonAlpha;
            painter.quad(m, -w, h, w, -h, o.image->sprite, color);
        }
        if (o.text && o.text->color.a > 0) painter.text(m, o.size, *o.text, box.scale);
        if (o.outlined) drawOutline(painter, m, o.size);
    }

    painter.clip(canvas);
    if (ads) {
        AdScreens screens(painter);
        if (ads->bannerShown()) screens.banner();
        if (auto overlay = ads->overlay()) screens.fullScreen(*overlay);
    }
}

}  // namespace platform
