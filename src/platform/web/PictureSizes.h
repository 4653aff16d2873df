#pragma once
#include <string>

namespace platform::web {

// The scene loader gives an object without a size the size of its picture, read from the PNG's
// header. The page's pictures arrive later, as WebP, so each picture the page lists
// (EscapeAssets.sizes) gets a stand-in file under artDir holding only a PNG header with its pixel
// size ("<artDir>/<sprite>.png"). Returns how many were written.
int writePictureHeaders(const std::string& artDir);

}  // namespace platform::web
