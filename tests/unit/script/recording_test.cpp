// Recordings of play: what they hold, the rhythm they are written in, their size limit, and that a
// recorded play of the real game replays to the same save, however much of it is kept.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/common/PlayRecorder.h"
#include "app/script/GameNavigation.h"
#include "app/script/RecordingHost.h"

namespace scripttest {
namespace {

// Keeps every piece the recorder hands over, in order.
class MemorySink : public app::RecordingSink {
  public:
    // The sink holds a reference and not a copy, so the vector must outlive it. That is how a test
    // can still read the pieces once the recorder has gone.
    explicit MemorySink(std::vector<std::string>& pieces) : pieces(pieces) {}
    // The text is copied into a string of its own, since a string_view says nothing about how long
    // its characters stay valid. One call makes one entry, which lets the tests count writes as
    // well as read them.
    bool append(std::string_view text) override {
        pieces.emplace_back(text);
        return true;
    }
    std::string where() const override { return "memory"; }

  private:
    std::vector<std::string>& pieces;
};

// The time and the log offered to the maker are ignored. The vector is captured by reference, so
// it has to be declared before the host that keeps this function.
app::script::RecordingHost::SinkMaker into(std::vector<std::string>& pieces) {
    return [&pieces](std::time_t, DeviceLog&) { return std::make_unique<MemorySink>(pieces); };
}

// No separator is put in between: the pieces bring their own line ends.
std::string joined(const std::vector<std::string>& pieces) {
    std::string s;
    for (const std::string& p : pieces) s += p;
    return s;
}

// Gives nothing on success, and otherwise the first parse error or the line that failed. Both come
// back the same way, so a recording that does not even parse fails a test just as a bad replay
// does.
std::optional<std::string> play(app::script::Player& player, const std::string& text,
                                const std::string& file) {
    std::vector<std::string> errors;
    const auto script = app::script::parseScript(text, file, errors);
    if (!script) return errors.front();
    return player.run(*script);
}

TEST_F(ScriptPlayer, TheRecordingIsWrittenInTheSavesRhythmAndEndsWithTheGameTime) {
    std::vector<std::string> pieces;
    app::script::RecordingHost host(into(pieces));
    player = std::make_unique<app::script::Player>(options());
    // The host has to be set before start(), because the head of the recording is written during
    // the start.
    player->setHost(&host);
    ASSERT_FALSE(player->start());
    ASSERT_EQ(pieces.size(), 1u) << "the head is written at the start";
    EXPECT_EQ(pieces[0].rfind("# A play of the game recorded", 0), 0u) << pieces[0];
    // The save as the session found it (its language settled at the start), the network as the player has it.
    std::string head = "\nstore clear\n";
    // The head must rebuild the starting state by itself: it clears the store, sets each key the
    // session began with and gives the ad mode. The expected text is built from the live store, so
    // it holds whatever the start has written there.
    for (const auto& [key, value] : player->store().entries()) head += "store " + key + " " + std::to_string(value) + "\n";
    head += "ads fill\n";
    // The sizes are unsigned, so a piece shorter than the head would make the subtraction below
    // wrap round. Stopping here avoids that.
    ASSERT_GE(pieces[0].size(), head.size());
    EXPECT_EQ(pieces[0].substr(pieces[0].size() - head.size()), head) << pieces[0];

    player->frames(9);                  // frames 2 to 10 after the first
    ASSERT_EQ(line("tap 0 -150"), "");  // the push button: frame 11 handles it, frame 12 follows
    // The tap is handled in frame 11, and these frames run up to 25, which is 14 later. The next
    // one, 26, is 15 frames after the tap, a quarter of a second at 60 frames a second, and brings
    // the write.
    player->frames(13);
    EXPECT_EQ(pieces.size(), 1u) << "written a quarter of a second after the tap, not before";
    player->frames(1);  // frame 26
    ASSERT_EQ(pieces.size(), 2u);
    // The first wait covers frames 2 to 10 and the second covers 12 to 26; frame 11 belongs to the
    // tap itself.
    EXPECT_EQ(pieces[1],
              "wait 9 frames\ntap 0 -150  # reaches DemoCounter.Push on DemoScene\nwait 15 frames\n");

    // Frames 27 to 326 pass without input. They are not lost: they become the wait of 300 frames
    // that comes before the key in the last piece.
    player->frames(300);
    EXPECT_EQ(pieces.size(), 2u) << "nothing is written while nothing happens";
    ASSERT_EQ(line("key K"), "");  // frame 327 has it, 328 follows
    player->quit();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[2], "wait 300 frames\nkey K\nwait 1 frames\n")
        << "a quit writes the game time up to its end";
}

// The note after a recorded tap is more than a comment: the replay compares it with what the tap
// reaches now. Handler, argument and scene all count, as the last two cases show, and reaching
// nothing is a result that can match too.
TEST_F(ScriptPlayer, AReplayThatReachesSomethingElseStopsAtThatTap) {
    player = std::make_unique<app::script::Player>(options());
    struct Case {
        const char* tap;
        const char* failure;  // "" when the replay holds
    };
    const Case cases[] = {
        {"tap 0 -150  # reaches DemoCounter.Push on DemoScene", ""},
        {"tap 0 -260  # reaches DemoCounter.Add(10) on DemoScene", ""},
        {"tap 190 370  # reaches nothing on DemoScene", ""},
        {"tap 0 -260  # reaches DemoCounter.Push on DemoScene",
         "r.script:3: the play has gone another way: the recorded tap reached DemoCounter.Push on DemoScene, "
         "this one reaches DemoCounter.Add(10) on DemoScene"},
        {"tap 0 -150  # reaches DemoCounter.Push on GameScene",
         "r.script:3: the play has gone another way: the recorded tap reached DemoCounter.Push on GameScene, "
         "this one reaches DemoCounter.Push on DemoScene"},
    };
    for (const Case& c : cases) {
        // The tap is the third line of this script, which is where the 3 in the messages comes
        // from. The wait after it gives the game frames in which to handle the tap.
        const auto failure =
            play(*player, std::string("store clear\nwait 3 frames\n") + c.tap + "\nwait 1\n", "r.script");
        EXPECT_EQ(failure.value_or(""), c.failure) << c.tap;
    }
}

TEST_F(ScriptPlayer, ARecordingStopsAtItsSizeLimitAndSaysSo) {
    std::vector<std::string> pieces;
    app::script::RecordingHost host(into(pieces));
    player = std::make_unique<app::script::Player>(options());
    player->setHost(&host);
    ASSERT_FALSE(player->start());
    // About 60 bytes a tap with its wait: past the limit well before the last of these.
    const std::size_t taps = app::PlayRecorder::kMostBytes / 40;
    for (std::size_t i = 0; i < taps; ++i) {
        // Taps go straight to the runtime here and not through a script command: what is recorded
        // is the input the game gets, whoever sends it.
        player->runtime().tap({0, -150});
        player->frames(2);
    }
    player->quit();
    const std::string text = joined(pieces);
    // The 100 bytes above the limit leave room for the closing line, which is written once the
    // limit is reached. The lower bound keeps the recorder from giving up much too early.
    EXPECT_LE(text.size(), app::PlayRecorder::kMostBytes + 100);
    EXPECT_GT(text.size(), app::PlayRecorder::kMostBytes - 4096) << "only the last quarter second is cut";
    const std::string last = "# The recording stops here: it reached its size limit.\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_TRUE(host.recorder()->stopped());
    std::vector<std::string> errors;
    // The closing line is a comment in the script language, so even a recording that was cut off
    // must still parse.
    EXPECT_TRUE(app::script::parseScript(text, "full.script", errors)) << errors.front();
}

// The real game: a part of it played by a script (New Game, two locks, items, a key, a restart,
// Continue), recorded, and the recording replayed on a fresh save.
class RecordedGame : public ::testing::Test {
  protected:
    // A file that cannot be opened gives an empty text and no error here. The test notices later,
    // when the recording lacks the lines it looks for.
    static std::string partScript() {
        std::ifstream in(std::string(ESCAPE_TEST_DIR) + "/replay/part.script");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Only the store path is set; the other options keep their defaults. The navigation is added
    // here because the scripts played on it use goto.
    static std::unique_ptr<app::script::Player> gamePlayer(const std::string& store) {
        app::script::PlayerOptions o;
        o.storePath = store;
        auto p = std::make_unique<app::script::Player>(o);
        p->setNavigation(std::make_unique<app::script::GameNavigation>());
        return p;
    }
    // Opens the save file a second time to read it, so the player that wrote it should be gone by
    // then, as it is at each call here. The log is declared first because the store uses it until
    // it closes.
    static platform::SaveStore::Entries saved(const std::string& store) {
        platform::MemoryLog log;
        return platform::SqliteStore(store, log).entries();
    }
    TempFolder folder;
};

TEST_F(RecordedGame, ARecordedPlayReplaysToTheSameSaveAndSoDoesEveryCutOfIt) {
    std::vector<std::string> pieces;
    {
        // The host is declared before the player and so outlives it. The end of this block
        // destroys the player before its recording and its save are read.
        app::script::RecordingHost host(into(pieces));
        auto played = gamePlayer(folder.path + "/played.db");
        played->setHost(&host);
        const auto failure = play(*played, partScript(), "part.script");
        ASSERT_FALSE(failure) << *failure;
    }
    const std::string recording = joined(pieces);
    // These two lines prove that the play really held a restart and a key press. Without them the
    // comparison of saves could pass while testing much less.
    ASSERT_NE(recording.find("\nrestart\n"), std::string::npos) << recording;
    ASSERT_NE(recording.find("\nkey Z\n"), std::string::npos) << recording;

    const auto failure = play(*gamePlayer(folder.path + "/replayed.db"), recording, "recording.script");
    ASSERT_FALSE(failure) << *failure << "\n" << recording;
    const auto played = saved(folder.path + "/played.db");
    // Two empty saves would be equal as well, so the number of keys is checked before the
    // comparison.
    EXPECT_GT(played.size(), 100u);
    EXPECT_EQ(saved(folder.path + "/replayed.db"), played);

    // A session that starts on that save: its keys head the recording, and the replay on an empty
    // save starts from them.
    std::vector<std::string> second;
    {
        app::script::RecordingHost host(into(second));
        // This session goes on with played.db itself and may change it. The comparison at its end
        // therefore reads that file again instead of using the copy taken above.
        auto continued = gamePlayer(folder.path + "/played.db");
        continued->setHost(&host);
        const auto why =
            play(*continued,
                 "wait 2.5\npress TitleManager.PushLoadGame\nwait 5.2\nexpect ItemManager.haveItem2 == 1\n"
                 "goto KAGAMI\n",
                 "continue.script");
        ASSERT_FALSE(why) << *why;
    }
    ASSERT_NE(joined(second).find("\nstore KEY_T1OPEN 1\n"), std::string::npos) << joined(second);
    // The replay gets a save of its own with nothing in it; whatever the session continued from
    // has to come out of the head of the recording.
    const auto again = play(*gamePlayer(folder.path + "/fresh.db"), joined(second), "second.script");
    ASSERT_FALSE(again) << *again;
    EXPECT_EQ(saved(folder.path + "/fresh.db"), saved(folder.path + "/played.db"));

    // Cut after any line, the recording still replays up to there.
    std::vector<std::string> lines;
    std::stringstream in(recording);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string cut;
    // The cut grows by one line and is replayed from the start each time, so the work rises with
    // the square of the length. Cuts inside the head are covered too. Only the replay is checked
    // here, not the save it leaves.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        cut += lines[n] + "\n";
        const auto why = play(*gamePlayer(""), cut, "cut.script");
        EXPECT_FALSE(why) << "cut after line " << n + 1 << ": " << *why;
    }
}

TEST_F(RecordedGame, TheDeveloperKeySavesTheRecordingBesideTheSaveAndSaysWhere) {
    std::vector<std::string> pieces;
    app::script::RecordingHost host(into(pieces), folder.path + "/saves");
    std::filesystem::create_directories(folder.path + "/saves");
    // The key must answer in both situations: with a recording it saves a file and names it,
    // without one it says that nothing could be saved.
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded" : "nothing recorded");
        app::script::PlayerOptions o;
        // The host is passed in two ways: through the options, before the player is made, and
        // through setHost(), before it starts. The second pass leaves out both.
        if (recorded) o.recording = &host;
        app::script::Player p(o);
        p.setNavigation(std::make_unique<app::script::GameNavigation>());
        if (recorded) p.setHost(&host);
        ASSERT_FALSE(p.start());
        // The order counts: the title has to be ready before New Game, the game scene before its
        // field can be set, and developerTools must be on before the key is pressed.
        for (const char* l : {"wait 2.5", "press TitleManager.PushNewGame", "wait 5.5",
                              "set MoveManager.developerTools 1", "goto TIGAI", "key R"}) {
            // The action is used without a check because these lines are fixed and known to parse.
            const auto why = p.execute(*app::script::parseLine(l).action);
            ASSERT_FALSE(why) << l << ": " << *why;
            p.frame();
        }
        const platform::SceneObject* note = p.runtime().find("RecordingNote");
        ASSERT_TRUE(note && note->text);
        EXPECT_TRUE(note->activeInHierarchy());
        const std::string said = note->text->text;
        if (!recorded) {
            EXPECT_EQ(said, "プレイの記録を保存できませんでした");
            continue;
        }
        const std::string heading = "プレイの記録を保存しました:\n";
        ASSERT_EQ(said.rfind(heading, 0), 0u) << said;
        // What follows the heading is the path alone, so the test opens the very file that the
        // player of the game is told about.
        const std::string path = said.substr(heading.size());
        EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folder.path + "/saves"));
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // The file is compared before more frames run, since later ones could add to the
        // recorder's text.
        EXPECT_EQ(text.str(), host.recorder()->text()) << "everything up to the key";
        p.frames(8 * 60);
        EXPECT_FALSE(note->activeInHierarchy()) << "the note goes after a few seconds";
        p.quit();
        // The saved text gets one more line, an expectation of the view where the key was pressed.
        // The replay has to end there as well as run without a failure.
        const auto replayed = play(*gamePlayer(""), text.str() + "expect view == TIGAI\n", "saved.script");
        EXPECT_FALSE(replayed) << *replayed;
    }
}

}  // namespace
}  // namespace scripttest
