#pragma once
#include <cstdint>
#include <string_view>

#include "platform/Ads.h"
#include "platform/Math.h"
#include "platform/Runtime.h"

namespace platform {

// A rectangle of output pixels (x, y from the top-left corner).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where the canvas lies in the output: its top-left corner in pixels and pixels per canvas unit. The
// canvas keeps its aspect, centred between black bars.
struct Letterbox {
    float x = 0, y = 0, scale = 1;
    float canvasWidth = 400, canvasHeight = 760;

    static Letterbox fit(float outputWidth, float outputHeight, float canvasWidth, float canvasHeight);
    // Canvas point (centre origin, y up) to output pixel (top-left origin, y down), and back.
    Vec2 toPixel(Vec2 canvasPoint) const;
    Vec2 toCanvas(Vec2 pixel) const;
    // The canvas-to-pixel mapping as a transform, so a backend can compose it with an object's.
    Affine pixelTransform() const;
    PixelRect pixelRect(const Rect& canvasRect) const;
};

// What a backend draws with. Positions reach it as transforms from an object's local units (centre
// origin, y up) to output pixels; everything drawn between clip() calls stays inside the clip.
class Painter {
  public:
    virtual ~Painter() = default;
    virtual Letterbox letterbox() const = 0;
    // Black over the whole output, clip removed.
    virtual void clear() = 0;
    virtual void clip(const PixelRect& area) = 0;
    // The local rectangle [left, right] x [bottom, top] filled with the picture (stretched), multiplied
    // by colour; an empty sprite fills with the colour alone. A picture that cannot be had draws as a
    // magenta rectangle, so it stands out (the backend logs it once).
    virtual void quad(const Affine& toPixels, float left, float top, float right, float bottom,
                      std::string_view sprite, Color color) = 0;
    // The text wrapped to the box width (our line-breaking rules) at fontSize x scale pixels, the block
    // centred vertically in a box of `size` local units and aligned as the text says.
    virtual void text(const Affine& toPixels, Vec2 size, const Text& text, float scale) = 0;
};

// Alpha factor of the picture of a button that is not interactable.
inline constexpr float kDisabledButtonAlpha = 0.45f;

// Draws one frame: every visible object of the runtime in order (only what can show, clipped), then
// the ad network's banner and full-screen ad when given. Does not present.
void drawFrame(Painter& painter, const Runtime& runtime, const HouseAdNetwork* ads);

// A digest of everything drawFrame would draw into an output of this letterbox: two frames with
// the same digest look the same, so a frame loop can leave the screen as it is. Costs a walk of the
// shown objects, not a drawing.
std::uint64_t frameDigest(const Letterbox& box, const Runtime& runtime, const HouseAdNetwork* ads);

}  // namespace platform
