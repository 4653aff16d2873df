#pragma once
#include <string>

namespace platform::web {

// The scene loader gives an object without a size the size of its picture, read from the PNG's
// header. The page's pictures arrive decoded, so each gets a stand-in file under artDir holding only
// a PNG header with the picture's pixel size ("<artDir>/<sprite>.png"). Returns how many were written.
int writePictureHeaders(const std::string& artDir);

}  // namespace platform::web
