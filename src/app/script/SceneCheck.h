#pragma once
// The scene checker (`escape-script --check`, and callable from tests): every scene file of the
// content loads with every picture present, and whatever further checks the caller adds hold.
#include <functional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Runtime.h"

namespace app::script {

// One more check over a scene that loaded; it appends "file: what" lines to errors.
using SceneCheck = std::function<void(const std::string& file, const platform::Scene& scene,
                                      std::vector<std::string>& errors)>;

// The scene files of a folder: its *.json files (not those below it) that are {"scene": ..., ...};
// files included by a scene are not scenes. A file that is not valid JSON counts, so its fault shows.
std::vector<std::string> sceneFiles(const std::string& scenesDir);

// Loads every scene file of scenesDir with pictures required (under assetDir) and runs the extra
// checks on each scene that loads. Returns every fault, one line each; a folder without scenes is one.
std::vector<std::string> checkScenes(const platform::ClassRegistry& registry, const std::string& scenesDir,
                                     const std::string& assetDir,
                                     const std::vector<SceneCheck>& extraChecks = {});

}  // namespace app::script
