#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Runtime.h"

namespace platform {

// Reads scenes from JSON files (format: docs/scene-format.md). Every fault is reported as
// "file: object path: what" and the scene is refused: unknown classes, fields, handlers and object
// references, values of the wrong kind, malformed JSON, includes that cannot be read, and (when
// pictures are required) sprites without a picture file.
class SceneLoader {
public:
    SceneLoader(const ClassRegistry& registry, std::string scenesDir, std::string assetDir);

    std::unique_ptr<Scene> load(std::string_view sceneName, std::vector<std::string>& errors) const;
    std::unique_ptr<Scene> loadFile(const std::string& path, std::vector<std::string>& errors) const;
    std::unique_ptr<Scene> loadText(const std::string& json, const std::string& label,
                                    std::vector<std::string>& errors) const;
    SceneSource source() const;

    // Sprites must have a picture file under <assetDir>/art (the game); fixtures may go without.
    bool requirePictures = false;
    // Further folders searched, in order, for a scene that is not in the scenes folder.
    std::vector<std::string> extraSceneDirs;

    std::string picturePath(std::string_view sprite) const;  // "<assetDir>/art/<sprite>.png"
    std::string clipPath(std::string_view clip) const;       // "<assetDir>/sound/<clip>.wav"
    const std::string& scenesDirectory() const { return scenesDir; }

private:
    struct Build;
    const ClassRegistry& registry;
    std::string scenesDir, assetDir;
};

// Reads the pixel size of a PNG file from its header; false when it is not a readable PNG (a FIFO or
// a directory in its place included), with the reason in *why when given.
bool pngSize(const std::string& path, int& width, int& height, std::string* why = nullptr);

}  // namespace platform
