// The scene loader refuses bad scenes with a message that names the file, the object and the fault.
#include "RuntimeFixture.h"

namespace enginetest {
namespace {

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
    EXPECT_EQ(p.target, &w.object("Lamp"));
    ASSERT_EQ(p.targets.size(), 3u);
    EXPECT_EQ(p.targets[1], nullptr);
    EXPECT_EQ(p.targets[2], &w.object("Room"));
    EXPECT_EQ(p.frames, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.other, &w.probe("Other"));
    w.frame();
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
        for (const auto& e : errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what << "; got:\n" << World::join(errors);
    }
}

// Objects nested `levels` deep, one inside the other: L0 is a root, L1 its child, and so on.
std::string objectsNested(int levels) {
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
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
    // At the limit the deepest object is there; one more level is refused at the object too deep.
    World w;
    const auto errors = w.loadErrors(objectsNested(65));
    ASSERT_EQ(errors.size(), 1u) << World::join(errors);
    EXPECT_NE(errors[0].find("objects nested more than 64 deep"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("/L63: "), std::string::npos)
        << "the parent of the object too deep: " << errors[0];
}

TEST(SceneLoader, RefusedSceneKeepsTheCurrentOneRunning) {
    World w;
    w.load(R"({"scene": "Test", "objects": [{"name": "A", "behaviours": [{"class": "Probe"}]}]})");
    w.scenes["Broken"] =
        R"({"scene": "Broken", "objects": [{"name": "A", "behaviours": [{"class": "Nope"}]}]})";
    EXPECT_FALSE(w.runtime->loadScene("Broken"));
    EXPECT_EQ(w.runtime->sceneName(), "Test");
    EXPECT_FALSE(w.runtime->errors().empty());
    w.frame();
    EXPECT_NE(w.runtime->find("A"), nullptr);
}

}  // namespace
}  // namespace enginetest
