// A scene that cannot be loaded: the player sees a notice naming the file and what is wrong with it,
// the device log gets every message, and the notice's button leads back to the first scene.
#include <algorithm>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/common/LoadNotice.h"

namespace scripttest {
namespace {

class LoadNoticeTest : public ScriptPlayer {
  protected:
    // The notice's text of the fault, as drawn.
    std::string details() {
        const SceneObject* o = player->runtime().find("Details");
        return o && o->text ? o->text->text : "(no details shown)";
    }
    bool logged(const std::string& start) {
        const auto& all = player->log().lines();
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
};

TEST_F(LoadNoticeTest, ASceneThatCannotLoadShowsWhatIsWrongAndLeadsBack) {
    struct Case {
        const char* what;
        std::string file;  // the broken scene file, under scenes/
        std::string text;
        std::vector<std::string> shown;  // in the notice, in this order
        std::string logLine;             // the start of a device-log line
    };
    std::string manyFaults = R"({"scene": "Broken", "objects": [)";
    for (int i = 0; i < 5; ++i)
        manyFaults += std::string(i ? "," : "") + R"({"name": "A", "postion": [0, 0]})";
    manyFaults += "]}";
    const Case cases[] = {
        {"malformed JSON",
         "Broken.json",
         R"({"scene": "Broken", "objects": [{"name": "A" "size": [1, 1]}]})",
         {"Broken\n\n", "scenes/Broken.json: malformed JSON"},
         "cannot load the scene Broken: " + content.path + "/scenes/Broken.json: malformed JSON"},
        {"an included view that is malformed",
         "Broken.json",
         R"({"scene": "Broken", "objects": [{"include": "views/V.json"}]})",
         {"scenes/views/V.json: malformed JSON"},
         "cannot load the scene Broken: " + content.path + "/scenes/views/V.json: malformed JSON"},
        {"five faults: three shown, two counted",
         "Broken.json",
         manyFaults,
         {"scenes/Broken.json: A: unknown property \"postion\"", "(+2)"},
         "cannot load the scene Broken: " + content.path + "/scenes/Broken.json: A: unknown property"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content.write("scenes/" + c.file, c.text);
        content.write("scenes/views/V.json", R"({"name": "V", "size": )");
        open();
        lines({"scene ProbeScene"});
        player->runtime().requestScene("Broken");
        player->frame();
        EXPECT_EQ(player->runtime().sceneName(), app::kLoadNoticeScene);
        std::size_t at = 0;
        for (const std::string& s : c.shown) {
            const std::size_t found = details().find(s, at);
            EXPECT_NE(found, std::string::npos) << "\"" << s << "\" in:\n" << details();
            if (found != std::string::npos) at = found + s.size();
        }
        EXPECT_EQ(details().find(content.path), std::string::npos)
            << "files are named from the content folder";
        EXPECT_TRUE(logged(c.logLine)) << c.logLine;
        lines({"press LoadNotice.BackToTitle", "expect scene == DemoScene"});
        player->quit();
    }
}

}  // namespace
}  // namespace scripttest
