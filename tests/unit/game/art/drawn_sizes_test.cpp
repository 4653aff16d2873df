// Pictures drawn larger than their logical size are rendered at the size they are drawn, and the
// objects that show them give their size, so the larger picture does not make them larger.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Compares each listed picture with its PNG file and with the scenes that show it. The list is
// read first; then the width in the PNG's header must be twice the listed width, and a walk
// through the scene files' object trees must find the picture at least once, each time on an
// object with its own size.
struct Drawn {
    std::string sprite;
    int width;
};

// A line counts only if it holds a sprite name without spaces and then a whole number; other lines
// are dropped, and a file that cannot be opened gives an empty list.
std::vector<Drawn> drawnSizes() {
    std::ifstream in(fs::path(ESCAPE_CONTENT_DIR) / "art" / "drawn-sizes.txt");
    std::vector<Drawn> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Drawn d;
        if (words >> d.sprite >> d.width) out.push_back(d);
    }
    return out;
}

// The width a PNG file's header gives.
int pngWidth(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in) return -1;
    // The width is stored high byte first, after the 8-byte signature and the first chunk's length
    // and type: bytes 0, 0, 3, 32 give 3 * 256 + 32 = 800.
    return (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
}

void forEachObject(const json& node, const std::function<void(const json&)>& visit) {
    if (node.is_array()) {
        for (const json& n : node) forEachObject(n, visit);
    } else if (node.is_object()) {
        if (node.contains("name")) visit(node);
        for (const char* key : {"objects", "children"})
            if (node.contains(key)) forEachObject(node.at(key), visit);
    }
}

TEST(DrawnSizes, LargePicturesAreRenderedAtTheirDrawnWidthAndShownAtAGivenSize) {
    const std::vector<Drawn> drawn = drawnSizes();
    ASSERT_FALSE(drawn.empty());
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.sprite);
        EXPECT_EQ(pngWidth(fs::path(ESCAPE_ASSET_DIR) / "art" / (d.sprite + ".png")), 2 * d.width);
        int shown = 0;
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ESCAPE_CONTENT_DIR) / "scenes")) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // Without exceptions, text that does not parse gives a discarded value, which is
            // neither array nor object, so the walk visits nothing.
            const json doc = json::parse(in, nullptr, false);
            forEachObject(doc, [&](const json& o) {
                if (!o.contains("image") || o["image"].value("sprite", "") != d.sprite) return;
                ++shown;
                EXPECT_TRUE(o.contains("size"))
                    << entry.path() << ": " << o["name"] << " takes its size from the picture";
            });
        }
        EXPECT_GT(shown, 0) << "listed but never shown";
    }
}

}  // namespace
