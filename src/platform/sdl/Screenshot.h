#pragma once
#include <string>

#include "platform/Ads.h"
#include "platform/Runtime.h"

namespace platform::sdl {

struct RenderSettings {
    float canvasWidth = 400;  // logical canvas, origin at the centre, y up
    float canvasHeight = 760;
    std::string assetDir;  // pictures under <assetDir>/art/<sprite>.png
    std::string fontFile;  // TrueType/OpenType font with Japanese glyphs
    int pixelScale = 2;    // output pixels per logical unit
    // Threads that decode pictures ahead of their first draw; 0: each is decoded on the drawing thread
    // when it is first drawn (what a screenshot wants: one thread, no timing).
    int decodeThreads = 0;
};

// Draws the current frame of the runtime (and the house ad network's banner and full-screen ad, if
// given) with SDL's software renderer into a PNG file. No window or video driver is needed.
// Returns false (with a message in error) when the file cannot be written; missing pictures are
// drawn as magenta rectangles so that they stand out.
bool renderToPng(const Runtime& runtime, const HouseAdNetwork* ads, const std::string& path,
                 const RenderSettings& settings, std::string& error);

}  // namespace platform::sdl
