// The scripted player's game lifetime: restart as a killed process, fresh starts on the same store,
// the temporary store, the ad network's mode, and screenshots.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "platform/SceneLoader.h"

namespace scripttest {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, which the comparisons of store files need. A file that
// cannot be opened reads as empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes are committed a quarter of a second after they are made, which is 15 frames. The first
// value gets 20 frames and survives; the second gets 7, counting those of the press, and is lost
// with the kill.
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
    // The count was 1 before the restart, so the 0 shows a new game and not merely the same scene
    // still open.
    EXPECT_EQ(behaviour<app::DemoCounter>().count, 0);
}

TEST_F(ScriptPlayer, ScriptsStartFreshOnTheSameStoreAndAQuitSavesEverything) {
    const std::string file = content.path + "/kept/store.db";
    fs::create_directories(content.path + "/kept");
    // Turns the optional failure into plain text, so that success compares with an empty string
    // and a mismatch prints the player's message.
    auto run = [this](app::script::Player& p, const std::string& text) -> std::string {
        std::vector<std::string> errors;
        const auto script = app::script::parseScript(text, "s.script", errors);
        if (!script) return errors.front();
        const auto failure = p.run(*script);
        return failure ? *failure : "";
    };
    {
        app::script::Player p(options(file));
        // The same save is made twice. The first is killed at once and must be gone; the second
        // waits 0.3 seconds, 18 frames, which is past the quarter second, and must be kept. The
        // closing press leaves the counter at 1 for the next script to notice.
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
        // The same player runs a second script. The counter is back at 0 while the saved 5 is
        // still there: each run starts a new game, and the store carries over.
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
        // No frame runs between the change and the quit, so the quit itself has to commit. The
        // last player, opened on the same file, then finds the 6.
        p.quit();
    }
    app::script::Player p(options(file));
    EXPECT_EQ(run(p, "expect store probe.saved == 6\n"), "");
}

TEST_F(ScriptPlayer, TheTemporaryStoreIsFreshAndGoesWithThePlayer) {
    std::string path;
    {
        app::script::Player p(options());
        // The path is known before the start and is copied here, as the player will be gone when
        // the folder is checked.
        path = p.storePath();
        ASSERT_FALSE(p.start());
        p.store().set("probe.saved", 3);
        p.frames(20);
        ASSERT_EQ(p.execute(app::script::RestartCommand{}), std::nullopt);
        EXPECT_EQ(p.store().get("probe.saved", 0), 3);  // durable within the run
        EXPECT_TRUE(fs::exists(path));
    }
    // Destroying the player removes the file and the folder that held it, so nothing is left
    // behind by a run without a store of its own.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
    app::script::Player p(options());
    ASSERT_FALSE(p.start());
    EXPECT_NE(p.storePath(), path);
    EXPECT_EQ(p.store().get("probe.saved", 0), 0);
}

// A script or any other file given as the store by mistake is refused and left as it is; a file that
// may be a save (new, empty, or a damaged one, which the store sets aside) is taken.
TEST_F(ScriptPlayer, AStoreThatIsNoSaveIsRefusedAndLeftAlone) {
    const std::string store = content.path + "/given.db";
    struct Case {
        const char* name;
        std::function<void()> make;
        bool refused;
    };
    const auto bytes = [&](const std::string& text) {
        // The text is captured by value, because these functions run later, when the parameter of
        // the outer one no longer exists.
        return [&, text] { content.write("given.db", text); };
    };
    // Lengths are given wherever the bytes contain zeros, since a plain literal would end at the
    // first of them. The split after \x7f matters too: E is a hex digit and would be read as part
    // of the escape. The last case has the SQLite signature but stops short of the 100-byte
    // header, so it counts as a damaged save and not as a foreign file.
    const std::vector<Case> cases = {
        {"a script", bytes("scene TitleScene\npress PushNewGame\n"), true},
        {"binary bytes",
         bytes(std::string("\x7f"
                           "ELF\x02\x01\x01\0\0\0",
                           10) +
               std::string(200, '\x90')),
         true},
        {"a folder", [&] { fs::create_directory(store); }, true},
        {"another program's database",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(store.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes(body TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        {"an empty file", bytes(""), false},
        {"a save cut inside its header", bytes(std::string("SQLite format 3\0", 16) + "\x10\0"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Takes away whatever the case before left, including files that only begin with the
        // store's name, such as a set-aside copy or a -wal file. Otherwise the checks below could
        // see an old one.
        for (const auto& entry : fs::directory_iterator(content.path))
            if (entry.path().filename().string().rfind("given.db", 0) == 0) fs::remove_all(entry.path(), ec);
        c.make();
        // A folder has no bytes to compare, so it gets an empty text here and the comparison
        // further down is skipped for it.
        const std::string before = fs::is_regular_file(store) ? readFile(store) : "";
        app::script::Player p(options(store));
        const auto why = p.start();
        if (c.refused) {
            ASSERT_TRUE(why);
            EXPECT_NE(why->find("is not a save of this game"), std::string::npos) << *why;
            EXPECT_FALSE(p.running());
            if (fs::is_regular_file(store)) {
                EXPECT_EQ(readFile(store), before);
            }
            // Refusing means more than an error: the file must not be renamed as damaged, and no
            // journal may appear beside it, which would show that it had been opened for writing.
            EXPECT_FALSE(fs::exists(store + ".damaged-1"));
            EXPECT_FALSE(fs::exists(store + "-wal"));
        } else {
            EXPECT_FALSE(why) << *why;
            p.quit();
        }
    }
}

// A store that a running game (or another scripted player) owns is refused, and left as it is.
TEST_F(ScriptPlayer, AStoreInUseIsRefused) {
    const std::string store = content.path + "/store.db";
    app::script::Player running(options(store));
    ASSERT_FALSE(running.start());
    running.store().set("kept", 1);
    // Committing first brings the file to rest, so that a later difference could come only from
    // the second player.
    running.store().commit();
    const std::string before = readFile(store);

    app::script::Player second(options(store));
    const auto why = second.start();
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("is in use by a game that is running"), std::string::npos) << *why;
    EXPECT_FALSE(second.running());
    // Compared as a plain truth value, so a mismatch does not print two whole database files.
    EXPECT_TRUE(readFile(store) == before);
    EXPECT_EQ(running.store().get("kept", 0), 1);

    // Quitting is enough to free the store: the first player object still exists when the third
    // one starts on the same file.
    running.quit();
    app::script::Player after(options(store));
    EXPECT_FALSE(after.start());
    EXPECT_EQ(after.store().get("kept", 0), 1);
}

// The mode belongs to the network outside the game, so a restart, which stands for a killed
// process, keeps it. A call to start() begins anew and puts it back to fill.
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
    // The shots folder does not exist yet; the command has to create it.
    const std::string file = content.path + "/shots/demo.png";
    ASSERT_EQ(line("screenshot " + file), "");
    int w = 0, h = 0;
    ASSERT_TRUE(platform::pngSize(file, w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 1520);
    // A plain file stands where the path needs a folder, so the picture cannot be written. Only
    // the start of the message is compared, which leaves the rest of its wording free.
    content.write("afile", "not a folder");
    const std::string bad = content.path + "/afile/x.png";
    EXPECT_EQ(line("screenshot " + bad).rfind("screenshot " + bad + ": cannot write", 0), 0u);
}

}  // namespace
}  // namespace scripttest
