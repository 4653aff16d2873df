// Built only by the browser build; the native build's source glob reaches this folder too.
#ifdef __EMSCRIPTEN__
#include "platform/web/PictureSizes.h"

#include <emscripten/emscripten.h>

namespace platform::web {

namespace {

// JavaScript, kept as written: the formatter would split its operators (!== and ===).
// clang-format off
EM_JS(int, web_write_picture_headers, (const char* dir), {
    var sizes = typeof EscapeAssets !== "undefined" && EscapeAssets.sizes;
    if (!sizes) return 0;
    var root = UTF8ToString(dir);
    var count = 0;
    sizes.forEach(function(size, id) {
        // Signature, then the IHDR chunk's length, type, width and height (big-endian).
        var h = new Uint8Array([
            0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13,
            0x49, 0x48, 0x44, 0x52, 0,    0,    0,    0,    0, 0, 0, 0
        ]);
        var view = new DataView(h.buffer);
        view.setUint32(16, size[0]);
        view.setUint32(20, size[1]);
        var path = root + "/" + id + ".png";
        FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
        FS.writeFile(path, h);
        ++count;
    });
    // clang-format on
    return count;
});

}  // namespace

int writePictureHeaders(const std::string& artDir) {
    return web_write_picture_headers(artDir.c_str());
}

}  // namespace platform::web
#endif
