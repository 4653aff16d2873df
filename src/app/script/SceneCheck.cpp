/*
 * Picks the scene files out of a folder and loads them one by one, gathering faults instead of
 * stopping at the first. The loader and the extra checks append to the same list, so a file's
 * faults stay together. Extra checks see only scenes that loaded.
 */
#include "app/script/SceneCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/SceneLoader.h"

namespace app::script {

namespace fs = std::filesystem;

std::vector<std::string> sceneFiles(const std::string& scenesDir) {
    std::vector<std::string> files;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields no entries, which checkScenes then
    // reports as a fault.
    for (const fs::directory_entry& e : fs::directory_iterator(scenesDir, ec)) {
        if (!e.is_regular_file(ec) || e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        // Parsing without exceptions gives a discarded value for bad JSON.
        if (j.is_discarded() || (j.is_object() && j.contains("scene"))) files.push_back(e.path().string());
    }
    // Directory order is unspecified; sorting keeps the reports in a stable order.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> checkScenes(const platform::ClassRegistry& registry, const std::string& scenesDir,
                                     const std::string& assetDir,
                                     const std::vector<SceneCheck>& extraChecks) {
    std::vector<std::string> errors;
    const std::vector<std::string> files = sceneFiles(scenesDir);
    if (files.empty()) {
        errors.push_back(scenesDir + ": no scene files to check");
        return errors;
    }
    platform::SceneLoader loader(registry, scenesDir, assetDir);
    loader.requirePictures = true;
    for (const std::string& file : files) {
        const std::unique_ptr<platform::Scene> scene = loader.loadFile(file, errors);
        if (!scene) continue;
        for (const SceneCheck& check : extraChecks) check(file, *scene, errors);
    }
    return errors;
}

}  // namespace app::script
