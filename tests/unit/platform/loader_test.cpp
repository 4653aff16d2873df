// The scene loader refuses bad scenes with a message that names the file, the object and the fault.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RuntimeFixture.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

// Gives the scene loader JSON and checks the objects it builds or the errors it collects. Most
// tests pass text held in memory through a World, whose loadErrors returns the messages; the
// picture and file-type tests call a SceneLoader directly on a temporary Folder, because they need
// real files. Fault tables look for a fragment of a message, so the wording around it may change
// freely. The last test goes through the runtime, to see what a refused load leaves behind.
TEST(SceneLoader, SetsFieldsReferencesAndBindings) {
    World w;
    w.load(R"({"scene": "Test", "objects": [
      {"name": "Room", "children": [
        {"name": "Lamp", "image": {"sprite": "art/lamp", "color": [1, 0.5, 0, 1]}},
        {"name": "Other", "behaviours": [{"class": "Probe"}]}]},
      {"name": "Logic", "behaviours": [{"class": "Probe", "fields": {
        "value": 7, "speed": 2.5, "word": "和室", "numbers": [1, 2, 3], "target": "Room/Lamp",
        "targets": ["Lamp", null, "Room"], "picture": "Lamp", "frames": ["a", "b"], "sound": "se/ki",
        "other": "Other"}}]},
      {"name": "Button", "size": [10, 10], "button": {"onClick": [{"call": "Probe.Count", "arg": 3, "target": "Logic"}]}}
    ]})");
    Probe& p = w.probe("Logic");
    EXPECT_EQ(p.value, 7);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.word, "和室");
    EXPECT_EQ(p.numbers, (std::vector<std::int32_t>{1, 2, 3}));
    // A reference may be a path, as "Room/Lamp" is here, or a bare name, as in `targets`.
    EXPECT_EQ(p.target, &w.object("Lamp"));
    ASSERT_EQ(p.targets.size(), 3u);
    // A null entry keeps its place in the list, so "Room" is still at index 2.
    EXPECT_EQ(p.targets[1], nullptr);
    EXPECT_EQ(p.targets[2], &w.object("Room"));
    EXPECT_EQ(p.frames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.other, &w.probe("Other"));
    w.frame();
    // The tap waits for the next frame, where it hits Button and calls Count with 3 on Logic: 7 +
    // 3 = 10. The binding names its target because Other carries a Probe too.
    w.runtime->tap({0, 0});
    w.frame();
    EXPECT_EQ(p.value, 10);
}

TEST(SceneLoader, ReportsEveryFaultWithFileAndObjectPath) {
    struct Case {
        const char* what;
        const char* json;
        const char* message;  // must appear in one of the errors
    };
    // The misspelt names "vlaue" and "postion" are the faults under test and must stay. The
    // numbers are chosen by where they stop fitting: 1e400 is too big even for a double and fails
    // as JSON, while 1e300 is a valid double and is refused only by the float field. Cut to 32
    // bits, 18446744073709551615 would become -1 and 4294967296 would become 0, so these cases
    // show that such values are refused and not wrapped.
    const Case cases[] = {
        {"malformed JSON", R"({"scene": "T", "objects": [)", "bad.json: malformed JSON"},
        {"not a scene", R"([1, 2])", "a scene file is"},
        {"unknown class", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Nope"}]}]})",
         "bad.json: A: unknown class \"Nope\""},
        {"unknown field", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"vlaue": 1}}]}]})",
         "bad.json: A: Probe: unknown field \"vlaue\""},
        {"wrong kind", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"value": "x"}}]}]})",
         "Probe.value: expected int"},
        {"list of the wrong length", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"numbers": [1]}}]}]})",
         "Probe.numbers: list of 1 entries, expected 3"},
        {"unknown object", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"target": "Ghost"}}]}]})",
         "no object named \"Ghost\""},
        {"ambiguous name", R"({"scene": "T", "objects": [{"name": "B"}, {"name": "X", "children": [{"name": "B"}]},
           {"name": "A", "behaviours": [{"class": "Probe", "fields": {"target": "B"}}]}]})",
         "names 2 objects"},
        {"image field without an image", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"picture": "A"}}]}]})",
         "has no image"},
        {"unknown handler", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe"}], "button": {"onClick": ["Probe.Nope"]}}]})",
         "bad.json: A: unknown handler \"Probe.Nope\""},
        {"handler without its class in the scene", R"({"scene": "T", "objects": [{"name": "A", "button": {"onClick": ["Probe.Mark"]}}]})",
         "no Probe in the scene"},
        {"handler missing its argument", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe"}], "button": {"onClick": ["Probe.Count"]}}]})",
         "needs an integer \"arg\""},
        {"unknown property", R"({"scene": "T", "objects": [{"name": "A", "postion": [1, 2]}]})",
         "bad.json: A: unknown property \"postion\""},
        {"nested path in messages", R"({"scene": "T", "objects": [{"name": "A", "children": [{"name": "B", "size": [-1, 2]}]}]})",
         "bad.json: A/B: \"size\""},
        {"keep on a child", R"({"scene": "T", "objects": [{"name": "A", "children": [{"name": "B", "keep": true}]}]})",
         "only a root object"},
        {"a number beyond any range", R"({"scene": "T", "objects": [{"name": "A", "position": [1e400, 0]}]})",
         "malformed JSON"},
        {"an int beyond 32 bits", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"value": 18446744073709551615}}]}]})",
         "Probe.value: expected int"},
        {"a list int beyond 32 bits", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"numbers": [1, 4294967296, 3]}}]}]})",
         "Probe.numbers: expected int list"},
        {"a float beyond float range", R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"speed": 1e300}}]}]})",
         "Probe.speed: expected float"},
    };
    for (const Case& c : cases) {
        World w;
        const auto errors = w.loadErrors(c.json);
        bool found = false;
        // One scene may give several errors, and a match in an earlier one is kept.
        for (const auto& e : errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what << "; got:\n" << World::join(errors);
    }
}

// Objects nested `levels` deep, one inside the other: L0 is a root, L1 its child, and so on.
std::string objectsNested(int levels) {
    // L0 is left open here; each further level opens a list and an object, and the second loop
    // closes them in pairs. Two levels give {"name": "L0", "children": [{"name": "L1"}]} inside
    // the scene.
    std::string objects = R"({"name": "L0")";
    for (int i = 1; i < levels; ++i) objects += R"(, "children": [{"name": "L)" + std::to_string(i) + "\"";
    for (int i = 1; i < levels; ++i) objects += "}]";
    return R"({"scene": "T", "objects": [)" + objects + "}]}";
}

// A field whose value is `brackets` lists one inside the other, in a file that nests them
// `brackets` + 6 deep in all (the scene, its objects, the object, its behaviours, the behaviour,
// its fields).
std::string fieldNested(int brackets) {
    return R"({"scene": "T", "objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"numbers": )" +
           std::string(brackets, '[') + std::string(brackets, ']') + "}}]}]}";
}

TEST(SceneLoader, RefusesNestingBeyondItsLimitsBeforeWalkingIt) {
    struct Case {
        const char* what;
        std::string json;
        const char* message;  // must be the first error; "" when the scene loads
    };
    // Two limits meet here. Objects n deep nest brackets 2n + 1 deep, so 65 levels make 131, under
    // the bracket limit, and only the object limit can refuse them; 200 levels make 401 and pass
    // both limits, so that case accepts either message. A field of 154 lists gives 154 + 6 = 160
    // brackets, which is still allowed, and so it gets as far as the check of the field's kind;
    // 155 does not. In the string case the escaped quote must not end the string, or the two
    // braces after it would be counted.
    const Case cases[] = {
        {"objects 64 deep", objectsNested(64), ""},
        {"objects 65 deep", objectsNested(65), "objects nested more than 64 deep"},
        {"objects 200 deep", objectsNested(200), "nested more than"},
        {"a file nesting brackets 160 deep", fieldNested(154), "Probe.numbers: expected int list"},
        {"a file nesting brackets 161 deep", fieldNested(155),
         "bad.json: line 1: brackets nested more than 160 deep"},
        {"a field 90,000 deep", fieldNested(90000), "brackets nested more than 160 deep"},
        {"brackets inside a string do not count",
         R"({"scene": "T", "objects": [{"name": "A", "comment": ")" + std::string(500, '[') + R"(\"{{"}]})",
         ""},
        {"the line of the first bracket too many",
         "{\"scene\": \"T\",\n\"objects\": [\n" + std::string(200, '[') + "]}",
         "bad.json: line 3: brackets nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        const auto errors = w.loadErrors(c.json);
        if (!*c.message) {
            EXPECT_EQ(World::join(errors), "");
            continue;
        }
        // Stops before errors[0] is read from an empty list. Only the first error is compared, so
        // the nesting fault has to be reported ahead of anything else.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
    // At the limit the deepest object is there; one more level is refused at the object too deep.
    World w;
    const auto errors = w.loadErrors(objectsNested(65));
    // Exactly one error: the levels above the refused object add none of their own. With 65 levels
    // the deepest object is L64, so the reported path ends in L63.
    ASSERT_EQ(errors.size(), 1u) << World::join(errors);
    EXPECT_NE(errors[0].find("objects nested more than 64 deep"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("/L63: "), std::string::npos)
        << "the parent of the object too deep: " << errors[0];
}

// The PNG header of a picture of width x height pixels: all the loader reads of it.
std::string pngOf(int width, int height) {
    // The lengths are given because the second literal starts with zero bytes: built from the bare
    // pointer, the string would end at the first of them and be empty.
    std::string h = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores these numbers with the highest byte first, so 240 is written as 00 00 00 f0.
    for (int v : {width, height})
        for (int shift : {24, 16, 8, 0}) h += static_cast<char>((v >> shift) & 0xff);
    return h + std::string("\x08\x06\0\0\0", 5);
}

// A folder of pictures and scene files, removed at the end.
struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "loader_test.XXXXXX").string();
        // mkdtemp replaces the X's in the string it is given, so it needs the writable buffer, and
        // `pattern` then holds the name of the new folder.
        if (::mkdtemp(pattern.data())) path = pattern;
        fs::create_directories(path + "/art");
    }
    ~Folder() { fs::remove_all(path); }
    // `name` is relative to the folder, and a subfolder in it must already exist; the constructor
    // makes only art. Binary mode keeps the picture bytes unchanged, and the file is closed when
    // the statement ends.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    }
    std::string path;
};

// An object without a size takes half its picture's pixel size (pictures are drawn at twice the
// canvas units: the title's buttons rely on it); a size given wins.
TEST(SceneLoader, AnObjectWithoutASizeTakesHalfItsPicturesPixelSize) {
    Folder dir;
    dir.write("art/button.png", pngOf(240, 96));
    dir.write("art/odd.png", pngOf(75, 33));
    ClassRegistry registry;
    // Both directories are the same folder: scene files lie at its top, and the sprite "button" is
    // found as art/button.png. The registry can stay empty because the scene uses no behaviours.
    SceneLoader loader(registry, dir.path, dir.path);
    loader.requirePictures = true;
    std::vector<std::string> errors;
    const auto scene = loader.loadText(R"({"scene": "T", "objects": [
      {"name": "ByPicture", "image": {"sprite": "button"}},
      {"name": "Odd", "image": {"sprite": "odd"}},
      {"name": "Sized", "size": [30, 40], "image": {"sprite": "button"}},
      {"name": "Plain", "image": {"color": "#ffffffff"}}]})",
                                       "pics.json", errors);
    ASSERT_NE(scene, nullptr) << World::join(errors);
    // 240 x 96 pixels become 120 x 48. The odd 75 x 33 become 37.5 x 16.5, so halves are kept and
    // not rounded. Plain has only a colour, no picture to measure, and stays at 0 x 0.
    const std::pair<const char*, Vec2> cases[] = {
        {"ByPicture", {120, 48}}, {"Odd", {37.5f, 16.5f}}, {"Sized", {30, 40}}, {"Plain", {0, 0}}};
    for (const auto& [name, size] : cases) {
        const SceneObject* o = nullptr;
        for (const auto& each : scene->objects)
            if (each->name == name) o = each.get();
        ASSERT_NE(o, nullptr) << name;
        EXPECT_FLOAT_EQ(o->size.x, size.x) << name;
        EXPECT_FLOAT_EQ(o->size.y, size.y) << name;
    }
}

// Only regular files are read: a FIFO in the place of a scene file, an included file or a picture
// would block the game for ever, and a directory has nothing to read. Each is refused at once.
TEST(SceneLoader, ReadsOnlyRegularFiles) {
    Folder dir;
    // Nothing opens the writing end of these pipes, so a loader that opened one to read would hang
    // the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir.path + "/Pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir.path + "/art/pipe.png").c_str(), 0600), 0);
    fs::create_directories(dir.path + "/Folder.json");
    fs::create_directories(dir.path + "/art/folder.png");
    dir.write("IncludesPipe.json", R"({"scene": "T", "objects": [{"include": "Pipe.json"}]})");
    dir.write("PipePicture.json",
              R"({"scene": "T", "objects": [{"name": "A", "image": {"sprite": "pipe"}}]})");
    dir.write("FolderPicture.json",
              R"({"scene": "T", "objects": [{"name": "A", "image": {"sprite": "folder"}}]})");
    ClassRegistry registry;
    SceneLoader loader(registry, dir.path, dir.path);
    loader.requirePictures = true;
    // load takes the scene's name without ".json". For an include, the message names the included
    // file that cannot be read, not the scene that asked for it; for a picture it names the
    // object, the sprite and the path tried.
    const std::pair<const char*, std::string> cases[] = {
        {"Pipe", dir.path + "/Pipe.json: cannot be read: it is not a regular file"},
        {"Folder", dir.path + "/Folder.json: cannot be read: it is a directory"},
        {"IncludesPipe", dir.path + "/Pipe.json: cannot be read: it is not a regular file"},
        {"PipePicture",
         "A: missing picture \"pipe\" (" + dir.path + "/art/pipe.png: it is not a regular file)"},
        {"FolderPicture",
         "A: missing picture \"folder\" (" + dir.path + "/art/folder.png: it is a directory)"},
    };
    for (const auto& [scene, message] : cases) {
        std::vector<std::string> errors;
        EXPECT_EQ(loader.load(scene, errors), nullptr) << scene;
        EXPECT_NE(World::join(errors).find(message), std::string::npos) << scene << ":\n"
                                                                        << World::join(errors);
    }
}

TEST(SceneLoader, RefusedSceneKeepsTheCurrentOneRunning) {
    World w;
    w.load(R"({"scene": "Test", "objects": [{"name": "A", "behaviours": [{"class": "Probe"}]}]})");
    // Both scenes have an object named A, so finding A afterwards would not show which scene is
    // running; the check of sceneName does.
    w.scenes["Broken"] =
        R"({"scene": "Broken", "objects": [{"name": "A", "behaviours": [{"class": "Nope"}]}]})";
    EXPECT_FALSE(w.runtime->loadScene("Broken"));
    EXPECT_EQ(w.runtime->sceneName(), "Test");
    EXPECT_FALSE(w.runtime->errors().empty());
    // A frame is run after the refusal to show that the old scene's objects can still be updated,
    // not just that its name was kept.
    w.frame();
    EXPECT_NE(w.runtime->find("A"), nullptr);
}

}  // namespace
}  // namespace enginetest
