#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceLog.h"
#include "platform/SaveStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The durable save store: every read and write is answered from memory, and the changed keys are
// written to an SQLite file (WAL, synchronous=FULL) in one transaction per commit. A damaged file is
// moved aside to "<path>.damaged-<n>" and the store goes on from the last-good copy "<path>.bak"
// (refreshed by checkpoint()), or else from the rows still readable in a file that was cut short, or
// from empty. Nothing here throws or crashes on I/O trouble: it logs
// one line and keeps the values in memory.
class SqliteStore : public SaveStore {
  public:
    SqliteStore(std::string path, DeviceLog& log);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t get(std::string_view key, std::int32_t defaultValue) override;
    void set(std::string_view key, std::int32_t value) override;
    void deleteAll() override;

    void afterFrame(double nowSeconds) override;
    void commit() override;
    void checkpoint() override;
    void abandon() override;

    // Commits what is pending and closes the file. The values stay readable and writable in memory,
    // but nothing is saved after this. Called by the destructor.
    void close();

    // True while a file is attached (false after close() or when no file could be opened at all).
    bool durable() const { return db != nullptr; }
    // True when changes are waiting for a commit (or a failed commit is waiting for a retry).
    bool pending() const { return wipePending || !dirty.empty(); }
    const std::string& path() const { return filePath; }

    // Seconds an uncommitted change waits before afterFrame() commits it.
    static constexpr double kCommitDelay = 0.25;

  private:
    // The in-memory values: an open-addressing index over a flat array of entries. Cheaper than a
    // node-based map on the frame path (one probe into a small array, no pointer chasing), and an
    // entry keeps its index until deleteAll, so the pending list can refer to entries by index.
    class Table {
      public:
        struct Entry {
            std::string key;
            std::size_t hash;
            std::int32_t value;
            bool dirty;
        };
        static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
        Entry* find(std::string_view key, std::size_t hash);
        // `key` must not be present yet.
        std::uint32_t add(std::string_view key, std::size_t hash, std::int32_t value, bool dirty);
        Entry& at(std::uint32_t index) { return entries[index]; }
        std::uint32_t indexOf(const Entry& entry) const {
            return static_cast<std::uint32_t>(&entry - entries.data());
        }
        void clear();

      private:
        void place(std::uint32_t index);
        std::vector<Entry> entries;
        std::vector<std::uint32_t> slots;  // entry index + 1, 0 = free; a power of two, at most half full
    };
    // CutShort is damage too, but what is left of the file is genuine and its readable rows are kept.
    enum class Outcome { Opened, Damaged, CutShort, Failed };

    void open();
    Outcome tryOpen(std::string& why);
    bool restoreBackup(std::string& why);
    bool continueFromBackupOfMissingSave();
    bool commitNow();
    void finalizeStatements();

    std::string filePath;
    DeviceLog& log;
    sqlite3* db = nullptr;
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* rollbackStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* wipeStmt = nullptr;

    Table values;
    // Indices of the entries changed since the last successful commit.
    std::vector<std::uint32_t> dirty;
    bool wipePending = false;
    // Frame time at which afterFrame() first saw the oldest uncommitted change.
    double changeSeenAt = 0.0;
    bool changeSeen = false;
    // A failing disk would otherwise log on every retry: one line per run of failures.
    bool failing = false;
    // Whether <path>.bak already holds everything committed, so a checkpoint can skip the copy.
    bool backupCurrent = false;
};

}  // namespace platform
