#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/DeviceLog.h"
#include "platform/SqliteStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    explicit TempDir(const std::string& base = "/tmp") {
        std::string name = base + "/store_test.XXXXXX";
        if (::mkdtemp(name.data())) path = name;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string path;
};

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A connection of the test's own, to see what is really in the file and to tamper with it.
class Raw {
  public:
    explicit Raw(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    ~Raw() { sqlite3_close_v2(db); }

    bool exec(const std::string& sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        if (error) sqlite3_free(error);
        return rc == SQLITE_OK;
    }
    std::int64_t scalar(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::int64_t out = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return out;
    }
    // Text keys and integer values of the entries table.
    std::map<std::string, std::int64_t> entries() {
        std::map<std::string, std::int64_t> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM entries WHERE typeof(key) = 'text'", -1, &stmt,
                               nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "no entries table: " << sqlite3_errmsg(db);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out[std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)))] =
                sqlite3_column_int64(stmt, 1);
        sqlite3_finalize(stmt);
        return out;
    }

    sqlite3* db = nullptr;
};

class SqliteStoreTest : public ::testing::Test {
  protected:
    TempDir dir;
    // The folder does not exist yet: opening must create it.
    std::string path = dir.path + "/saves/progress.db";
    MemoryLog log;
};

TEST_F(SqliteStoreTest, ValuesSurviveCloseAndReopen) {
    {
        SqliteStore store(path, log);
        EXPECT_TRUE(store.durable());
        store.set("hall.door.open", 1);
        store.set("hall.code", 4711);
        store.set("hall.code", 4712);
        EXPECT_EQ(store.get("hall.code", 0), 4712);
        EXPECT_EQ(store.get("missing", -3), -3);
    }
    SqliteStore again(path, log);
    EXPECT_EQ(again.get("hall.door.open", 0), 1);
    EXPECT_EQ(again.get("hall.code", 0), 4712);
    EXPECT_EQ(again.get("missing", -3), -3);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqliteStoreTest, ValuesAndKeysRoundTripExactly) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"two", 2},         {"minus.five", -5},
        {"zero", 0},        {"max", INT32_MAX},
        {"min", INT32_MIN}, {"", 7},
        {"日本語.鍵", 3},   {std::string("nul\0inside", 10), 9},
    };
    {
        SqliteStore store(path, log);
        for (const auto& [key, value] : cases) store.set(key, value);
    }
    SqliteStore again(path, log);
    for (const auto& [key, value] : cases) EXPECT_EQ(again.get(key, 42), value) << "key '" << key << "'";
    EXPECT_EQ(again.get("nul", 42), 42);  // a key is not cut at an embedded NUL
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqliteStoreTest, DeleteAllSurvivesReopen) {
    {
        SqliteStore store(path, log);
        store.set("a", 1);
        store.set("b", 2);
        store.commit();
        store.deleteAll();
        EXPECT_EQ(store.get("a", -1), -1);
        store.set("c", 3);
    }  // the destructor commits the wipe and the new key together
    {
        SqliteStore again(path, log);
        EXPECT_EQ(again.get("a", -1), -1);
        EXPECT_EQ(again.get("b", -1), -1);
        EXPECT_EQ(again.get("c", -1), 3);
        again.deleteAll();
    }
    EXPECT_TRUE(Raw(path).entries().empty());
}

TEST_F(SqliteStoreTest, AfterFrameCommitsOnceTheOldestChangeIsAQuarterSecondOld) {
    SqliteStore store(path, log);
    Raw disk(path);
    store.afterFrame(10.0);
    store.set("lever", 1);
    store.afterFrame(10.016);  // the frame that made the change ends here
    store.set("dial", 5);      // a later change does not postpone the commit of the first
    store.afterFrame(10.20);
    store.afterFrame(10.26);
    EXPECT_TRUE(disk.entries().empty()) << "committed before the change was 0.25 s old";
    store.afterFrame(10.27);
    EXPECT_EQ(disk.entries(), (std::map<std::string, std::int64_t>{{"lever", 1}, {"dial", 5}}));

    // The next change waits its own quarter second.
    store.set("lever", 2);
    store.afterFrame(10.30);
    store.afterFrame(10.50);
    EXPECT_EQ(disk.entries()["lever"], 1);
    store.afterFrame(10.56);
    EXPECT_EQ(disk.entries()["lever"], 2);
}

TEST_F(SqliteStoreTest, WritingUnchangedValuesCommitsNothing) {
    {
        SqliteStore store(path, log);
        store.set("a", 1);
        store.set("b", 2);
    }
    SqliteStore store(path, log);
    Raw disk(path);
    std::int64_t before = disk.scalar("PRAGMA data_version");
    store.set("a", 1);
    store.set("b", 2);
    // Straight after the writes: a value rewritten unchanged is not even queued for the next commit
    // (the file would not tell, since rewriting a row with its own value leaves data_version alone).
    EXPECT_FALSE(store.pending()) << "an unchanged value was queued";
    store.afterFrame(0.0);
    store.afterFrame(5.0);
    store.commit();
    EXPECT_FALSE(store.pending());
    EXPECT_EQ(disk.scalar("PRAGMA data_version"), before) << "something was written";

    store.set("a", 3);
    store.commit();
    EXPECT_NE(disk.scalar("PRAGMA data_version"), before);
    EXPECT_EQ(disk.entries()["a"], 3);
}

// Runs `body` in a child process and returns its wait status.
int inChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(SqliteStoreTest, AKilledProcessLosesOnlyTheUncommittedChanges) {
    int status = inChild([&] {
        MemoryLog childLog;
        SqliteStore store(path, childLog);
        for (int i = 0; i < 150; ++i) store.set("committed." + std::to_string(i), i);
        store.commit();
        for (int i = 0; i < 150; ++i) store.set("committed." + std::to_string(i), -i - 1);
        store.set("uncommitted", 1);
        ::raise(SIGKILL);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    SqliteStore store(path, log);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(store.get("committed." + std::to_string(i), -999), i);
    EXPECT_EQ(store.get("uncommitted", -1), -1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(SqliteStoreTest, AKillDuringCommitsNeverLeavesAHalfWrittenBatch) {
    // Each round a child commits batches of 150 keys back to back until it is killed at some point
    // inside its loop; the delays vary so that the kill lands at different moments of a batch.
    for (int delayMs : {1, 4, 9, 16, 25}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            MemoryLog childLog;
            SqliteStore store(path, childLog);
            for (std::int32_t generation = store.get("key.0", 0) + 1;; ++generation) {
                for (int i = 0; i < 150; ++i) store.set("key." + std::to_string(i), generation);
                store.commit();
                if (::write(fds[1], &generation, sizeof generation) != sizeof generation) ::_exit(1);
            }
        }
        ::close(fds[1]);
        std::int32_t reported = 0, generation = 0;
        ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        ::usleep(delayMs * 1000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        while (::read(fds[0], &generation, sizeof generation) == sizeof generation) reported = generation;
        ::close(fds[0]);

        SqliteStore store(path, log);
        std::int32_t first = store.get("key.0", -1);
        EXPECT_GE(first, reported) << "a commit that returned was lost";
        for (int i = 1; i < 150; ++i)
            ASSERT_EQ(store.get("key." + std::to_string(i), -1), first)
                << "key." << i << ", kill after " << delayMs;
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

TEST_F(SqliteStoreTest, AFailedCommitKeepsTheValuesAndALaterOneSucceeds) {
    SqliteStore store(path, log);
    Raw other(path);
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));  // holds the write lock: our commits fail as busy

    store.set("safe.code", 1234);
    store.commit();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("could not save"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(store.get("safe.code", 0), 1234);
    EXPECT_TRUE(store.pending());

    store.set("safe.open", 1);
    store.afterFrame(1.0);
    store.afterFrame(2.0);
    store.commit();
    EXPECT_EQ(log.lines().size(), 1u) << "a run of failures logs once";

    ASSERT_TRUE(other.exec("ROLLBACK"));
    store.afterFrame(2.1);  // the retry waits its quarter second after the failure
    EXPECT_TRUE(store.pending());
    store.afterFrame(2.4);
    EXPECT_FALSE(store.pending());
    EXPECT_EQ(other.entries(), (std::map<std::string, std::int64_t>{{"safe.code", 1234}, {"safe.open", 1}}));
}

TEST_F(SqliteStoreTest, AFullDiskFailsTheCommitWithoutLosingAnything) {
    {
        SqliteStore store(path, log);
        store.set("before", 1);
    }
    // The file-size limit stands in for a full disk; it is set in a child so it cannot leak.
    int status = inChild([&] {
        MemoryLog childLog;
        SqliteStore store(path, childLog);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit tight = limit;
        tight.rlim_cur = 0;
        if (::setrlimit(RLIMIT_FSIZE, &tight) != 0) return 10;
        for (int i = 0; i < 400; ++i) store.set("bulk." + std::to_string(i), i);
        store.commit();
        if (childLog.lines().size() != 1 || !store.pending()) return 11;
        if (store.cannotSave()) return 14;  // one failure may be a busy moment
        store.commit();
        if (!store.cannotSave()) return 15;  // failing in a row: the player must be told
        if (store.get("bulk.399", -1) != 399 || store.get("before", -1) != 1) return 12;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store.commit();
        if (store.pending() || childLog.lines().size() != 2 || store.cannotSave()) return 13;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    SqliteStore store(path, log);
    EXPECT_EQ(store.get("before", -1), 1);
    EXPECT_EQ(store.get("bulk.399", -1), 399);
    EXPECT_TRUE(log.lines().empty());
}

// A save that can be read but not written is read (the game offers to continue it) and says it cannot
// save; once it can be written again the changes made meanwhile are saved. Each case runs in a child
// process, as an ordinary user when the tests run as root (root writes where others cannot).
TEST_F(SqliteStoreTest, ASaveThatCanOnlyBeReadIsContinuedAndSavedOnceItCanBeWritten) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&path)> block, unblock;  // false: the setup failed
    };
    const std::string folder = fs::path(path).parent_path().string();
    const Case cases[] = {
        {"read-only folder", [&](const std::string&) { return ::chmod(folder.c_str(), 0555) == 0; },
         [&](const std::string&) { return ::chmod(folder.c_str(), 0755) == 0; }},
        {"read-only file", [](const std::string& p) { return ::chmod(p.c_str(), 0444) == 0; },
         [](const std::string& p) { return ::chmod(p.c_str(), 0644) == 0; }},
        {"a folder where the journal goes",
         [](const std::string& p) { return fs::create_directory(p + "-wal"); },
         [](const std::string& p) { return fs::remove(p + "-wal"); }},
        {"a full disk at start",
         [](const std::string&) {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit none{0, RLIM_INFINITY};
             return ::setrlimit(RLIMIT_FSIZE, &none) == 0;
         },
         [](const std::string&) {
             rlimit any{RLIM_INFINITY, RLIM_INFINITY};
             return ::setrlimit(RLIMIT_FSIZE, &any) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(folder, ec);
        {
            SqliteStore store(path, log);
            store.set("KEY_DATE2", 1);
            store.set("room", 1);
        }
        // An ordinary user who owns the save, as a player does.
        const uid_t player = ::geteuid() == 0 ? 65534 : ::geteuid();
        for (const auto& entry : fs::recursive_directory_iterator(dir.path))
            EXPECT_EQ(::chown(entry.path().c_str(), player, player), 0);
        EXPECT_EQ(::chown(dir.path.c_str(), player, player), 0);
        int status = inChild([&] {
            if (::geteuid() == 0 && (::setgid(player) != 0 || ::setuid(player) != 0)) return 10;
            if (!c.block(path)) return 11;
            MemoryLog childLog;
            SqliteStore store(path, childLog);
            if (store.get("KEY_DATE2", 0) != 1 || store.get("room", 0) != 1) return 12;
            if (!store.cannotSave()) return 13;
            if (childLog.lines().empty() ||
                childLog.lines()[0].find("without saving until it can be written") == std::string::npos)
                return 14;
            store.set("room", 2);
            for (double t = 0; t < 5; t += 0.25) store.afterFrame(t);
            if (!store.cannotSave() || store.get("room", 0) != 2) return 15;
            if (!c.unblock(path)) return 16;
            for (double t = 5; t < 10 && store.cannotSave(); t += 0.25) store.afterFrame(t);
            if (store.cannotSave() || store.pending()) return 17;
            return 0;
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ::chmod(folder.c_str(), 0755);
        ::chmod(path.c_str(), 0644);
        fs::remove_all(path + "-wal", ec);
        EXPECT_EQ(Raw(path).entries(), (std::map<std::string, std::int64_t>{{"KEY_DATE2", 1}, {"room", 2}}));
    }
}

TEST_F(SqliteStoreTest, AFolderThatCannotBeMadeLeavesAWorkingMemoryStore) {
    writeBytes(dir.path + "/file", "x");
    SqliteStore store(dir.path + "/file/saves/progress.db", log);
    EXPECT_FALSE(store.durable());
    ASSERT_EQ(log.lines().size(), 1u);
    store.set("a", 5);
    store.afterFrame(0);
    store.afterFrame(1);
    store.checkpoint();
    EXPECT_EQ(store.get("a", 0), 5);
    EXPECT_EQ(log.lines().size(), 1u);
}

// The save the game opens plays on in memory wherever it has to, and says so wherever that progress
// would be lost at quit, so that the game can tell the player; a save another game owns is not opened.
TEST_F(SqliteStoreTest, TheOpenedSaveSaysWhenProgressCannotBeKept) {
    writeBytes(dir.path + "/file", "x");
    const struct {
        const char* what;
        std::string path;
        bool cannotSave;
    } cases[] = {
        {"a save file that can be made", path, false},
        {"no folder to keep a save in", "", true},
        {"a folder that cannot be made", dir.path + "/file/saves/progress.db", true},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<SaveStore> store = openSave(c.path, log);
        ASSERT_NE(store, nullptr) << c.what;
        store->set("room", 3);
        store->commit();
        EXPECT_EQ(store->get("room", 0), 3) << c.what;
        EXPECT_EQ(store->cannotSave(), c.cannotSave) << c.what;
    }
    SqliteStore running(path, log);
    EXPECT_EQ(openSave(path, log), nullptr);
    EXPECT_EQ(running.get("room", 0), 3);
}

TEST_F(SqliteStoreTest, CheckpointRefreshesASelfContainedBackup) {
    // Copies left by games that were stopped go; one of a game still running stays.
    fs::create_directories(fs::path(path).parent_path());
    pid_t gone = ::fork();  // a process that has ended
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::vector<std::string> leftovers = {path + ".bak.tmp",
                                                path + ".bak.tmp-" + std::to_string(gone) + "-3",
                                                path + ".bak.tmp-" + std::to_string(gone) + "-3-journal",
                                                path + ".tmp-" + std::to_string(gone) + "-1"};
    const std::string running = path + ".bak.tmp-" + std::to_string(::getppid()) + "-1";
    for (const std::string& file : leftovers) writeBytes(file, "left over from a crash");
    writeBytes(running, "a copy under way");
    SqliteStore store(path, log);
    for (const std::string& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(running));
    store.set("room", 1);
    store.checkpoint();  // commits first, so the pending value is in the copy

    // The copy must stand alone: read it moved to another folder, without any -wal beside it.
    TempDir elsewhere;
    auto readBackup = [&] {
        fs::copy_file(path + ".bak", elsewhere.path + "/copy.db", fs::copy_options::overwrite_existing);
        return Raw(elsewhere.path + "/copy.db").entries();
    };
    EXPECT_EQ(readBackup(), (std::map<std::string, std::int64_t>{{"room", 1}}));

    store.set("room", 2);
    store.commit();
    EXPECT_EQ(readBackup()["room"], 1) << "a commit alone must not touch the backup";
    store.checkpoint();
    EXPECT_EQ(readBackup()["room"], 2);
    EXPECT_TRUE(log.lines().empty());
}

// One game at a time owns a save. A second one finds it in use, opens nothing and changes no byte of
// it; the lock goes with the game that held it, even when that game is killed.
TEST_F(SqliteStoreTest, ASecondGameOnTheSameSaveLeavesItAlone) {
    auto filesBeside = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
            files[entry.path().filename().string()] = readBytes(entry.path().string());
        return files;
    };
    {
        SqliteStore first(path, log);
        first.set("room", 1);
        first.commit();
        EXPECT_FALSE(first.inUseElsewhere());
        const auto before = filesBeside();
        MemoryLog secondLog;
        {
            SqliteStore second(path, secondLog);
            EXPECT_TRUE(second.inUseElsewhere());
            EXPECT_FALSE(second.durable());
            EXPECT_EQ(second.get("room", 0), 0);
            second.set("room", 2);
            second.deleteAll();
            second.afterFrame(0);
            second.afterFrame(5);
            second.checkpoint();
        }
        EXPECT_TRUE(filesBeside() == before) << "the second game touched the save";
        EXPECT_EQ(secondLog.lines(), (std::vector<std::string>{"save store: " + path +
                                                               " is in use by another game that is running;"
                                                               " this one leaves it alone"}));
        EXPECT_EQ(first.get("room", 0), 1);
    }
    {
        SqliteStore next(path, log);  // the first game has ended
        EXPECT_FALSE(next.inUseElsewhere());
        EXPECT_EQ(next.get("room", 0), 1);
    }

    // A game killed while it holds the save does not keep the next one out.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        MemoryLog childLog;
        SqliteStore store(path, childLog);
        char held = store.inUseElsewhere() ? 'n' : 'y';
        if (::write(fds[1], &held, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(fds[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_TRUE(SqliteStore(path, log).inUseElsewhere());
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(fds[0]);
    ::close(fds[1]);
    log.clear();
    SqliteStore after(path, log);
    EXPECT_FALSE(after.inUseElsewhere());
    EXPECT_EQ(after.get("room", 0), 1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Two games refreshing one backup at the same moment, a hundred times over: each copy is whole and
// checked before it replaces the backup, so the backup is always a save that opens with every row.
TEST_F(SqliteStoreTest, BackupsRefreshedAtOnceByTwoProcessesStayWhole) {
    {
        SqliteStore store(path, log);
        for (int i = 0; i < 300; ++i) store.set("room." + std::to_string(i), i);
    }
    const std::string backup = path + ".bak";
    auto refreshes = [&] {
        return inChild([&] {
            for (int round = 0; round < 100; ++round) {
                std::string why;
                if (!SqliteStore::copySave(path, backup, why)) return 1;
                Raw copy(backup);
                if (copy.scalar("SELECT count(*) FROM entries") != 300) return 2;
            }
            return 0;
        });
    };
    pid_t first = ::fork();
    if (first == 0) ::_exit(WEXITSTATUS(refreshes()) == 0 ? 0 : 1);
    int second = refreshes();
    int firstStatus = 0;
    ::waitpid(first, &firstStatus, 0);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << firstStatus;
    EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0) << second;
    EXPECT_EQ(Raw(backup).scalar("SELECT count(*) FROM entries"), 300);
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    // A copy that does not check out never replaces the backup.
    const std::string before = readBytes(backup);
    ASSERT_TRUE(Raw(path).exec("UPDATE entries SET value = -1 WHERE key = 'room.7'"));  // off its checksum
    std::string why;
    EXPECT_FALSE(SqliteStore::copySave(path, backup, why));
    EXPECT_NE(why.find("does not check out"), std::string::npos) << why;
    EXPECT_TRUE(readBytes(backup) == before) << "the backup was replaced";
}

// Soon after each commit, and at most every few seconds, the backup is refreshed without a checkpoint.
TEST_F(SqliteStoreTest, TheBackupFollowsEachCommitAtMostEveryFewSeconds) {
    SqliteStore store(path, log);
    const std::string backup = path + ".bak";
    auto backedUp = [&] {
        store.waitForBackup();
        if (!fs::exists(backup)) return std::int64_t{-1};
        return Raw(backup).scalar("SELECT value FROM entries WHERE key = 'step'");
    };
    auto copyOf = [&] {
        store.waitForBackup();
        struct stat info {};
        ::stat(backup.c_str(), &info);
        return info.st_ino;  // each refresh renames a new file into place
    };
    store.afterFrame(5.0);  // the save as found is copied at once: no one knows what the backup holds
    EXPECT_EQ(backedUp(), -1);
    store.set("step", 1);
    store.afterFrame(10.0);
    store.afterFrame(10.3);  // committed, and refreshed at once, the last refresh being long ago
    EXPECT_EQ(backedUp(), 1);
    const auto first = copyOf();

    store.set("step", 2);
    store.afterFrame(11.0);
    store.afterFrame(11.3);
    store.afterFrame(13.2);
    EXPECT_EQ(backedUp(), 1) << "refreshed within " << SqliteStore::kBackupInterval << " s of the last";
    EXPECT_EQ(copyOf(), first);
    store.afterFrame(13.31);
    EXPECT_EQ(backedUp(), 2);
    const auto second = copyOf();
    EXPECT_NE(second, first);

    // Nothing committed since: no copy, however long the game runs.
    store.afterFrame(20.0);
    store.afterFrame(40.0);
    EXPECT_EQ(copyOf(), second);

    // Quitting brings it up to date, whenever the last refresh was.
    store.set("step", 3);
    store.afterFrame(40.1);
    store.afterFrame(40.4);
    store.close();
    EXPECT_EQ(backedUp(), 3);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Stopped after a damaged save was moved aside and before its backup took its place: the save is
// missing, and a journal of the moved file may still lie there.
TEST_F(SqliteStoreTest, AMissingSaveContinuesFromItsBackup) {
    {
        SqliteStore store(path, log);
        store.set("room", 3);
        store.checkpoint();
        store.set("room", 4);  // committed, but the game was killed before a backup had it
        store.commit();
        store.abandon();
    }
    fs::remove(path);
    writeBytes(path + "-wal", "a journal of the file moved aside");
    {
        SqliteStore store(path, log);
        EXPECT_EQ(store.get("room", 0), 3);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0],
                  "save store: " + path + " is missing; continuing from the backup copy " + path + ".bak");
        EXPECT_TRUE(fs::exists(path + ".orphan-wal"));
        store.set("room", 5);
    }
    log.clear();
    SqliteStore again(path, log);
    EXPECT_EQ(again.get("room", 0), 5);
    EXPECT_TRUE(log.lines().empty());

    // An unusable backup leaves a new save, and says so.
    TempDir other;
    const std::string lone = other.path + "/progress.db";
    writeBytes(lone + ".bak", "not a database at all");
    MemoryLog otherLog;
    SqliteStore fresh(lone, otherLog);
    EXPECT_TRUE(fresh.durable());
    EXPECT_EQ(fresh.get("room", 0), 0);
    ASSERT_EQ(otherLog.lines().size(), 1u);
    EXPECT_NE(otherLog.lines()[0].find("is missing and the backup copy"), std::string::npos)
        << otherLog.lines()[0];
}

// A killed game leaves its last commits in the -wal; cut the file beside it to nothing and SQLite would
// take it as a new save and delete the log.
TEST_F(SqliteStoreTest, ASaveCutToNothingBesideItsLogIsSetAsideWithIt) {
    for (std::size_t length : {0u, 1u}) {
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE("cut to " + std::to_string(length) + (withBackup ? ", a backup" : ", no backup"));
            std::error_code ec;
            fs::remove_all(fs::path(path).parent_path(), ec);
            int status = inChild([&] {
                MemoryLog childLog;
                SqliteStore store(path, childLog);
                store.set("room", 1);
                store.checkpoint();
                store.set("room", 2);
                store.commit();
                ::raise(SIGKILL);
                return 0;
            });
            ASSERT_TRUE(WIFSIGNALED(status));
            ASSERT_GT(fs::file_size(path + "-wal"), 0u);
            if (!withBackup) fs::remove(path + ".bak");
            const std::string wal = readBytes(path + "-wal");
            fs::resize_file(path, length);
            log.clear();

            SqliteStore store(path, log);
            EXPECT_TRUE(store.durable());
            EXPECT_EQ(store.get("room", 0), withBackup ? 1 : 0);
            EXPECT_EQ(fs::file_size(path + ".damaged-1"), length);
            EXPECT_EQ(readBytes(path + ".damaged-1-wal"), wal) << "the log was not kept with its file";
            const std::string why = "save store: cannot use " + path +
                                    " (cut short: " + std::to_string(length) +
                                    " bytes, though its write-ahead log of " + std::to_string(wal.size()) +
                                    " bytes lies beside it); moved it aside to " + path + ".damaged-1";
            if (withBackup)
                EXPECT_EQ(log.lines(),
                          (std::vector<std::string>{
                              why, "save store: continuing from the backup copy " + path + ".bak"}));
            else
                EXPECT_EQ(log.lines(),
                          (std::vector<std::string>{
                              why + "; there is no backup copy, so the game starts with an empty save"}));
        }
    }
}

// Bytes after the pages the header counts leave the save in front of them whole.
TEST_F(SqliteStoreTest, AFileLongerThanItsHeaderSaysIsReadAndACopyKept) {
    for (std::size_t extra : {100u, 4096u, 5000u}) {
        SCOPED_TRACE(std::to_string(extra) + " bytes appended");
        std::error_code ec;
        fs::remove_all(fs::path(path).parent_path(), ec);
        {
            SqliteStore store(path, log);
            store.set("room", 1);
            store.checkpoint();
            store.set("room", 2);  // newer than the backup: it must not be rolled back to 1
            store.commit();
            store.abandon();
        }
        const std::string intact = readBytes(path);
        std::string appended = intact;
        for (std::size_t i = 0; i < extra; ++i) appended += static_cast<char>('a' + i % 26);
        writeBytes(path, appended);
        log.clear();
        {
            SqliteStore store(path, log);
            EXPECT_EQ(store.get("room", 0), 2);
            EXPECT_EQ(readBytes(path + ".damaged-1"), appended) << "the original was not kept as found";
            EXPECT_EQ(
                log.lines(),
                (std::vector<std::string>{"save store: " + path + " is " + std::to_string(appended.size()) +
                                          " bytes, longer than the " + std::to_string(intact.size()) +
                                          " its header promises; kept a copy of it as " + path +
                                          ".damaged-1 and went on with its first " +
                                          std::to_string(intact.size()) + " bytes"}));
            store.set("room", 3);
        }
        log.clear();
        SqliteStore again(path, log);
        EXPECT_EQ(again.get("room", 0), 3);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        EXPECT_FALSE(fs::exists(path + ".damaged-2"));
    }
}

TEST_F(SqliteStoreTest, AnEmptyFileIsANewStore) {
    fs::create_directories(fs::path(path).parent_path());
    writeBytes(path, "");
    {
        SqliteStore store(path, log);
        EXPECT_TRUE(store.durable());
        store.set("a", 1);
    }
    SqliteStore again(path, log);
    EXPECT_EQ(again.get("a", 0), 1);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

// A save from before the checksum, with rows no version of the game writes: the usable rows load, the
// others are skipped and stay, and the file is brought up to a checksum that covers them all.
TEST_F(SqliteStoreTest, AnOldSaveLoadsItsUsableRowsAndGetsAChecksum) {
    fs::create_directories(fs::path(path).parent_path());
    {
        Raw raw(path);
        ASSERT_TRUE(raw.exec(
            "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
            "PRAGMA user_version = 1;"
            "INSERT INTO entries VALUES ('good', 7), ('too.big', 2147483648), ('too.small', -2147483649),"
            " ('edge.max', 2147483647), ('edge.min', -2147483648), ('fraction', 2.5),"
            " ('word', 'abc'), (x'00ff', 3), ('also.good', 8)"));
    }
    {
        SqliteStore store(path, log);
        EXPECT_EQ(store.get("good", 0), 7);
        EXPECT_EQ(store.get("also.good", 0), 8);
        EXPECT_EQ(store.get("edge.max", 0), INT32_MAX);
        EXPECT_EQ(store.get("edge.min", 0), INT32_MIN);
        for (const char* skipped : {"too.big", "too.small", "fraction", "word"})
            EXPECT_EQ(store.get(skipped, -1), -1);
        EXPECT_EQ(log.lines().size(), 5u);  // one line per skipped row
        for (const auto& line : log.lines()) EXPECT_NE(line.find("skipped"), std::string::npos) << line;
        EXPECT_EQ(Raw(path).scalar("PRAGMA user_version"), 2);
        EXPECT_EQ(Raw(path).scalar("SELECT count(*) FROM checksum"), 1);

        // Skipped rows stay in the file; saving other keys does not drop them.
        store.set("good", 9);
        store.commit();
        EXPECT_EQ(Raw(path).scalar("SELECT count(*) FROM entries"), 9);
    }
    log.clear();
    {
        SqliteStore store(path, log);
        EXPECT_EQ(store.get("good", 0), 9);
        EXPECT_EQ(log.lines().size(), 5u) << "the checksum must cover the skipped rows as well";
        for (const auto& line : log.lines()) EXPECT_NE(line.find("skipped"), std::string::npos) << line;
        store.checkpoint();
    }

    // A row changed behind the store's back no longer matches: the file is set aside, the backup used.
    ASSERT_TRUE(Raw(path).exec("UPDATE entries SET value = 0 WHERE key = 'good'"));
    log.clear();
    SqliteStore store(path, log);
    EXPECT_EQ(store.get("good", 0), 9);
    ASSERT_EQ(log.lines().size(), 7u);  // and the backup's five skipped rows
    EXPECT_EQ(log.lines()[0], "save store: cannot use " + path +
                                  " (its rows do not match their checksum); moved it aside to " + path +
                                  ".damaged-1");
    EXPECT_EQ(log.lines()[1], "save store: continuing from the backup copy " + path + ".bak");
    EXPECT_EQ(Raw(path + ".damaged-1").scalar("SELECT value FROM entries WHERE key = 'good'"), 0);
}

// --- damaged files ------------------------------------------------------------------------------

constexpr int kKeys = 1000;  // enough rows for a file of many pages

std::string keyOf(int i) {
    return "room." + std::to_string(i) + ".solved";
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    bool cut = false;  // what is left is genuine, so the rows still readable in it may be kept
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

void truncateTo(const std::string& path, std::size_t size) {
    fs::resize_file(path, size);
}

void garbage(const std::string& path, std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    writeBytes(path, bytes);
}

const Damage kDamages[] = {
    {"RandomBytes", [](const std::string& p) { garbage(p, 20000); }},
    {"PlainText", [](const std::string& p) { writeBytes(p, "level=3\nkeys=2\n"); }},
    {"TruncatedInTheHeader", [](const std::string& p) { truncateTo(p, 60); }, true},
    {"TruncatedInsideTheFirstPage", [](const std::string& p) { truncateTo(p, 1000); }, true},
    {"TruncatedToOnePage", [](const std::string& p) { truncateTo(p, 4096); }, true},
    {"TruncatedToHalf", [](const std::string& p) { truncateTo(p, fs::file_size(p) / 2); }, true},
    {"TruncatedByOneByte", [](const std::string& p) { truncateTo(p, fs::file_size(p) - 1); }, true},
    {"PagesOverwritten",
     [](const std::string& p) {
         std::string bytes = readBytes(p);
         for (std::size_t i = 2 * 4096; i < 2 * 4096 + 64; ++i) bytes[i] = '\xff';
         writeBytes(p, bytes);
     }},
    {"AnotherSchema",
     [](const std::string& p) {
         fs::remove(p);
         Raw(p).exec(
             "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'hi')");
     }},
    {"OurVersionOtherTables",
     [](const std::string& p) {
         fs::remove(p);
         Raw(p).exec("CREATE TABLE entries(k, v); PRAGMA user_version = 1");
     }},
    {"FutureSchemaVersion", [](const std::string& p) { Raw(p).exec("PRAGMA user_version = 1000"); }},
    {"ChecksumRowGone", [](const std::string& p) { Raw(p).exec("DELETE FROM checksum"); }},
    {"RowChangedBehindTheStore",
     [](const std::string& p) { Raw(p).exec("UPDATE entries SET value = 5 WHERE key = 'room.5.solved'"); }},
    // A trigger beside our table would run on every commit (and could drop every save).
    {"OurTableWithATrigger",
     [](const std::string& p) {
         Raw(p).exec("CREATE TRIGGER wipe AFTER INSERT ON entries BEGIN DELETE FROM entries; END");
     }},
};

enum class Backup { None, Good, Damaged };

class SqliteStoreDamagedFile : public ::testing::TestWithParam<std::tuple<Damage, Backup>> {
  protected:
    TempDir dir;
    std::string path = dir.path + "/progress.db";
    MemoryLog log;
};

TEST_P(SqliteStoreDamagedFile, IsKeptAsideAndTheStoreGoesOn) {
    const auto& [damage, backup] = GetParam();
    {
        SqliteStore store(path, log);
        for (int i = 0; i < kKeys; ++i) store.set(keyOf(i), i);
        store.checkpoint();
        for (int i = 0; i < kKeys; ++i) store.set(keyOf(i), -i);
        store.commit();
        store.abandon();  // killed: the backup holds the older values
    }
    ASSERT_FALSE(fs::exists(path + "-wal"));
    ASSERT_GE(fs::file_size(path), 8u * 4096);
    if (backup == Backup::None) fs::remove(path + ".bak");
    if (backup == Backup::Damaged) garbage(path + ".bak", 5000);
    damage.apply(path);
    const std::string damagedBytes = readBytes(path);

    SqliteStore store(path, log);
    EXPECT_TRUE(store.durable());
    EXPECT_TRUE(readBytes(path + ".damaged-1") == damagedBytes) << "the damaged file was not kept as it was";
    ASSERT_EQ(log.lines().size(), backup == Backup::Good ? 2u : 1u);
    EXPECT_NE(log.lines()[0].find(path + ".damaged-1"), std::string::npos) << log.lines()[0];
    if (backup == Backup::Good) {
        EXPECT_NE(log.lines()[1].find("continuing from the backup copy"), std::string::npos)
            << log.lines()[1];
        for (int i = 0; i < kKeys; ++i) ASSERT_EQ(store.get(keyOf(i), kKeys), i) << keyOf(i);
    } else if (damage.cut) {
        // Without a backup a key is either gone or holds what was last committed to the file.
        for (int i = 0; i < kKeys; ++i) {
            std::int32_t value = store.get(keyOf(i), kKeys);
            ASSERT_TRUE(value == kKeys || value == -i) << keyOf(i) << " = " << value;
        }
    } else {
        for (int i = 0; i < kKeys; ++i) ASSERT_EQ(store.get(keyOf(i), kKeys), kKeys) << keyOf(i);
    }

    // The new file is healthy: it saves and reopens without complaint.
    store.set("after", 1);
    store.close();
    log.clear();
    SqliteStore again(path, log);
    EXPECT_EQ(again.get("after", 0), 1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

std::string caseName(const ::testing::TestParamInfo<SqliteStoreDamagedFile::ParamType>& info) {
    static const char* const backups[] = {"NoBackup", "GoodBackup", "DamagedBackup"};
    return std::string(std::get<0>(info.param).name) + backups[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Damage, SqliteStoreDamagedFile,
                         ::testing::Combine(::testing::ValuesIn(kDamages),
                                            ::testing::Values(Backup::None, Backup::Good, Backup::Damaged)),
                         caseName);

TEST_F(SqliteStoreTest, EveryDamagedFileGetsItsOwnName) {
    fs::create_directories(fs::path(path).parent_path());
    for (int round = 1; round <= 3; ++round) {
        writeBytes(path, "damaged, round " + std::to_string(round));
        SqliteStore store(path, log);
        store.set("round", round);
    }
    for (int round = 1; round <= 3; ++round)
        EXPECT_EQ(readBytes(path + ".damaged-" + std::to_string(round)),
                  "damaged, round " + std::to_string(round));
    int setAside = 0;
    for (const auto& line : log.lines()) setAside += line.find("moved it aside to") != std::string::npos;
    EXPECT_EQ(setAside, 3);
}

// --- a real save cut at every length ----------------------------------------------------------

using Save = std::map<std::string, std::int32_t>;
// Keys in the order the game sets them, which decides how the rows spread over the pages.
using Writes = std::vector<std::pair<std::string, std::int32_t>>;

// What the game itself saves: the inventory, the room doors, the stars, panels and the rest, each a
// flag of 0 or 1, as a finished walkthrough leaves them (113 keys: two pages of the file).
Writes theGameSave(const std::string& prefix = "") {
    Writes save;
    auto flag = [&](const std::string& key, int i) { save.emplace_back(prefix + key, i % 3 != 1); };
    for (int i = 1; i <= 40; ++i) flag("KEY_HAVEITEM" + std::to_string(i), i);
    for (const char* key : {"KEY_KEY", "KEY_KEY2"}) flag(key, 0);
    for (int i = 1; i <= 30; ++i) flag("KEY_TAMA" + std::to_string(i), i);
    for (const char* panel : {"1A", "1B", "1C", "2A", "2B", "2C"}) flag(std::string("KEY_PANEL") + panel, 2);
    for (int i = 1; i <= 25; ++i) flag("KEY_T" + std::to_string(i) + "OPEN", i);
    for (const char* key : {"KEY_FIFTH", "KEY_FIFTHEND"}) flag(key, 0);
    for (int i = 1; i <= 6; ++i) flag("KEY_STAR" + std::to_string(i), i);
    for (const char* key : {"KEY_KAKURE", "KEY_DATE2"}) flag(key, 0);
    return save;
}

// A bigger save of several hundred keys over six chapters, with counters and times beside the flags:
// seven pages, an interior page over leaves that do not lie in key order (the later chapters' keys
// split leaves in the middle), so a cut can leave a whole leaf behind a missing one.
Writes aLargerSave() {
    Writes save = {{"settings.volume", 80}, {"title.lastRoom", 417}};
    for (const char* chapter : {"house.", "garden.", "tower.", "cellar.", "attic.", "chapel."}) {
        Writes rooms = theGameSave(chapter);
        save.insert(save.end(), rooms.begin(), rooms.end());
    }
    for (int i = 1; i <= 12; ++i) {
        save.emplace_back("stage" + std::to_string(i) + ".bestSeconds", 37 * i + 1000 * (i % 4));
        save.emplace_back("stage" + std::to_string(i) + ".hintsUsed", i % 5);
    }
    save.insert(save.end(),
                {{"play.seconds", 48213}, {"ads.lastShown", 1703330000}, {"ads.rewardBalance", -3}});
    return save;
}

struct Cuts {
    const char* name;
    Save backedUp;  // what the last checkpoint copied to the backup
    Save last;      // what was committed after it
    std::string file, backup;
};

// Writes the save the way the game does (the keys in the order the game sets them, a checkpoint, more
// play, close) and returns the bytes of the file and its backup.
Cuts makeSave(const char* name, const Writes& writes) {
    Cuts cuts{name, Save(writes.begin(), writes.end()), {}, {}, {}};
    TempDir dir;
    std::string path = dir.path + "/progress.db";
    MemoryLog log;
    {
        SqliteStore store(path, log);
        // A few keys at a time, as the frames of play commit them.
        for (std::size_t i = 0; i < writes.size(); ++i) {
            store.set(writes[i].first, writes[i].second);
            if (i % 8 == 7) store.commit();
        }
        store.checkpoint();
        // Later play: some flags flip and the counters move on.
        for (std::size_t i = 3; i < writes.size(); i += 4) {
            auto [key, value] = writes[i];
            store.set(key, value == 0 || value == 1 ? 1 - value : value + 7);
        }
        store.commit();
        for (const auto& [key, value] : writes) cuts.last[key] = store.get(key, INT32_MIN);
        store.abandon();  // killed before the backup caught up
    }
    // Closing folded the WAL back: the file alone holds everything, in whole pages it knows the count of.
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_TRUE(log.lines().empty());
    cuts.file = readBytes(path);
    cuts.backup = readBytes(path + ".bak");
    EXPECT_EQ(Raw(path).scalar("PRAGMA page_count") * 4096, static_cast<std::int64_t>(cuts.file.size()));
    return cuts;
}

// The rows a cut file still holds for sure, by looking each key up the way SQLite would in the whole
// pages that are left (a page cut in the middle may have lost the end of a row, so it does not count).
// The header is made to agree with the shorter length, else SQLite refuses the file outright.
Save readableAfterCut(const Cuts& cuts, std::size_t pages) {
    Save readable;
    if (pages == 0) return readable;
    TempDir dir;
    std::string copy = cuts.file.substr(0, pages * 4096);
    copy[18] = copy[19] = 1;  // not WAL: the copy is one plain file
    for (int i = 0; i < 4; ++i) copy[28 + i] = static_cast<char>(pages >> (24 - 8 * i));
    writeBytes(dir.path + "/cut.db", copy);
    Raw raw(dir.path + "/cut.db");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(raw.db, "SELECT value FROM entries WHERE key = ?", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return readable;
    for (const auto& [key, value] : cuts.last) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            readable[key] = static_cast<std::int32_t>(sqlite3_column_int64(stmt, 0));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return readable;
}

// Opens the store on the file cut to `length` bytes (with a good backup beside it or none) and returns
// the first thing that is wrong, or nothing.
std::string checkCut(const Cuts& cuts, std::size_t length, bool withBackup, const Save& readable,
                     const std::string& dir) {
    const std::string path = dir + "/progress.db";
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    const std::string cut = cuts.file.substr(0, length);
    writeBytes(path, cut);
    if (withBackup) writeBytes(path + ".bak", cuts.backup);

    MemoryLog log;
    std::optional<SqliteStore> store;
    try {
        store.emplace(path, log);
    } catch (const std::exception& e) {
        return std::string("opening threw: ") + e.what();
    }
    if (!store->durable()) return "the store opened no file";
    const auto& lines = log.lines();
    std::string logged;
    for (const auto& line : lines) logged += "\n  " + line;

    // What must come back: the backup whole, else the rows still readable (an empty file with no
    // backup beside it is simply a new save).
    const Save& expected = withBackup ? cuts.backedUp : readable;
    const bool judgedDamaged = length > 1 || withBackup;  // SQLite reads a one-byte file as empty
    if (!judgedDamaged) {
        if (!lines.empty()) return "an empty file logged:" + logged;
        if (fs::exists(path + ".damaged-1")) return "an empty file was moved aside";
        if (!readable.empty()) return "an empty file cannot hold rows";
    } else {
        if (!fs::exists(path + ".damaged-1")) return "the damaged file was not kept aside";
        if (readBytes(path + ".damaged-1") != cut) return "the file kept aside is not the damaged one";
        if (lines.size() != (withBackup ? 2u : 1u))
            return "expected " + std::to_string(withBackup ? 2 : 1) + " log lines, got:" + logged;
        const std::string opening = "save store: cannot use " + path + " (";
        const std::string aside = "); moved it aside to " + path + ".damaged-1";
        std::string why;
        if (length >= 100)
            why = "cut short: " + std::to_string(length) + " bytes, which is not the " +
                  std::to_string(cuts.file.size()) + " its header promises";
        else if (length <= 1)
            why = "cut short: " + std::to_string(length) + " bytes, though a backup copy lies beside it";
        else  // too short to hold the header: SQLite's own words, whatever they are
            why = lines[0].substr(opening.size(), lines[0].find(')', opening.size()) - opening.size());
        std::string first = opening + why + aside;
        if (withBackup) {
            if (lines[1] != "save store: continuing from the backup copy " + path + ".bak")
                return "the second line does not say the backup is used:" + logged;
        } else {
            first += "; there is no backup copy, so the game ";
            first += readable.empty()
                         ? "starts with an empty save"
                         : "goes on with the " + std::to_string(readable.size()) +
                               (readable.size() == 1 ? " entry" : " entries") + " still readable in it";
        }
        if (why.empty() || lines[0] != first) return "expected the line\n  " + first + "\ngot:" + logged;
    }
    for (const auto& [key, value] : cuts.last) {
        auto want = expected.find(key);
        std::int32_t got = store->get(key, INT32_MIN);
        if (want == expected.end() && got != INT32_MIN)
            return key + " = " + std::to_string(got) + ", which was not readable";
        if (want != expected.end() && got != want->second)
            return key + " = " + std::to_string(got) + ", not " + std::to_string(want->second);
    }

    // The game goes on saving: a change commits and everything is there after a restart.
    store->set("after.cut", static_cast<std::int32_t>(length));
    store->commit();
    if (store->pending()) return "a commit after opening failed:" + logged;
    store.reset();
    MemoryLog againLog;
    SqliteStore again(path, againLog);
    if (!againLog.lines().empty()) return "reopening logged: " + againLog.lines().front();
    if (again.get("after.cut", -1) != static_cast<std::int32_t>(length))
        return "the change after opening was lost";
    for (const auto& [key, value] : expected)
        if (again.get(key, INT32_MIN) != value) return key + " was lost on reopening";
    return {};
}

// The lengths to cut a file of `size` bytes to. A cut inside a page only differs from its neighbours by
// the length in the log line, so every byte is tried in the header and around each page boundary and a
// dense stride in between (which lands at every offset of a page in turn); ESCAPE_STORE_EVERY_BYTE=1
// tries every length (under three minutes).
std::vector<std::size_t> cutLengths(std::size_t size) {
    const bool everyByte = std::getenv("ESCAPE_STORE_EVERY_BYTE") != nullptr;
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length < size; ++length) {
        std::size_t inPage = length % 4096;
        if (everyByte || length < 128 || inPage <= 2 || inPage >= 4096 - 2 || length % 61 == 0)
            lengths.push_back(length);
    }
    return lengths;
}

TEST(SqliteStoreCutAtEveryLength, KeepsTheDamagedFileAndEverythingStillReadable) {
    for (const Cuts& cuts :
         {makeSave("the game's save", theGameSave()), makeSave("a larger save", aLargerSave())}) {
        ASSERT_FALSE(cuts.file.empty());
        EXPECT_NE(cuts.last, cuts.backedUp);
        // Thousands of opens: on a RAM disk where there is one, so that the disk's syncs do not set the pace.
        TempDir dir(fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
        std::vector<std::string> faults;
        std::vector<Save> readable;  // by the number of whole pages left
        std::string counts;
        for (std::size_t pages = 0; pages * 4096 < cuts.file.size(); ++pages) {
            readable.push_back(readableAfterCut(cuts, pages));
            counts += " " + std::to_string(readable.back().size());
        }
        // The larger save must have a cut that leaves rows readable past some that are not (a whole leaf
        // behind a missing one), or the sweep would not show that they are found.
        auto rowsBehindAGap = [&] {
            for (const Save& rows : readable) {
                bool gap = false;
                for (const auto& entry : cuts.last) {
                    if (!rows.count(entry.first))
                        gap = true;
                    else if (gap)
                        return true;
                }
            }
            return false;
        };
        if (cuts.last.size() > 200) {
            EXPECT_TRUE(rowsBehindAGap()) << cuts.name << ": its leaves lie in key order";
        }
        for (std::size_t length : cutLengths(cuts.file.size())) {
            for (bool withBackup : {false, true}) {
                std::string fault = checkCut(cuts, length, withBackup, readable[length / 4096], dir.path);
                if (!fault.empty())
                    faults.push_back(std::string(cuts.name) + " cut to " + std::to_string(length) +
                                     " bytes, " + (withBackup ? "with" : "without") + " a backup: " + fault);
            }
            if (faults.size() >= 10) break;  // enough to see the pattern
        }
        std::string report;
        for (const auto& fault : faults) report += fault + "\n";
        EXPECT_TRUE(faults.empty()) << report;
        std::printf("%s: %zu bytes, %zu keys; readable after a cut to 0, 1, ... whole pages:%s\n", cuts.name,
                    cuts.file.size(), cuts.last.size(), counts.c_str());
    }
}

// --- a real save with one byte changed ----------------------------------------------------------

// Any one byte of a save changed, with its backup beside it: the store either opens it without a word
// and every value is what was saved, or sets it aside and continues from the backup. Never a save that
// opens quietly with other values. Every byte of the header and every seventh byte after it are tried
// (ESCAPE_STORE_EVERY_BYTE=1: all of them), each with one bit flipped.
TEST(SqliteStoreChangedByte, IsEitherHarmlessOrFound) {
    const Cuts save = makeSave("the game's save", theGameSave());
    TempDir dir(fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    const std::string path = dir.path + "/progress.db";
    const bool everyByte = std::getenv("ESCAPE_STORE_EVERY_BYTE") != nullptr;
    int harmless = 0, found = 0;
    std::vector<std::string> faults;
    for (std::size_t at = 0; at < save.file.size() && faults.size() < 10; ++at) {
        if (!everyByte && at >= 100 && at % 7 != 0) continue;
        for (const auto& entry : fs::directory_iterator(dir.path)) fs::remove(entry.path());
        std::string changed = save.file;
        changed[at] = static_cast<char>(changed[at] ^ (1 << (at % 8)));
        writeBytes(path, changed);
        writeBytes(path + ".bak", save.backup);
        MemoryLog log;
        std::optional<SqliteStore> store;
        store.emplace(path, log);
        const bool setAside = fs::exists(path + ".damaged-1");
        const Save& expected = setAside ? save.backedUp : save.last;
        std::string fault;
        if (!store->durable())
            fault = "the store opened no file";
        else if (!setAside && !log.lines().empty())
            fault = "opened with a word but kept: " + log.lines().front();
        else if (setAside && (log.lines().size() < 2 ||
                              log.lines()[1].find("continuing from the backup") == std::string::npos))
            fault = "set aside without the backup: " + log.lines().front();
        for (auto it = save.last.begin(); fault.empty() && it != save.last.end(); ++it) {
            auto want = expected.find(it->first);
            std::int32_t got = store->get(it->first, INT32_MIN);
            if (got != (want == expected.end() ? INT32_MIN : want->second))
                fault = std::string(setAside ? "from the backup, " : "opened without a word, ") + it->first +
                        " = " + std::to_string(got);
        }
        if (fault.empty()) {
            store->set("after", 1);
            store->commit();
            if (store->pending()) fault = "it does not save any more";
        }
        if (!fault.empty())
            faults.push_back("byte " + std::to_string(at) + ": " + fault);
        else
            ++(setAside ? found : harmless);
    }
    std::string report;
    for (const auto& fault : faults) report += fault + "\n";
    EXPECT_TRUE(faults.empty()) << report;
    EXPECT_GT(found, 0);
    std::printf("%zu bytes: %d changes harmless, %d found and the backup used\n", save.file.size(), harmless,
                found);
}

}  // namespace
}  // namespace platform
