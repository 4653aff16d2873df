#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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
    TempDir() {
        char name[] = "/tmp/store_test.XXXXXX";
        if (::mkdtemp(name)) path = name;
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
        if (store.get("bulk.399", -1) != 399 || store.get("before", -1) != 1) return 12;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store.commit();
        if (store.pending() || childLog.lines().size() != 2) return 13;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    SqliteStore store(path, log);
    EXPECT_EQ(store.get("before", -1), 1);
    EXPECT_EQ(store.get("bulk.399", -1), 399);
    EXPECT_TRUE(log.lines().empty());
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

TEST_F(SqliteStoreTest, CheckpointRefreshesASelfContainedBackup) {
    SqliteStore store(path, log);
    writeBytes(path + ".bak.tmp", "left over from a crash");
    store.set("room", 1);
    store.checkpoint();  // commits first, so the pending value is in the copy
    EXPECT_FALSE(fs::exists(path + ".bak.tmp"));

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

TEST_F(SqliteStoreTest, UnusableRowsAreSkippedAndTheRestLoad) {
    {
        SqliteStore store(path, log);
        store.set("good", 7);
    }
    {
        Raw raw(path);
        ASSERT_TRUE(
            raw.exec("INSERT INTO entries VALUES ('too.big', 2147483648), ('too.small', -2147483649),"
                     " ('edge.max', 2147483647), ('edge.min', -2147483648), ('fraction', 2.5),"
                     " ('word', 'abc'), (x'00ff', 3), ('also.good', 8)"));
    }
    SqliteStore store(path, log);
    EXPECT_EQ(store.get("good", 0), 7);
    EXPECT_EQ(store.get("also.good", 0), 8);
    EXPECT_EQ(store.get("edge.max", 0), INT32_MAX);
    EXPECT_EQ(store.get("edge.min", 0), INT32_MIN);
    for (const char* skipped : {"too.big", "too.small", "fraction", "word"})
        EXPECT_EQ(store.get(skipped, -1), -1);
    EXPECT_EQ(log.lines().size(), 5u);  // one line per skipped row
    for (const auto& line : log.lines()) EXPECT_NE(line.find("skipped"), std::string::npos) << line;

    // Skipped rows stay in the file; saving other keys does not drop them.
    store.set("good", 9);
    store.commit();
    EXPECT_EQ(Raw(path).scalar("SELECT count(*) FROM entries"), 9);
}

// --- damaged files ------------------------------------------------------------------------------

constexpr int kKeys = 1000;  // enough rows for a file of many pages

std::string keyOf(int i) {
    return "room." + std::to_string(i) + ".solved";
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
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
    {"TruncatedInTheHeader", [](const std::string& p) { truncateTo(p, 60); }},
    {"TruncatedInsideTheFirstPage", [](const std::string& p) { truncateTo(p, 1000); }},
    {"TruncatedToOnePage", [](const std::string& p) { truncateTo(p, 4096); }},
    {"TruncatedToHalf", [](const std::string& p) { truncateTo(p, fs::file_size(p) / 2); }},
    {"TruncatedByOneByte", [](const std::string& p) { truncateTo(p, fs::file_size(p) - 1); }},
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
    {"FutureSchemaVersion", [](const std::string& p) { Raw(p).exec("PRAGMA user_version = 2"); }},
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
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
}  // namespace platform
