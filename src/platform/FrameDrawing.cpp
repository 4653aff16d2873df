/*
 * Turns the runtime's visible objects and the house ads into painter calls in output pixels,
 * through a letterbox that centres the canvas. drawFrame clears the output, draws the objects in
 * the runtime's order, each under its own clip, then widens the clip to the canvas and puts the
 * ads on top. frameDigest runs that same function with a painter that hashes the calls, so a
 * change to what is drawn reaches the digest without separate code.
 */
#include "platform/FrameDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/Strings.h"

namespace platform {

Letterbox Letterbox::fit(float outputWidth, float outputHeight, float canvasWidth, float canvasHeight) {
    // The smaller ratio lets the whole canvas fit. A 400 x 760 canvas in an 800 x 760 output gets
    // min(2, 1) = 1, and x = (800 - 400) / 2 = 200, which leaves a bar of 200 pixels on each side.
    const float scale = std::min(outputWidth / canvasWidth, outputHeight / canvasHeight);
    return {(outputWidth - canvasWidth * scale) / 2, (outputHeight - canvasHeight * scale) / 2, scale,
            canvasWidth, canvasHeight};
}

Vec2 Letterbox::toPixel(Vec2 p) const {
    return {x + (p.x + canvasWidth / 2) * scale, y + (canvasHeight / 2 - p.y) * scale};
}

Vec2 Letterbox::toCanvas(Vec2 pixel) const {
    // An output with no area gives a scale of 0, which the division below could not take.
    if (scale <= 0) return {};
    return {(pixel.x - x) / scale - canvasWidth / 2, canvasHeight / 2 - (pixel.y - y) / scale};
}

Affine Letterbox::pixelTransform() const {
    // The same mapping as toPixel in matrix form, with -scale turning y over; the two must change
    // together.
    return {scale, 0, 0, -scale, x + canvasWidth / 2 * scale, y + canvasHeight / 2 * scale};
}

PixelRect Letterbox::pixelRect(const Rect& r) const {
    // Canvas y points up, so the top edge is cy + h / 2.
    const Vec2 tl = toPixel({r.cx - r.w / 2, r.cy + r.h / 2});
    const Vec2 br = toPixel({r.cx + r.w / 2, r.cy - r.h / 2});
    const int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
    const int x1 = static_cast<int>(std::lround(br.x)), y1 = static_cast<int>(std::lround(br.y));
    // The size comes from the rounded edges, not from a rounded width: edges at 10.4 and 20.6
    // become 10 and 21, so the width is 11. Rectangles with the same edge value therefore meet at
    // the same pixel. The max keeps a negative size from getting through.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {

bool intersect(const PixelRect& a, const PixelRect& b, PixelRect& out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that merely touch share no pixel and count as apart; out is then left as it was.
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Whether the object's rectangle, as drawn, reaches into the pixel rectangle `area`.
bool overlaps(const Affine& toPixels, Vec2 size, const PixelRect& area) {
    // All four corners are transformed because the object may be rotated or mirrored, so no corner
    // is known to be the leftmost or topmost. The test uses the upright box around them, which can
    // accept a turned object that just misses the area but does not reject one that reaches it.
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
    // The dark band covers units 0 to 4 from the edge and the light one 1 to 3, so a dark line one
    // unit wide remains on both sides of the light one.
    const struct {
        float inset, width;
        Color color;
    } bands[] = {{0, 4, {0.16f, 0.12f, 0.09f, 0.9f}}, {1, 2, {1.0f, 0.96f, 0.86f, 1.0f}}};
    for (const auto& b : bands) {
        const float l = -w + b.inset, r = w - b.inset, t = h - b.inset, d = -h + b.inset, k = b.width;
        p.quad(m, l, t, r, t - k, {}, b.color);
        p.quad(m, l, d + k, r, d, {}, b.color);
        // The side strips stop k short of the top and bottom ones. Overlapping corners would blend
        // the translucent dark colour twice and show as darker squares.
        p.quad(m, l, t - k, l + k, d + k, {}, b.color);
        p.quad(m, r - k, t - k, r, d + k, {}, b.color);
    }
}

// The house ad network's screens, drawn in canvas units over the game from its creatives.
class AdScreens {
  public:
    AdScreens(Painter& p, const HouseAdCreatives& creatives, const Strings* strings)
        : p(p), box(p.letterbox()), toPixels(box.pixelTransform()), creatives(creatives), strings(strings) {}

    void banner() {
        // The strip's centre lies 25 units below the top edge, half its height: on a canvas 760
        // high it is at 355 and spans 330 to 380.
        const Rect strip{0, box.canvasHeight / 2 - 25, 320, 50};
        draw(creatives.banner, strip);
    }

    void fullScreen(const HouseAdNetwork::Overlay& ad) {
        draw(ad.kind == AdKind::Rewarded ? creatives.rewarded : creatives.interstitial,
             {0, 0, box.canvasWidth, box.canvasHeight});
        if (ad.secondsLeft > 0) {
            // Rounding up shows 5 while 4.2 seconds remain, so the count does not reach 0 early.
            // The small subtraction stops a rounding error just above a whole number from showing
            // one second too many.
            const int seconds = static_cast<int>(std::ceil(ad.secondsLeft - 1e-9));
            const AdText& c = creatives.countdown;
            label(c.box, countdownText(c, seconds, strings), c);
        }
        if (ad.closable) {
            const Rect r = HouseAdNetwork::closeButtonRect();
            const Color ink{0.18f, 0.16f, 0.14f, 1};
            fill(r, {1, 1, 1, 0.92f});
            // Two thin bars turned 45 degrees either way about the same centre make the cross.
            fill({r.cx, r.cy, r.w * 0.7f, r.h * 0.12f}, ink, 45);
            fill({r.cx, r.cy, r.w * 0.7f, r.h * 0.12f}, ink, -45);
            label(creatives.closeHint.box, shownText(creatives.closeHint, strings), creatives.closeHint);
        }
    }

  private:
    Affine at(const Rect& r, double degrees) const {
        // The rectangle's centre becomes the local origin, so a rotation turns it in place.
        return toPixels * Affine::trs({r.cx, r.cy, 0}, degrees, {1, 1, 1});
    }
    void fill(const Rect& r, Color color, double degrees = 0, std::string_view sprite = {}) {
        p.quad(at(r, degrees), -r.w / 2, r.h / 2, r.w / 2, -r.h / 2, sprite, color);
    }
    void label(const Rect& r, const std::string& text, const AdText& style) {
        p.text(at(r, 0), {r.w, r.h}, Text{text, style.fontSize, style.color, style.align}, box.scale);
    }
    // A creative inside `area`: its background, its picture and its words, placed from the area's centre.
    void draw(const AdCreative& c, const Rect& area) {
        fill(area, c.background);
        const auto placed = [&](const Rect& r) { return Rect{area.cx + r.cx, area.cy + r.cy, r.w, r.h}; };
        // An empty picture must be skipped, because a quad without a sprite would paint the box
        // solid white.
        if (!c.picture.empty())
            fill(placed(c.pictureBox), {1, 1, 1, 1}, 0, strings ? strings->picture(c.picture) : c.picture);
        for (const AdText& t : c.texts) label(placed(t.box), shownText(t, strings), t);
    }

    Painter& p;
    // Must stay declared before toPixels: members are initialised in declaration order, and
    // toPixels is computed from box.
    Letterbox box;
    Affine toPixels;
    const HouseAdCreatives& creatives;
    const Strings* strings;  // the words in the current language; none: the creatives' own
};

// Records drawFrame's painter calls as a hash instead of drawing them.
class DigestPainter : public Painter {
  public:
    // The letterbox goes in first, so a resized output changes the digest even when no object is
    // drawn.
    explicit DigestPainter(const Letterbox& box) : box(box) { mix(box.x), mix(box.y), mix(box.scale); }
    Letterbox letterbox() const override { return box; }
    // Each kind of call starts with its own number, so different calls with equal arguments still
    // hash differently.
    void clear() override { word(1); }
    void clip(const PixelRect& a) override {
        word(2);
        word(static_cast<std::uint32_t>(a.x)), word(static_cast<std::uint32_t>(a.y));
        word(static_cast<std::uint32_t>(a.w)), word(static_cast<std::uint32_t>(a.h));
    }
    void quad(const Affine& m, float left, float top, float right, float bottom, std::string_view sprite,
              Color color) override {
        word(3);
        affine(m);
        mix(left), mix(top), mix(right), mix(bottom);
        chars(sprite);
        mix(color.r), mix(color.g), mix(color.b), mix(color.a);
    }
    void text(const Affine& m, Vec2 size, const Text& t, float scale) override {
        word(4);
        affine(m);
        mix(size.x), mix(size.y), mix(scale), mix(t.fontSize);
        word(static_cast<std::uint32_t>(t.align));
        chars(t.text);
        mix(t.color.r), mix(t.color.g), mix(t.color.b), mix(t.color.a);
    }
    std::uint64_t value() const { return h; }

  private:
    // An FNV-1a step taken on a whole word instead of a byte. Each result feeds the next, so the
    // order of calls counts as well as their content.
    void word(std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void mix(double v) {
        // The exact bits are hashed, so the smallest movement changes the digest, and 0.0 and -0.0
        // count as different.
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    void affine(const Affine& m) { mix(m.a), mix(m.b), mix(m.c), mix(m.d), mix(m.tx), mix(m.ty); }
    void chars(std::string_view s) {
        // The length comes first, so the end of a string cannot be confused with the values after
        // it.
        word(s.size());
        for (char c : s) word(static_cast<unsigned char>(c));
    }
    Letterbox box;
    std::uint64_t h = 14695981039346656037ull;
};

}  // namespace

std::uint64_t frameDigest(const Letterbox& box, const Runtime& runtime, const HouseAdNetwork* ads) {
    DigestPainter digest(box);
    drawFrame(digest, runtime, ads);
    return digest.value();
}

void drawFrame(Painter& painter, const Runtime& runtime, const HouseAdNetwork* ads) {
    const Letterbox box = painter.letterbox();
    painter.clear();
    // Returns only after the clear, so an output too small for the canvas is still blacked out.
    if (box.scale <= 0) return;
    const PixelRect canvas = box.pixelRect({0, 0, box.canvasWidth, box.canvasHeight});
    const Affine toPixels = box.pixelTransform();

    for (const Runtime::Visible& v : runtime.visibleObjects()) {
        const SceneObject& o = *v.object;
        if (!o.image && !o.text && !o.outlined) continue;
        // The determinant is the factor by which the transform scales area, so it is also 0 when
        // just one axis is flattened.
        const double det = v.transform.a * v.transform.d - v.transform.b * v.transform.c;
        if (std::fabs(det) < 1e-12) continue;  // a scale of 0 draws nothing
        PixelRect area = canvas;
        // An object's own clip is in canvas units and is cut to the canvas, which keeps drawing
        // off the bars; if nothing is left, the object is skipped.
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
            const Strings* strings = runtime.services().strings;
            // With strings present, the sprite id passes through them first, so a language can
            // supply its own picture.
            painter.quad(m, -w, h, w, -h, strings ? strings->picture(o.image->sprite) : o.image->sprite,
                         color);
        }
        // Text goes over the object's picture, and the outline over both.
        if (o.text && o.text->color.a > 0) painter.text(m, o.size, *o.text, box.scale);
        if (o.outlined) drawOutline(painter, m, o.size);
    }

    // The last object's clip is still in force here and would cut the ads. The full-screen ad is
    // drawn after the banner, so it lies on top.
    painter.clip(canvas);
    if (ads) {
        AdScreens screens(painter, ads->creatives(), runtime.services().strings);
        if (ads->bannerShown()) screens.banner();
        if (auto overlay = ads->overlay()) screens.fullScreen(*overlay);
    }
}

}  // namespace platform
