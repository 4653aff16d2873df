// The scripted player's game lifetime: restart as a killed process, fresh starts on the same store,
// the temporary store, the ad network's mode, and screenshots.
#include <filesystem>
#include <string>

#include "PlayerFixture.h"
#include "platform/SceneLoader.h"

namespace scripttest {
namespace {

namespace fs = std::filesystem;

TEST_F(ScriptPlayer, RestartKeepsWhatWasCommittedAndLosesTheLastQuarterSecond) {
    open(content.path + "/store.db");
    player->store().set("kept", 7);
    player->frames(20);  // a third of a second: committed
    player->store().set("lost", 9);
    player->frames(5);
    lines({"press Push"});  // the game itself counts, to show that it starts over
    ASSERT_EQ(behaviour<app::DemoCounter>().count, 1);
    ASSERT_EQ(line("restart"), "");
    EXPECT_EQ(player->store().get("kept", 0), 7);
    EXPECT_EQ(player->store().get("lost", 0), 0)
        << "set 7 frames before the kill, it must not have been saved";
    EXPECT_EQ(player->runtime().sceneName(), "DemoScene");
    EXPECT_EQ(behaviour<app::DemoCounter>().count, 0);
}

TEST_F(ScriptPlayer, ScriptsStartFreshOnTheSameStoreAndAQuitSavesEverything) {
    const std::string file = content.path + "/kept/store.db";
    fs::create_directories(content.path + "/kept");
    auto run = [this](app::script::Player& p, const std::string& text) -> std::string {
        std::vector<std::string> errors;
        const auto script = app::script::parseScript(text, "s.script", errors);
        if (!script) return errors.front();
        const auto failure = p.run(*script);
        return failure ? *failure : "";
    };
    {
        app::script::Player p(options(file));
        EXPECT_EQ(run(p,
                      "scene ProbeScene\n"
                      "press ScriptProbe.Save\n"
                      "restart\n"  // killed in the frame after the save: lost
                      "expect store probe.saved == 0\n"
                      "scene ProbeScene\n"
                      "press Save\n"
                      "wait 0.3\n"
                      "restart\n"
                      "expect store probe.saved == 5\n"
                      "expect scene == DemoScene\n"
                      "press Push\n"),
                  "");
        EXPECT_EQ(
            run(p,
                "expect DemoCounter.count == 0\n"  // a fresh start, not the end of the last script
                "expect store probe.saved == 5\n"
                "scene ProbeScene\n"
                "set ScriptProbe.count 1\n"
                "press Bump\n"),
            "s.script:5: Bump cannot be tapped now: Shelf/OnShelf is hidden (Shelf is inactive); Under is "
            "covered by Lid at 0,-100; Dead is not interactable");
    }
    // Another run of the tool on the same file, after a clean quit right after a change.
    {
        app::script::Player p(options(file));
        EXPECT_EQ(run(p, "expect store probe.saved == 5\nscene ProbeScene\nset ScriptProbe.count 0\n"), "");
        ASSERT_FALSE(p.start());
        p.store().set("probe.saved", 6);
        p.quit();
    }
    app::script::Player p(options(file));
    EXPECT_EQ(run(p, "expect store probe.saved == 6\n"), "");
}

TEST_F(ScriptPlayer, TheTemporaryStoreIsFreshAndGoesWithThePlayer) {
    std::string path;
    {
        app::script::Player p(options());
        path = p.storePath();
        ASSERT_FALSE(p.start());
        p.store().set("probe.saved", 3);
        p.frames(20);
        ASSERT_EQ(p.execute(app::script::RestartCommand{}), std::nullopt);
        EXPECT_EQ(p.store().get("probe.saved", 0), 3);  // durable within the run
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
    app::script::Player p(options());
    ASSERT_FALSE(p.start());
    EXPECT_NE(p.storePath(), path);
    EXPECT_EQ(p.store().get("probe.saved", 0), 0);
}

TEST_F(ScriptPlayer, AdModeHoldsUntilTheNextFreshStart) {
    open();
    lines({"ads nofill"});
    EXPECT_EQ(player->ads().currentMode(), AdMode::NoFill);
    lines({"restart"});
    EXPECT_EQ(player->ads().currentMode(), AdMode::NoFill);
    lines({"ads failshow"});
    EXPECT_EQ(player->ads().currentMode(), AdMode::FailShow);
    ASSERT_FALSE(player->start());
    EXPECT_EQ(player->ads().currentMode(), AdMode::Fill);
}

TEST_F(ScriptPlayer, ScreenshotWritesThePictureOfTheFrame) {
    open();
    const std::string file = content.path + "/shots/demo.png";
    ASSERT_EQ(line("screenshot " + file), "");
    int w = 0, h = 0;
    ASSERT_TRUE(platform::pngSize(file, w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 1520);
    content.write("afile", "not a folder");
    const std::string bad = content.path + "/afile/x.png";
    EXPECT_EQ(line("screenshot " + bad).rfind("screenshot " + bad + ": cannot write", 0), 0u);
}

}  // namespace
}  // namespace scripttest
