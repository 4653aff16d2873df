// The scene checker: which files are scenes, and that every fault of every scene is reported.
#include <algorithm>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/script/GameChecks.h"
#include "app/script/SceneCheck.h"

namespace scripttest {
namespace {

// The 24-byte start of a PNG of 2 x 2 pixels: enough for the loader, which reads only the header.
std::string pngHeader() {
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    2,    0, 0, 0, 2,
                                   8,    2,   0,   0,   0,    0,    0,    0,    0, 0, 0};
    // The length is passed because the array holds zero bytes; built from the pointer alone, the
    // string would end at the first of them.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// True when one single error holds both texts; a file named in one error and a fault told in
// another do not count as a match. An empty what is found in every string, so the question becomes
// whether any error names the file at all.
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
    // No "scene" key here, and a picture that does not exist: were this file taken for a scene,
    // the missing picture would bring up an error with its name.
    dir.write("scenes/Part.json", R"({"objects": [{"name": "Lone", "image": {"sprite": "views/none"}}]})");
    // Three unrelated faults in one scene, so the test also shows that the first one does not hide
    // the others.
    dir.write("scenes/Bad.json", R"({"scene": "Bad", "objects": [
        {"name": "Wall", "image": {"sprite": "views/wall"}},
        {"name": "Ghost", "behaviours": [{"class": "NoSuchClass"}]},
        {"name": "Knob", "button": {"onClick": ["ScriptProbe.Nothing"]}}]})");
    // The text stops after the key. The file still has to be listed as a scene, or its fault would
    // go unnoticed.
    dir.write("scenes/Broken.json", "{\"scene\": ");
    dir.write("scenes/notes.txt", "not a scene");

    // The paths come back in alphabetical order. parts/Door.json, Part.json and notes.txt are left
    // out, while Broken.json stays in although it cannot be parsed.
    EXPECT_EQ(
        app::script::sceneFiles(scenes),
        (std::vector<std::string>{scenes + "/Bad.json", scenes + "/Broken.json", scenes + "/Good.json"}));

    ClassRegistry registry;
    app::registerAllClasses(registry);
    // Registered on top of the game's classes because the Knob of Bad.json names it.
    registry.add<ScriptProbe>();
    std::vector<std::string> checked;
    // Records which scenes reach an extra check. The error is added only when the scene has
    // objects, so finding it later also proves that the scene arrived with its contents.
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
    // Good.json does turn up in the errors, through the extra check, so only the missing picture
    // can be ruled out here.
    EXPECT_FALSE(mentions(errors, "Good.json", "missing picture")) << "the picture of Good is there";
    EXPECT_FALSE(mentions(errors, "Part.json", "")) << "an included file is not a scene of its own";
    EXPECT_EQ(checked, std::vector<std::string>{"Good"});  // extra checks run on the scenes that load
    EXPECT_TRUE(mentions(errors, "Good.json", "extra check ran"));

    // The folder is never created. A check that found nothing to check must answer with an error,
    // since an empty list would read as a pass.
    EXPECT_EQ(app::script::checkScenes(registry, dir.path + "/empty", assets),
              std::vector<std::string>{dir.path + "/empty: no scene files to check"});
}

// The game's own checks on a small game scene: one view of the table with its picture and four tap
// spots, a second view without a picture, and the two fades.
TEST(ScriptSceneCheck, TheGameChecksFindViewsWithoutPicturesSpotsOutsideTheirViewAndFadesWithoutTime) {
    TempFolder dir;
    dir.write("assets/art/views/room.png", pngHeader());
    // Positions are centres: Edge at x 180 and 60 wide spans [150, 210], past the 200 where the
    // 400 wide picture ends. Below at y -400 spans [-430, -370], under the picture altogether.
    // Inside reaches y 270, beyond the picture's 250, and is still expected to pass. OnTheBoard
    // sits 600 up, but ScriptProbe refers to its parent Board. V_HASI has an image with a colour
    // and no sprite, which does not count as a picture.
    dir.write("scenes/Game.json", R"({"scene": "Game", "objects": [
      {"name": "Window", "clip": [0, 22, 400, 500], "children": [{"name": "World", "children": [
        {"name": "V_TUKUE", "position": [8400, 0], "children": [
          {"name": "Pic", "size": [400, 500], "image": {"sprite": "views/room"}},
          {"name": "Inside", "position": [-150, 220], "size": [100, 100], "button": {}},
          {"name": "Group", "position": [100, 0], "scale": [2, 2], "children": [
            {"name": "Scaled", "position": [20, 0], "size": [40, 40], "button": {}}]},
          {"name": "Edge", "position": [180, 0], "size": [60, 60], "button": {}},
          {"name": "Below", "position": [0, -400], "size": [60, 60], "button": {}},
          {"name": "Board", "position": [0, 600], "children": [
            {"name": "OnTheBoard", "size": [50, 50], "button": {}}]}]},
        {"name": "V_HASI", "position": [8400, -600], "children": [
          {"name": "Plain", "size": [400, 500], "image": {"color": "#808080ff"}}]}]}]},
      {"name": "Controllers", "behaviours": [{"class": "MoveManager"},
        {"class": "ScriptProbe", "fields": {"target": "Board"}}]},
      {"name": "In", "image": {}, "behaviours": [{"class": "fadein", "fields": {"fadetime": -1}}]},
      {"name": "Out", "image": {}, "behaviours": [{"class": "fadeout", "fields": {"fadetime": 0.5}}]}]})");
    ClassRegistry registry;
    app::registerAllClasses(registry);
    registry.add<ScriptProbe>();
    const std::vector<std::string> errors = app::script::checkScenes(
        registry, dir.path + "/scenes", dir.path + "/assets", app::script::gameSceneChecks());
    // The rows with false guard against false alarms. They use short fragments such as "/Inside:",
    // so that an error of whatever kind about that object fails the test.
    const struct {
        const char* what;
        bool reported;
    } expectations[] = {
        {"V_HASI: view HASI of the view table has no picture", true},
        {"view WALL_FRONT of the view table has no object V_WALL_FRONT", true},
        {"V_TUKUE: view TUKUE", false},
        {"V_TUKUE/Edge: tap spot [150, 210] x [-30, 30] lies outside its view TUKUE", true},
        {"V_TUKUE/Below: tap spot [-30, 30] x [-430, -370] lies outside", true},
        {"/Inside:", false},
        {"/Scaled:", false},      // 100 + 2 * 20 = 140, 80 wide: [100, 180]
        {"/OnTheBoard:", false},  // the board is moved by the code that refers to it
        {"In: fadein.fadetime is -1, it must be more than 0", true},
        {"Out:", false},
    };
    // EXPECT rather than ASSERT, so one wrong row does not keep the later ones from being tried.
    for (const auto& e : expectations)
        EXPECT_EQ(mentions(errors, "Game.json", e.what), e.reported) << e.what << " in:\n"
                                                                     << testing::PrintToString(errors);
}

}  // namespace
}  // namespace scripttest
