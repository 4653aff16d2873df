// The game's notice that progress is not being saved, on the real scenes: over the title and the game
// while the save can only be read or commits keep failing, gone as soon as saving works again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/script/GameNavigation.h"
#include "app/script/Player.h"
#include "app/script/Script.h"

namespace {

namespace fs = std::filesystem;

class GameOnAStore : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "save_notice_test.XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        folder = pattern;
        store = folder + "/store.db";
    }
    void TearDown() override {
        player.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void start() {
        app::script::PlayerOptions options;
        options.storePath = store;
        player = std::make_unique<app::script::Player>(options);
        player->setNavigation(std::make_unique<app::script::GameNavigation>());
        const auto why = player->start();
        ASSERT_FALSE(why) << *why;
    }
    // Runs script lines that must all hold, a frame between two of them.
    void lines(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            const app::script::LineResult r = app::script::parseLine(text);
            ASSERT_TRUE(r.ok()) << text << ": " << r.error;
            if (!r.action) continue;
            const auto why = player->execute(*r.action);
            ASSERT_FALSE(why) << text << ": " << *why;
            player->frame();
        }
    }

    std::string folder, store;
    std::unique_ptr<app::script::Player> player;
};

TEST_F(GameOnAStore, TheNoticeShowsWhileTheGameCannotSaveAndGoesWhenItCan) {
    start();
    lines({"wait 3", "press PushNewGame", "wait 6", "expect scene == GameScene",
           "expect visible SaveNotice_Band == 0", "goto TUKUE"});
    player->quit();

    // A folder where the journal belongs: the save reads, but nothing can be written.
    fs::create_directory(store + "-wal");
    start();
    lines({"wait 3", "expect visible SaveNotice_Band == 1", "press PushLoadGame", "wait 6",
           "expect scene == GameScene", "expect visible SaveNotice_Band == 1", "goto WALL_LEFT"});
    EXPECT_TRUE(player->store().readOnly());
    fs::remove(store + "-wal");
    lines({"wait 2.5", "expect visible SaveNotice_Band == 0", "expect store KEY_DATE2 == 1"});
    EXPECT_TRUE(player->store().durable());

    // Commits that keep failing during play: another connection holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    lines({"set MoveManager.kakure_In 1", "wait 0.3", "expect visible SaveNotice_Band == 0", "wait 0.5",
           "expect visible SaveNotice_Band == 1"});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    lines({"wait 0.5", "expect visible SaveNotice_Band == 0"});
    player->quit();

    start();
    lines({"expect store KEY_KAKURE == 1", "expect visible SaveNotice_Band == 0"});
}

}  // namespace
