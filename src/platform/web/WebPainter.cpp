// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPainter.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/TextLayout.h"

namespace platform::web {

namespace {

// JavaScript, kept as written: the formatter would split its operators (!== and ===).
// clang-format off
// The page side keeps the canvas, its context, the pictures and the text lines in use, so a frame
// passes only numbers across.
EM_JS(void, web_painter_init, (), {
    var canvas = document.getElementById('game') || Module['canvas'];
    var assets = typeof EscapeAssets !== 'undefined' ? EscapeAssets : null;
    var s = {
        canvas : canvas,
        ctx : canvas.getContext('2d', {alpha : false}),
        pictures : assets && assets.pictures,
        lines : [],
        tints : new Map(),
        fill : "",
        font : "",
        family : (assets && assets.fontFamily) || 'sans-serif',
    };
    s.setFill = function(r, g, b) {
        var style = 'rgb(' + r + ',' + g + ',' + b + ')';
        if (s.fill !== style) {
            s.ctx.fillStyle = style;
            s.fill = style;
        }
    };
    s.setFont = function(px) {
        var font = px + 'px "' + s.family + '"';
        if (s.font !== font) {
            s.ctx.font = font;
            s.font = font;
        }
    };
    // A picture multiplied by a colour, made once per picture and colour while the picture is held.
    s.tinted = function(index, r, g, b) {
        var key = index * 16777216 + (r << 16 | g << 8 | b);
        var done = s.tints.get(key);
        if (done) return done;
        if (s.tints.size > 64) s.tints.clear();
        var pic = s.pictures.decoded[index];
        var c = document.createElement('canvas');
        c.width = pic.width;
        c.height = pic.height;
        var t = c.getContext('2d');
        t.drawImage(pic, 0, 0);
        t.globalCompositeOperation = 'multiply';
        t.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
        t.fillRect(0, 0, c.width, c.height);
        t.globalCompositeOperation = 'destination-in';  // the picture's own transparency
        t.drawImage(pic, 0, 0);
        s.tints.set(key, c);
        return c;
    };
    if (s.pictures) {
        var told = s.pictures.onChange;
        s.pictures.onChange = function(index, decoded) {
            if (!decoded) {
                s.tints.forEach(function(c, key) {
                    if (Math.floor(key / 16777216) === index) s.tints.delete(key);
                });
            }
            told(index, decoded);
        };
    }
    Module['escape2d'] = s;
});

// 1 when every listed picture is decoded; the page is asked for the others.
EM_JS(int, web_pictures_want, (const int* list, int count), {
    var pictures = Module['escape2d'].pictures;
    if (!pictures) return 1;
    return pictures.want(HEAP32.subarray(list >> 2, (list >> 2) + count)) ? 1 : 0;
});

// 1 once the page has the game's font (it comes after the title's pictures). Text measured in a
// stand-in font would be laid out at the wrong widths, and its lines are kept.
EM_JS(int, web_font_ready, (), {
    return typeof EscapeAssets === 'undefined' || EscapeAssets.fontReady !== false ? 1 : 0;
});

EM_JS(void, web_show_waiting, (int on), {
    if (typeof EscapeAssets !== 'undefined' && EscapeAssets.showWaiting) EscapeAssets.showWaiting(on !== 0);
});

EM_JS(void, web_fit, (int* pixels, float* css), {
    var s = Module['escape2d'], c = s.canvas;
    var ratio = window.devicePixelRatio || 1;
    var w = c.clientWidth, h = c.clientHeight;
    var pw = Math.max(1, Math.round(w * ratio)), ph = Math.max(1, Math.round(h * ratio));
    if (c.width !== pw || c.height !== ph) {
        c.width = pw;  // resets the context: no clip, default styles
        c.height = ph;
        s.fill = "";
        s.font = "";
    }
    HEAP32[pixels >> 2] = pw;
    HEAP32[(pixels >> 2) + 1] = ph;
    HEAPF32[css >> 2] = w > 0 ? w : pw / ratio;
    HEAPF32[(css >> 2) + 1] = h > 0 ? h : ph / ratio;
});

EM_JS(int, web_sprite, (const char* id), {
    var pictures = Module['escape2d'].pictures;
    var index = pictures && pictures.index.get(UTF8ToString(id));
    return index === undefined || index === null ? -1 : index;
});

EM_JS(void, web_unclip, (), {
    var s = Module['escape2d'];
    s.ctx.restore();
    s.fill = "";
    s.font = "";
});

EM_JS(void, web_clear, (), {
    var s = Module['escape2d'], ctx = s.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    s.setFill(0, 0, 0);
    ctx.fillRect(0, 0, s.canvas.width, s.canvas.height);
});

EM_JS(void, web_clip, (int x, int y, int w, int h), {
    var ctx = Module['escape2d'].ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
});

EM_JS(void, web_quad,
      (int picture, double a, double b, double c, double d, double e, double f, float x, float y, float w,
       float h, int r, int g, int bl, float alpha),
      {
          var s = Module['escape2d'], ctx = s.ctx;
          ctx.setTransform(a, b, c, d, e, f);
          ctx.globalAlpha = alpha;
          if (picture < 0) {
              s.setFill(r, g, bl);
              ctx.fillRect(x, y, w, h);
              return;
          }
          if (!s.pictures.decoded[picture]) return;  // released since the probe: cannot happen within a frame
          var pic = r === 255 && g === 255 && bl === 255 ? s.pictures.decoded[picture]
                                                            : s.tinted(picture, r, g, bl);
          ctx.drawImage(pic, x, y, w, h);
      });

EM_JS(double, web_measure, (const char* text, int px), {
    var s = Module['escape2d'];
    s.setFont(px);
    return s.ctx.measureText(UTF8ToString(text)).width;
});

// Ascent and descent of the font at px, from the font's own metrics where the browser gives them.
EM_JS(void, web_font_metrics, (int px, float* out), {
    var s = Module['escape2d'];
    s.setFont(px);
    var m = s.ctx.measureText('国Ag');
    var ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
    HEAPF32[out >> 2] = ascent > 0 ? ascent : px * 0.88;
    HEAPF32[(out >> 2) + 1] = descent > 0 ? descent : px * 0.12;
});

EM_JS(int, web_keep_line, (const char* text), {
    var s = Module['escape2d'];
    s.lines.push(UTF8ToString(text));
    return s.lines.length - 1;
});

EM_JS(void, web_forget_lines, (), { Module['escape2d'].lines = []; });

EM_JS(void, web_text,
      (int line, double a, double b, double c, double d, double e, double f, float x, float y, int r, int g,
       int bl, float alpha, int px),
      {
          var s = Module['escape2d'], ctx = s.ctx;
          ctx.setTransform(a, b, c, d, e, f);
          ctx.globalAlpha = alpha;
          s.setFill(r, g, bl);
          s.setFont(px);
          ctx.fillText(s.lines[line], x, y);
      });
// clang-format on

int channel(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

WebPainter::WebPainter(float canvasWidth, float canvasHeight, DeviceLog& log)
    : canvasWidth(canvasWidth), canvasHeight(canvasHeight), log(log) {
    web_painter_init();
    fitCanvas();
}

void WebPainter::fitCanvas() {
    int pixels[2] = {1, 1};
    float css[2] = {1, 1};
    web_fit(pixels, css);
    if (pixels[0] != pixelWidth || pixels[1] != pixelHeight) clipped = false;  // a resize drops the clip
    pixelWidth = pixels[0], pixelHeight = pixels[1];
    cssWidth = css[0], cssHeight = css[1];
}

Vec2 WebPainter::cssToPixel(Vec2 css) const {
    return {css.x * static_cast<float>(pixelWidth) / cssWidth,
            css.y * static_cast<float>(pixelHeight) / cssHeight};
}

Vec2 WebPainter::pixelToCss(Vec2 pixel) const {
    return {pixel.x * cssWidth / static_cast<float>(pixelWidth),
            pixel.y * cssHeight / static_cast<float>(pixelHeight)};
}

void WebPainter::beginProbe() {
    probing = true;
    probed.clear();
    probedText = false;
}

bool WebPainter::endProbe() {
    probing = false;
    for (const int i : probed) probedMarks[static_cast<std::size_t>(i)] = 0;
    if (probedText && !fontIn) fontIn = web_font_ready() != 0;
    const bool pictures = probed.empty() || web_pictures_want(probed.data(), static_cast<int>(probed.size())) != 0;
    return pictures && (fontIn || !probedText);
}

void WebPainter::showWaiting(bool waiting) {
    if (waiting == waitingShown) return;
    waitingShown = waiting;
    web_show_waiting(waiting ? 1 : 0);
}

Letterbox WebPainter::letterbox() const {
    return Letterbox::fit(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight), canvasWidth,
                          canvasHeight);
}

void WebPainter::clear() {
    if (probing) return;
    if (clipped) web_unclip();
    clipped = false;
    web_clear();
}

void WebPainter::clip(const PixelRect& area) {
    if (probing) return;
    // Most objects share the canvas's clip: skip the context's save and restore for them.
    if (clipped && area.x == clipArea.x && area.y == clipArea.y && area.w == clipArea.w &&
        area.h == clipArea.h)
        return;
    if (clipped) web_unclip();
    web_clip(area.x, area.y, area.w, area.h);
    clipped = true;
    clipArea = area;
}

int WebPainter::sprite(std::string_view id) {
    if (const auto it = sprites.find(id); it != sprites.end()) return it->second;
    const std::string key(id);
    const int index = web_sprite(key.c_str());
    // Once per sprite: a missing picture would otherwise flood the log every frame.
    if (index < 0) log.write("missing picture \"" + key + "\" (not among the page's pictures)");
    sprites.emplace(key, index);
    return index;
}

void WebPainter::quad(const Affine& m, float left, float top, float right, float bottom, std::string_view id,
                      Color color) {
    const int alpha = channel(color.a);
    if (alpha == 0) return;
    int picture = -1, r = channel(color.r), g = channel(color.g), b = channel(color.b);
    if (!id.empty()) {
        picture = sprite(id);
        if (picture < 0) r = 255, g = 0, b = 255;
    }
    if (probing) {
        if (picture >= 0) {
            const auto at = static_cast<std::size_t>(picture);
            if (at >= probedMarks.size()) probedMarks.resize(at + 1, 0);
            if (!probedMarks[at]) probedMarks[at] = 1, probed.push_back(picture);
        }
        return;
    }
    // m maps local y up to pixels y down; the picture's rows run down, so local y is flipped once
    // more and its top row lands at `top`.
    web_quad(picture, m.a, m.b, -m.c, -m.d, m.tx, m.ty, left, -top, right - left, top - bottom, r, g, b,
             static_cast<float>(alpha) / 255.f);
}

const WebPainter::Block* WebPainter::block(const Text& text, float boxWidth, float scale) {
    int pixelSize = static_cast<int>(std::lround(text.fontSize * scale));
    if (text.text.empty() || pixelSize < 1) return nullptr;
    const int widthPx = static_cast<int>(std::lround(boxWidth * scale));
    const std::string key = text.text + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                            std::to_string(widthPx) + (text.shrinkToFit ? "|fit" : "");
    if (const auto it = blocks.find(key); it != blocks.end()) return &it->second;
    if (text.shrinkToFit) {
        pixelSize =
            fitPixelSize(text.text, pixelSize, static_cast<float>(widthPx), [](std::string_view s, int size) {
                return s.empty() ? 0.f : static_cast<float>(web_measure(std::string(s).c_str(), size));
            });
    }
    if (blocks.size() >= kMaxBlocks) {
        blocks.clear();
        web_forget_lines();
    }

    auto measure = [pixelSize](std::string_view s) -> float {
        if (s.empty()) return 0;
        const std::string line(s);
        return static_cast<float>(web_measure(line.c_str(), pixelSize));
    };
    Block b;
    b.pixelSize = pixelSize;
    float metrics[2] = {0, 0};
    web_font_metrics(pixelSize, metrics);
    b.ascent = metrics[0];
    b.lineSkip = metrics[0] + metrics[1];
    for (const std::string& line : breakLines(text.text, static_cast<float>(widthPx), measure)) {
        b.lines.push_back(line.empty() ? -1 : web_keep_line(line.c_str()));
        b.widths.push_back(measure(line));
        b.width = std::max(b.width, b.widths.back());
    }
    b.height = b.lineSkip * static_cast<float>(b.lines.size());
    return &blocks.emplace(key, std::move(b)).first->second;
}

void WebPainter::text(const Affine& m, Vec2 size, const Text& text, float scale) {
    const int alpha = channel(text.color.a);
    if (alpha == 0 || scale <= 0 || text.text.empty()) return;
    if (probing) {
        probedText = true;
        return;
    }
    const Block* b = block(text, size.x, scale);
    if (!b || b->width <= 0) return;
    // Laid out in output pixels from the box centre, y down: the block is centred vertically and
    // placed in the box as its alignment says, each line aligned within the block.
    const float w = b->width / scale;
    const float left = text.align == TextAlign::Left    ? -size.x / 2
                       : text.align == TextAlign::Right ? size.x / 2 - w
                                                        : -w / 2;
    const double k = 1.0 / scale;
    const float r = static_cast<float>(alpha) / 255.f;
    for (std::size_t i = 0; i < b->lines.size(); ++i) {
        if (b->lines[i] < 0) continue;
        const float slack = b->width - b->widths[i];
        const float x = left * scale + (text.align == TextAlign::Left    ? 0
                                        : text.align == TextAlign::Right ? slack
                                                                         : slack / 2);
        const float y = -b->height / 2 + static_cast<float>(i) * b->lineSkip + b->ascent;
        web_text(b->lines[i], m.a * k, m.b * k, -m.c * k, -m.d * k, m.tx, m.ty, x, y, channel(text.color.r),
                 channel(text.color.g), channel(text.color.b), r, b->pixelSize);
    }
}

}  // namespace platform::web
#endif
