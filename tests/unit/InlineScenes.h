#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneLoader.h"

namespace testsupport {

// A scene source over scenes kept as JSON text by name, for fixtures that write their scenes inline.
// Both the map and the loader must outlive the runtime that uses the source.
inline platform::SceneSource inlineScenes(const std::map<std::string, std::string>& scenes,
                                          platform::SceneLoader& loader) {
    return [&scenes, &loader](std::string_view name, platform::Runtime&,
                              std::vector<std::string>& errors) -> std::unique_ptr<platform::Scene> {
        const auto it = scenes.find(std::string(name));
        if (it == scenes.end()) {
            errors.push_back("no scene " + std::string(name));
            return nullptr;
        }
        return loader.loadText(it->second, std::string(name) + ".json", errors);
    };
}

}  // namespace testsupport
