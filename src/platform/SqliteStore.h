#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/DeviceLog.h"
#include "platform/SaveStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The durable save store: every read and write is answered from memory, and the changed keys are
// written to an SQLite file (WAL, synchronous=FULL) in one transaction per commit, together with a
// checksum of the whole table that is compared when the file is opened. A damaged file is
// moved aside to "<path>.damaged-<n>" and the store goes on from the last-good copy "<path>.bak",
// or else from the rows still readable in a file that was cut short, or from empty. The copy is
// refreshed by a thread of its own soon after a commit (at most every kBackupInterval seconds, so
// damage loses at most the last few seconds of play), by checkpoint() and at close(); it is replaced
// atomically, and only by a complete copy that checks out. One process at a time owns a save
// (inUseElsewhere()). Nothing here throws or crashes on I/O trouble: it logs one line and keeps the values in
// memory.
class SqliteStore : public SaveStore {
  public:
    SqliteStore(std::string path, DeviceLog& log);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t get(std::string_view key, std::int32_t defaultValue) override;
    void set(std::string_view key, std::int32_t value) override;
    std::int32_t get(const StoreKey& key, std::int32_t defaultValue) override;
    void set(const StoreKey& key, std::int32_t value) override;
    void deleteAll() override;
    Entries entries() const override;

    void afterFrame(double nowSeconds) override;
    void commit() override;
    void checkpoint() override;
    void abandon() override;

    // Commits what is pending, brings the backup copy up to date and closes the file. The values stay
    // readable and writable in memory, but nothing is saved after this. Called by the destructor.
    void close();

    // True while a file is attached (false after close(), when no file could be opened at all, or
    // while the save could only be read).
    bool durable() const { return db != nullptr; }
    // True while the save was read but cannot be written; afterFrame() tries writing again every
    // kWriteRetryInterval seconds, and once it can the pending changes are committed.
    bool readOnly() const { return readOnlySave; }
    // No file attached, or kFailedCommitsShown commits in a row have failed.
    bool cannotSave() const override { return !db || failedCommits >= kFailedCommitsShown; }
    // True when changes are waiting for a commit (or a failed commit is waiting for a retry).
    bool pending() const { return wipePending || !dirty.empty(); }
    const std::string& path() const { return filePath; }
    // True when another running game (or scripted player) owns the save: this store then opened
    // nothing, touched nothing, and only keeps values in memory. A game that finds this says so and ends.
    bool inUseElsewhere() const { return usedElsewhere; }

    // Why the file at `path` is plainly no save of this game (another kind of file, another program's
    // database), or empty when it may be one: missing, empty, a save, or a damaged one (which opening
    // sets aside). Only reads the file; tools ask it before they let a store open a file they were given.
    static std::string whyNotASave(const std::string& path);

    // Seconds an uncommitted change waits before afterFrame() commits it.
    static constexpr double kCommitDelay = 0.25;
    // Failed commits in a row (a quarter of a second apart) after which cannotSave() holds: a single
    // busy moment is not worth telling the player about.
    static constexpr int kFailedCommitsShown = 2;
    static constexpr double kWriteRetryInterval = 2.0;
    // Seconds between two refreshes of the backup copy by afterFrame(); the first comes at once.
    static constexpr double kBackupInterval = 3.0;

    // Waits until a refresh of the backup copy under way has ended (close() does too).
    void waitForBackup();

    // Copies the save `from` to `to` as a backup is refreshed: atomically, under a temporary name of
    // this copy's own, and only once the copy checks out. False, with why, leaves `to` as it was.
    static bool copySave(const std::string& from, const std::string& to, std::string& why);

  private:
    // CutShort is damage too, but what is left of the file is genuine and its readable rows are kept.
    enum class Outcome { Opened, Damaged, CutShort, Failed };

    void open();
    // Opens filePath for writing and, unless keepValues, loads its rows.
    Outcome tryOpen(std::string& why, bool keepValues = false);
    bool loadReadOnly(std::string& why);
    void retryWriting(double nowSeconds);
    bool restoreBackup(std::string& why);
    bool continueFromBackupOfMissingSave();
    void trimAppendedBytes();
    bool takeLock();
    void releaseLock();
    bool commitNow();
    void finalizeStatements();
    // Asks the worker for a copy of what is committed now; refreshDue() says whether one is wanted.
    void requestBackup(double nowSeconds);
    void noteBackupOutcome();
    void runWorker();
    void stopWorker();

    std::string filePath;
    DeviceLog& log;
    sqlite3* db = nullptr;
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* rollbackStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* wipeStmt = nullptr;
    sqlite3_stmt* sumStmt = nullptr;
    sqlite3_stmt* checksumStmt = nullptr;

    int lockFd = -1;  // holds the lock on the save while open
    bool usedElsewhere = false;

    // Lines about the opened file (skipped rows), logged once open() has said which file that is.
    std::vector<std::string> laterNotes;

    // The in-memory values; an entry changed since the last commit is marked dirty and listed below.
    KeyTable values;
    // Indices of the entries changed since the last successful commit.
    std::vector<std::uint32_t> dirty;
    bool wipePending = false;
    // Frame time at which afterFrame() first saw the oldest uncommitted change.
    double changeSeenAt = 0.0;
    bool changeSeen = false;
    // A failing disk would otherwise log on every retry: one line per run of failures.
    bool failing = false;
    int failedCommits = 0;
    bool readOnlySave = false;
    bool retryClockStarted = false;
    double lastWriteTry = 0.0;
    // Commits are numbered; the backup copy holds everything up to backedUp. Whether it holds the file
    // as found is not known, so a file opened as it is counts as one commit ahead of it.
    std::uint64_t committedGeneration = 1;
    std::uint64_t backedUp = 0;
    double lastBackupAt = 0.0;
    bool backupEverRequested = false;
    bool backupFailing = false;  // one line per run of failed refreshes

    // The worker thread that refreshes the backup copy from a connection of its own. Everything in
    // here but the thread is guarded by the mutex.
    struct Worker {
        std::mutex mutex;
        std::condition_variable changed;
        std::thread thread;
        bool stop = false;
        bool requested = false;    // a copy is wanted and not yet begun
        bool busy = false;         // a copy is requested or under way
        std::uint64_t wanted = 0;  // the generation the requested copy holds at least
        std::uint64_t copied = 0;  // the newest generation known to be in the backup
        std::string failure;       // why the last copy failed, for the frame thread to log
    };
    Worker worker;
};

// The game's save at `path`: the durable store, which says itself when it cannot save (no file could be
// opened or made); with no path, an UnsavedStore. Null when another running game owns the save.
std::unique_ptr<SaveStore> openSave(const std::string& path, DeviceLog& log);

}  // namespace platform
