// The scene checker: which files are scenes, and that every fault of every scene is reported.
#include <algorithm>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/script/SceneCheck.h"

namespace scripttest {
namespace {

// The 24-byte start of a PNG of 2 x 2 pixels: enough for the loader, which reads only the header.
std::string pngHeader() {
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    2,    0, 0, 0, 2,
                                   8,    2,   0,   0,   0,    0,    0,    0,    0, 0, 0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

bool mentions(const std::vector<std::string>& errors, const std::string& file, const std::string& what) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
        return e.find(file) != std::string::npos && e.find(what) != std::string::npos;
    });
}

TEST(ScriptSceneCheck, LoadsEverySceneFileWithPicturesRequiredAndReportsEveryFault) {
    TempFolder dir;
    const std::string scenes = dir.path + "/scenes", assets = dir.path + "/assets";
    dir.write("assets/art/views/room.png", pngHeader());
    dir.write("scenes/Good.json", R"({"scene": "Good", "objects": [
        {"name": "Room", "image": {"sprite": "views/room"}}, {"include": "parts/Door.json"}]})");
    dir.write("scenes/parts/Door.json", R"({"name": "Door", "image": {"sprite": "views/room"}})");
    dir.write("scenes/Part.json", R"({"objects": [{"name": "Lone", "image": {"sprite": "views/none"}}]})");
    dir.write("scenes/Bad.json", R"({"scene": "Bad", "objects": [
        {"name": "Wall", "image": {"sprite": "views/wall"}},
        {"name": "Ghost", "behaviours": [{"class": "NoSuchClass"}]},
        {"name": "Knob", "button": {"onClick": ["ScriptProbe.Nothing"]}}]})");
    dir.write("scenes/Broken.json", "{\"scene\": ");
    dir.write("scenes/notes.txt", "not a scene");

    EXPECT_EQ(
        app::script::sceneFiles(scenes),
        (std::vector<std::string>{scenes + "/Bad.json", scenes + "/Broken.json", scenes + "/Good.json"}));

    ClassRegistry registry;
    app::registerAllClasses(registry);
    registry.add<ScriptProbe>();
    std::vector<std::string> checked;
    const app::script::SceneCheck extra = [&](const std::string& file, const Scene& scene,
                                              std::vector<std::string>& errors) {
        checked.push_back(scene.name);
        if (!scene.objects.empty()) errors.push_back(file + ": extra check ran");
    };
    const std::vector<std::string> errors = app::script::checkScenes(registry, scenes, assets, {extra});
    EXPECT_TRUE(mentions(errors, "Bad.json", "missing picture \"views/wall\"")) << errors.size();
    EXPECT_TRUE(mentions(errors, "Bad.json", "unknown class \"NoSuchClass\""));
    EXPECT_TRUE(mentions(errors, "Bad.json", "ScriptProbe.Nothing"));
    EXPECT_TRUE(mentions(errors, "Broken.json", "malformed JSON"));
    EXPECT_FALSE(mentions(errors, "Good.json", "missing picture")) << "the picture of Good is there";
    EXPECT_FALSE(mentions(errors, "Part.json", "")) << "an included file is not a scene of its own";
    EXPECT_EQ(checked, std::vector<std::string>{"Good"});  // extra checks run on the scenes that load
    EXPECT_TRUE(mentions(errors, "Good.json", "extra check ran"));

    EXPECT_EQ(app::script::checkScenes(registry, dir.path + "/empty", assets),
              std::vector<std::string>{dir.path + "/empty: no scene files to check"});
}

}  // namespace
}  // namespace scripttest
