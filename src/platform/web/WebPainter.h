#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/DeviceLog.h"
#include "platform/FrameDrawing.h"
#include "platform/SaveStore.h"

namespace platform::web {

// Draws frames on the page's canvas (id "game") with its 2D context. Pictures are the page's
// (EscapeAssets.pictures, by sprite id), decoded by the page when a frame first needs them; a
// sprite the page does not have draws magenta and is logged once. Text is wrapped by our
// line-breaking rules, measured by the canvas at the output's pixel size, and drawn in the page's
// font (EscapeAssets.fontFamily).
//
// A frame is first walked as a probe, which draws nothing and only notes the pictures it uses:
// when one of them is not decoded yet, the frame is not drawn and the canvas keeps the last whole
// one (the page asks for the missing pictures and shows a spinner while they take long).
class WebPainter : public Painter {
  public:
    WebPainter(float canvasWidth, float canvasHeight, DeviceLog& log);

    // Gives the canvas as many pixels as the screen has under it (CSS size x devicePixelRatio), so
    // drawing stays sharp on dense screens. Called before every frame.
    void fitCanvas();
    // A position in CSS pixels from the canvas element's top-left corner as output pixels, and back.
    Vec2 cssToPixel(Vec2 css) const;
    Vec2 pixelToCss(Vec2 pixel) const;

    // Between these two, the painter only notes the pictures and texts drawn. endProbe answers
    // whether all of them can be drawn now (a text needs the game's font in); the page is asked for
    // the pictures still missing.
    void beginProbe();
    bool endProbe();
    // The page's spinner over the canvas, shown while frames wait for pictures.
    void showWaiting(bool waiting);

    Letterbox letterbox() const override;
    void clear() override;
    void clip(const PixelRect& area) override;
    void quad(const Affine& toPixels, float left, float top, float right, float bottom,
              std::string_view sprite, Color color) override;
    void text(const Affine& toPixels, Vec2 size, const Text& text, float scale) override;

  private:
    // A text broken into lines at one pixel size and width; the lines' strings live on the page side
    // under the ids given.
    struct Block {
        std::vector<int> lines;
        std::vector<float> widths;
        float width = 0, height = 0, ascent = 0, lineSkip = 0;
        int pixelSize = 0;
    };
    static constexpr std::size_t kMaxBlocks = 512;

    int sprite(std::string_view id);  // the page's index of the picture, or -1 when it has none
    const Block* block(const Text& text, float boxWidth, float scale);

    float canvasWidth, canvasHeight;
    DeviceLog& log;
    int pixelWidth = 1, pixelHeight = 1;
    float cssWidth = 1, cssHeight = 1;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> sprites;
    std::unordered_map<std::string, Block> blocks;
    bool clipped = false;
    PixelRect clipArea;
    bool probing = false;
    bool waitingShown = false;
    std::vector<int> probed;        // the pictures of the frame being probed
    std::vector<char> probedMarks;  // by picture index: already in `probed`
    bool probedText = false;        // the frame being probed draws a text
    bool fontIn = false;            // the page has the game's font: texts may be measured and drawn
};

}  // namespace platform::web
