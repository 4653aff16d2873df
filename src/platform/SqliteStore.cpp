#include "platform/SqliteStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Schema history, kept in PRAGMA user_version:
//   0  a brand-new file (no tables yet).
//   1  entries(key TEXT PRIMARY KEY, value INTEGER), WITHOUT ROWID: the first schema.
//   2  adds checksum(sum INTEGER): one row holding a checksum of every row of entries (see
//      checksumOf), rewritten in the transaction of every commit and compared on open, so that damage
//      SQLite itself cannot see (a changed byte inside a row) is found. A version-1 file is given the
//      checksum of the rows it holds when it is brought up.
// To change the schema, raise kSchemaVersion and add a step to migrate() that brings the previous
// version up; every step runs inside the one upgrade transaction.
constexpr int kSchemaVersion = 2;

// Skipped rows are logged one by one up to this many, then summed up, so a badly mangled file cannot
// flood the device log.
constexpr int kSkippedRowsLogged = 10;

void note(DeviceLog& log, const std::string& text) {
    log.write("save store: " + text);
}

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    const char* detail = db ? sqlite3_errmsg(db) : nullptr;
    if (detail && text != detail) text += std::string(": ") + detail;
    return text;
}

// Runs SQL that returns no rows (or whose rows do not matter).
int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs SQL whose first row's first column is wanted as text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = text ? text : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

int queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    std::string text;
    int rc = queryText(db, sql, text);
    if (rc == SQLITE_OK) out = std::strtoll(text.c_str(), nullptr, 10);
    return rc;
}

bool fsyncPath(const std::string& path, bool directory) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string parentOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// What inspect() found wrong with a file; empty when nothing.
struct Verdict {
    int rc = SQLITE_OK;  // an SQLite error, when that is what went wrong
    std::string problem;
    int version = 0;
    bool cutShort = false;  // the file is shorter than it was written: what is left of it is genuine
    bool damaged() const { return !problem.empty() || isDamage(rc); }
};

// True when `entries` has exactly the columns every schema version has had.
bool hasOurTable(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(entries)", -1, &stmt, nullptr) != SQLITE_OK) return false;
    bool key = false, value = false, other = false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = [&](int col) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            return std::string_view(t ? t : "");
        };
        if (text(1) == "key" && sqlite3_stricmp(text(2).data(), "TEXT") == 0 &&
            sqlite3_column_int(stmt, 5) == 1)
            key = true;
        else if (text(1) == "value" && sqlite3_stricmp(text(2).data(), "INTEGER") == 0)
            value = true;
        else
            other = true;
    }
    sqlite3_finalize(stmt);
    return key && value && !other;
}

// True when `checksum` has its one column and nothing else.
bool hasChecksumTable(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(checksum)", -1, &stmt, nullptr) != SQLITE_OK) return false;
    int columns = 0;
    bool sum = false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++columns;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        sum =
            sum || (name && type && std::string_view(name) == "sum" && sqlite3_stricmp(type, "INTEGER") == 0);
    }
    sqlite3_finalize(stmt);
    return columns == 1 && sum;
}

// Whether a file of this schema version holds exactly the tables that version has. Anything beside
// them (another table, an index, a trigger, a view) is not ours: a trigger could drop or stall every
// commit.
bool hasOurSchema(sqlite3* db, std::int64_t version, std::int64_t tables) {
    if (version == 1) return tables == 1 && hasOurTable(db);
    if (version == 2) return tables == 2 && hasOurTable(db) && hasChecksumTable(db);
    return false;
}

// The rows of entries in key order, every column's type and bytes, through 64-bit FNV-1a. Each step of
// it maps the state one to one for the byte fed, so two tables that differ in any one byte, or in a
// length, never give the same sum.
class Checksum {
  public:
    void add(sqlite3_stmt* row) {
        for (int col = 0; col < 2; ++col) {
            int type = sqlite3_column_type(row, col);
            feed(static_cast<std::uint64_t>(type), 1);
            if (type == SQLITE_INTEGER) {
                feed(static_cast<std::uint64_t>(sqlite3_column_int64(row, col)), 8);
            } else if (type == SQLITE_FLOAT) {
                double d = sqlite3_column_double(row, col);
                std::uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                feed(bits, 8);
            } else if (type != SQLITE_NULL) {
                const auto* bytes = static_cast<const unsigned char*>(
                    type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(row, col))
                                        : sqlite3_column_blob(row, col));
                auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, col));
                feed(size, 8);
                for (std::size_t i = 0; i < size; ++i) feed(bytes[i], 1);
            }
        }
    }
    std::int64_t value() const { return static_cast<std::int64_t>(state); }

  private:
    void feed(std::uint64_t bits, int bytes) {
        for (int i = 0; i < bytes; ++i, bits >>= 8) state = (state ^ (bits & 0xff)) * 0x100000001b3ull;
    }
    std::uint64_t state = 0xcbf29ce484222325ull;
};

constexpr const char* kChecksumScan = "SELECT key, value FROM entries ORDER BY key";

// The checksum of the rows a prepared kChecksumScan yields (reset afterwards).
int checksumOf(sqlite3_stmt* scan, std::int64_t& out) {
    Checksum sum;
    int rc;
    while ((rc = sqlite3_step(scan)) == SQLITE_ROW) sum.add(scan);
    sqlite3_reset(scan);
    out = sum.value();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int checksumOf(sqlite3* db, std::int64_t& out) {
    sqlite3_stmt* scan = nullptr;
    int rc = sqlite3_prepare_v2(db, kChecksumScan, -1, &scan, nullptr);
    if (rc == SQLITE_OK) rc = checksumOf(scan, out);
    sqlite3_finalize(scan);
    return rc;
}

// The length a file's header promises, when it has a header SQLite trusts and no WAL or hot journal
// lies beside it (a checkpoint cut short by a crash legitimately leaves the file shorter, and SQLite
// reads the missing pages from the WAL). Zero pages: the header does not say.
struct Lengths {
    std::uint64_t size = 0, pageSize = 0, pages = 0;
    std::uint64_t promised() const { return pages * pageSize; }
};

std::optional<Lengths> lengthsOf(const std::string& path) {
    std::error_code ec;
    for (const char* side : {"-wal", "-journal"})
        if (fs::file_size(path + side, ec) > 0 && !ec) return std::nullopt;
    Lengths lengths;
    lengths.size = fs::file_size(path, ec);
    unsigned char header[100];
    std::FILE* file = ec ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    bool complete = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    if (!complete || std::memcmp(header, "SQLite format 3", 16) != 0) return std::nullopt;
    auto be32 = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    lengths.pageSize = header[16] << 8 | header[17];
    if (lengths.pageSize == 1) lengths.pageSize = 65536;
    // SQLite itself rejects other page sizes.
    if (lengths.pageSize < 512 || (lengths.pageSize & (lengths.pageSize - 1)) != 0) return std::nullopt;
    // The page count in the header is only trusted by SQLite when its change counter matches.
    lengths.pages = be32(24) == be32(92) ? be32(28) : 0;
    return lengths;
}

// Header fields that SQLite reads as "open read-only" or "unsupported" rather than as damage, though
// this game never writes anything but these values there. Empty when they are sound (or there is no
// header yet).
std::string headerProblem(const std::string& path) {
    unsigned char header[100];
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    bool complete = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    if (!complete || std::memcmp(header, "SQLite format 3", 16) != 0) return {};
    auto be32 = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    bool versions = (header[18] == 1 || header[18] == 2) && (header[19] == 1 || header[19] == 2);
    bool fractions = header[21] == 64 && header[22] == 32 && header[23] == 32;
    std::uint32_t schemaFormat = be32(44), encoding = be32(56);
    // A file whose schema still lies in its WAL holds zeros there.
    if (versions && fractions && schemaFormat <= 4 && encoding <= 3) return {};
    return "its header is damaged";
}

// SQLite reads missing bytes at the end of a file as zeros, so a cut that only took free space passes
// quick_check; the header tells how long the file must be. A file longer than that is not cut short:
// SQLite reads the pages the header counts (see overlong()).
std::string truncation(const std::string& path) {
    std::optional<Lengths> lengths = lengthsOf(path);
    if (!lengths || (lengths->pages > 0 && lengths->size > lengths->promised())) return {};
    if (lengths->size % lengths->pageSize != 0 || lengths->promised() > lengths->size)
        return "cut short: " + std::to_string(lengths->size) + " bytes, which is not the " +
               std::to_string(std::max<std::uint64_t>(lengths->pages, 1) * lengths->pageSize) +
               " its header promises";
    return {};
}

// Bytes after the last page a trusted header counts (something appended to the file): the save in front
// of them is whole. Returns the header's length, or 0 when the file is not longer than it says.
std::uint64_t overlong(const std::string& path) {
    std::optional<Lengths> lengths = lengthsOf(path);
    if (!lengths || lengths->pages == 0 || lengths->size <= lengths->promised()) return 0;
    return lengths->promised();
}

// A new file starts empty (and SQLite reads a one-byte file as empty), but neither the backup copy nor
// a write-ahead log is ever written before the file has pages (switching to WAL writes the first
// page): an empty file beside either was cut to nothing. Opened as a new save, SQLite would delete the
// log and the next checkpoint would overwrite the backup. Only asked of the file as found.
std::string cutToNothing(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size > 1) return {};
    std::string cut = "cut short: " + std::to_string(size) + " bytes, though ";
    auto wal = fs::file_size(path + "-wal", ec);
    if (!ec && wal > 0)
        return cut + "its write-ahead log of " + std::to_string(wal) + " bytes lies beside it";
    if (exists(path + ".bak")) return cut + "a backup copy lies beside it";
    return {};
}

// Checks the structure of an opened file and that it is one of ours, of a version we can read.
Verdict inspect(sqlite3* db) {
    Verdict v;
    if (const char* file = sqlite3_db_filename(db, "main"); file && *file) {
        v.problem = headerProblem(file);
        if (!v.problem.empty()) return v;
        v.problem = truncation(file);
        v.cutShort = !v.problem.empty();
        if (v.cutShort) return v;
    }
    std::string check;
    v.rc = queryText(db, "PRAGMA quick_check(1)", check);
    if (v.rc != SQLITE_OK) {
        v.problem = isDamage(v.rc) ? errorText(db, v.rc) : "";
        return v;
    }
    if (check != "ok") {
        v.problem = "integrity check failed: " + check;
        return v;
    }
    std::int64_t version = 0, tables = 0;
    if ((v.rc = queryInt(db, "PRAGMA user_version", version)) != SQLITE_OK) return v;
    if ((v.rc = queryInt(db, "SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK) return v;
    v.version = static_cast<int>(version);
    if (version > kSchemaVersion) {
        v.problem = "written by a newer version of the game (schema " + std::to_string(version) +
                    ", this one knows up to " + std::to_string(kSchemaVersion) + ")";
    } else if (version < 0 || (version == 0 && tables > 0)) {
        v.problem = "an SQLite file that is not a save of this game";
    } else if (version > 0 && !hasOurSchema(db, version, tables)) {
        v.problem = "an SQLite file whose tables are not those of a save";
    } else if (version >= 2) {
        std::int64_t rows = 0, stored = 0, sum = 0;
        if ((v.rc = queryInt(db, "SELECT count(*) FROM checksum", rows)) != SQLITE_OK ||
            (v.rc = queryInt(db, "SELECT sum FROM checksum", stored)) != SQLITE_OK ||
            (v.rc = checksumOf(db, sum)) != SQLITE_OK) {
            if (isDamage(v.rc)) v.problem = errorText(db, v.rc);
        } else if (rows != 1) {
            v.problem = "its checksum is missing";
        } else if (stored != sum) {
            v.problem = "its rows do not match their checksum";
        }
    }
    return v;
}

// Brings a file of an older schema version (0 = new) up to kSchemaVersion in one transaction.
int migrate(sqlite3* db, int from) {
    if (from == kSchemaVersion) return SQLITE_OK;
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    if (from < 1)
        rc = exec(
            db, "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID");
    if (from < 2 && rc == SQLITE_OK) {
        std::int64_t sum = 0;
        rc = exec(db, "CREATE TABLE checksum(sum INTEGER NOT NULL)");
        if (rc == SQLITE_OK) rc = checksumOf(db, sum);
        if (rc == SQLITE_OK)
            rc = exec(db, ("INSERT INTO checksum VALUES(" + std::to_string(sum) + ")").c_str());
    }
    if (rc == SQLITE_OK) {
        std::string sql = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
        rc = exec(db, sql.c_str());
    }
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return rc;
}

std::string describeValue(sqlite3_stmt* stmt, int col) {
    char buffer[64];
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER:
            std::snprintf(buffer, sizeof buffer, "%" PRId64,
                          static_cast<std::int64_t>(sqlite3_column_int64(stmt, col)));
            return buffer;
        case SQLITE_FLOAT:
            std::snprintf(buffer, sizeof buffer, "%g", sqlite3_column_double(stmt, col));
            return buffer;
        case SQLITE_NULL:
            return "NULL";
        case SQLITE_BLOB:
            return "a blob of " + std::to_string(sqlite3_column_bytes(stmt, col)) + " bytes";
        default: {
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            return "\"" + text + "\"";
        }
    }
}

// Reads every usable row; rows that cannot be a 32-bit value under a text key are described in
// `skipped` and left in the file untouched.
int loadRows(sqlite3* db, KeyTable& out, std::vector<std::string>& skipped, int& skippedCount) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string why;
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            why = "its key is " + describeValue(stmt, 0) + ", not text";
        } else if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
            why = "value " + describeValue(stmt, 1) + " is not an integer";
        } else {
            std::int64_t value = sqlite3_column_int64(stmt, 1);
            if (value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max())
                why = "value " + describeValue(stmt, 1) + " is outside the 32-bit range";
            else {
                // Keys are unique: the column is the primary key.
                std::string_view key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
                out.add(key, StoreKey::hashOf(key), static_cast<std::int32_t>(value));
            }
        }
        if (why.empty()) continue;
        if (++skippedCount <= kSkippedRowsLogged) {
            if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT)
                why = "key " + describeValue(stmt, 0) + ": " + why;
            skipped.push_back(why);
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A name beside `path` for a temporary file that no other process, and no other copy in this one, uses
// at the same time: two games refreshing one backup must never write into each other's copy.
std::string temporaryBeside(const std::string& path) {
    static std::atomic<unsigned> made{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
}

// Removes the temporary copies beside `path` that a stopped game left: the unnamed one of older
// versions, and those of processes that no longer run.
void removeLeftoverTemporaries(const std::string& path) {
    const std::string prefix = fs::path(path).filename().string() + ".tmp";
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(parentOf(path), ec)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = name.substr(prefix.size());
        if (rest.size() > 8 && rest.compare(rest.size() - 8, 8, "-journal") == 0)
            rest.resize(rest.size() - 8);
        bool stale = rest.empty();
        if (rest.size() > 1 && rest[0] == '-') {
            long pid = std::strtol(rest.c_str() + 1, nullptr, 10);
            stale = pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        std::error_code removeError;
        if (stale) fs::remove(entry.path(), removeError);
    }
}

// Copies a whole database into destPath atomically: a temporary file of this copy's own is written with
// the online backup API, switched out of WAL so it is one self-contained file, closed, synced, checked
// as a save is checked when it is opened (structure, schema, checksum), and only then renamed over
// destPath. A crash or a failure at any point leaves the old destPath as it was.
bool copyDatabase(sqlite3* source, const std::string& destPath, std::string& why) {
    std::string tmp = temporaryBeside(destPath);
    std::error_code ec;
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // Syncing is done once, by hand, before the rename; a half-written copy is simply discarded.
        exec(dest, "PRAGMA synchronous=OFF");
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            int finish = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finish : rc;
        } else {
            rc = sqlite3_errcode(dest);
        }
        // The copied header still says WAL; a backup copy must not need -wal/-shm files beside it.
        if (rc == SQLITE_OK) rc = exec(dest, "PRAGMA journal_mode=DELETE");
    }
    if (rc != SQLITE_OK) why = errorText(dest, rc);
    int closed = sqlite3_close(dest);
    if (rc == SQLITE_OK && closed != SQLITE_OK) {
        rc = closed;
        why = sqlite3_errstr(closed);
    }
    if (rc == SQLITE_OK && !fsyncPath(tmp, false)) {
        rc = SQLITE_IOERR;
        why = "cannot sync " + tmp;
    }
    if (rc == SQLITE_OK) {
        sqlite3* check = nullptr;
        rc = sqlite3_open_v2(tmp.c_str(), &check, SQLITE_OPEN_READONLY, nullptr);
        Verdict verdict;
        if (rc == SQLITE_OK) verdict = inspect(check);
        if (rc != SQLITE_OK || verdict.damaged() || verdict.rc != SQLITE_OK || verdict.version < 1) {
            why = "the copy does not check out (" +
                  (rc != SQLITE_OK            ? errorText(check, rc)
                   : !verdict.problem.empty() ? verdict.problem
                   : verdict.rc != SQLITE_OK  ? errorText(check, verdict.rc)
                                              : std::string("it holds no save")) +
                  ")";
            rc = SQLITE_CORRUPT;
        }
        sqlite3_close_v2(check);
    }
    if (rc == SQLITE_OK && std::rename(tmp.c_str(), destPath.c_str()) != 0) {
        rc = SQLITE_IOERR;
        why = "cannot rename " + tmp + " to " + destPath;
    }
    if (rc != SQLITE_OK) {
        fs::remove(tmp, ec);
        fs::remove(tmp + "-journal", ec);
        return false;
    }
    fsyncPath(parentOf(destPath), true);
    return true;
}

// Renames a damaged file (and the journal that belongs to it) to the first free
// "<path>.damaged-<n>". Returns the new name, or empty when it could not be moved.
std::string freeDamagedName(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string target = path + ".damaged-" + std::to_string(n);
        if (!exists(target) && !exists(target + "-wal") && !exists(target + "-journal")) return target;
    }
}

std::string moveAside(const std::string& path) {
    std::string target = freeDamagedName(path);
    if (std::rename(path.c_str(), target.c_str()) != 0) return {};
    for (const char* side : {"-wal", "-journal"})
        if (exists(path + side)) std::rename((path + side).c_str(), (target + side).c_str());
    // The shared-memory index is rebuilt from the WAL; a stale one must not meet a new file.
    std::error_code ec;
    fs::remove(path + "-shm", ec);
    fsyncPath(parentOf(path), true);
    return target;
}

// Copies a file to the first free "<path>.damaged-<n>", synced. Returns the name, or empty on failure.
std::string keepCopy(const std::string& path) {
    std::string target = freeDamagedName(path);
    std::error_code ec;
    if (!fs::copy_file(path, target, ec) || !fsyncPath(target, false)) {
        fs::remove(target, ec);
        return {};
    }
    fsyncPath(parentOf(path), true);
    return target;
}

// Opens a read-only in-memory copy of a database image (which it takes over), or returns null.
sqlite3* openImage(std::string image) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    auto size = static_cast<sqlite3_int64>(image.size());
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!buffer) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::memcpy(buffer, image.data(), image.size());
    if (sqlite3_deserialize(db, "main", buffer, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// The rows of a save that was cut short which can still be read for sure: only whole pages count,
// since a row on the cut page may have lost its last bytes and would read as zeros; a row counts when
// every page on the way to it is whole. The file itself is only read.
std::vector<std::pair<std::string, std::int32_t>> salvage(const std::string& path) {
    std::vector<std::pair<std::string, std::int32_t>> rows;
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
        std::fclose(file);
    }
    if (bytes.size() < 100 || bytes.compare(0, 16, "SQLite format 3\0", 16) != 0) return rows;
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(byte(at)) << 24 | std::uint32_t(byte(at + 1)) << 16 |
               std::uint32_t(byte(at + 2)) << 8 | byte(at + 3);
    };
    std::size_t pageSize = byte(16) << 8 | byte(17);
    if (pageSize == 1) pageSize = 65536;
    std::size_t usable = pageSize - byte(20);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || usable < 480) return rows;
    std::size_t whole = bytes.size() / pageSize;
    std::size_t promised = be32(24) == be32(92) ? be32(28) : 0;
    if (whole == 0) return rows;
    bytes.resize(whole * pageSize);
    // Both copies are opened as plain files of their own length: not WAL, header page count as long.
    auto image = [&](std::size_t pages) {
        std::string copy = bytes;
        copy.resize(pages * pageSize);
        copy[18] = copy[19] = 1;
        for (int i = 0; i < 4; ++i) {
            copy[28 + i] = static_cast<char>(pages >> (24 - 8 * i));
            copy[92 + i] = copy[24 + i];
        }
        return copy;
    };
    sqlite3* exact = openImage(image(whole));
    std::int64_t version = 0, tables = 0;
    if (!exact || queryInt(exact, "PRAGMA user_version", version) != SQLITE_OK ||
        queryInt(exact, "SELECT count(*) FROM sqlite_master", tables) != SQLITE_OK || version < 1 ||
        version > kSchemaVersion || !hasOurSchema(exact, version, tables)) {
        sqlite3_close_v2(exact);
        return rows;
    }
    // A table scan stops at the first missing page. To find the keys beyond it, a second copy has each
    // missing page stand in as a leaf of one row with a NULL key (which no save has), so that the scan
    // steps over it; every key found there is then looked up in the exact copy, which only answers
    // what whole pages hold (a stand-in read as the end of a long key, say, is not found there).
    std::vector<std::string> keys;
    // A header that promises more than a save could hold is not believed; the scan then stops early.
    std::size_t pages = promised > whole && promised * pageSize <= (16u << 20) ? promised : whole;
    std::string padded = image(pages);
    for (std::size_t page = whole; page < pages; ++page) {
        char* p = padded.data() + page * pageSize;  // all zeros so far
        std::size_t cell = usable - 4;
        p[0] = 0x0a;  // a leaf of an index b-tree, which is what a WITHOUT ROWID table is made of
        p[4] = 1;     // one cell
        p[5] = p[8] = static_cast<char>(cell >> 8);  // where the cells start, and the pointer to the one
        p[6] = p[9] = static_cast<char>(cell & 0xff);
        const char nullRow[] = {3, 3, 0, 0};  // payload size, record header size, NULL, NULL
        std::memcpy(p + cell, nullRow, sizeof nullRow);
    }
    if (sqlite3* stepped = openImage(std::move(padded))) {
        sqlite3_stmt* scan = nullptr;
        if (sqlite3_prepare_v2(stepped, "SELECT key FROM entries", -1, &scan, nullptr) == SQLITE_OK)
            while (sqlite3_step(scan) == SQLITE_ROW)
                if (sqlite3_column_type(scan, 0) == SQLITE_TEXT)
                    keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(scan, 0)),
                                      static_cast<std::size_t>(sqlite3_column_bytes(scan, 0)));
        sqlite3_finalize(scan);
        sqlite3_close_v2(stepped);
    }
    sqlite3_stmt* lookup = nullptr;
    if (sqlite3_prepare_v2(exact, "SELECT value FROM entries WHERE key = ?1", -1, &lookup, nullptr) ==
        SQLITE_OK) {
        for (const std::string& key : keys) {
            sqlite3_bind_text(lookup, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(lookup) == SQLITE_ROW && sqlite3_column_type(lookup, 0) == SQLITE_INTEGER) {
                std::int64_t value = sqlite3_column_int64(lookup, 0);
                if (value >= std::numeric_limits<std::int32_t>::min() &&
                    value <= std::numeric_limits<std::int32_t>::max())
                    rows.emplace_back(key, static_cast<std::int32_t>(value));
            }
            sqlite3_reset(lookup);
        }
    }
    sqlite3_finalize(lookup);
    sqlite3_close_v2(exact);
    return rows;
}

}  // namespace

std::string SqliteStore::whyNotASave(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {};
    if (ec) return ec.message();
    if (status.type() != fs::file_type::regular) return "it is not a regular file";
    if (fs::file_size(path, ec) <= 1 || ec) return {};
    char magic[16] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::string("it cannot be read: ") + std::strerror(errno);
    bool complete = std::fread(magic, 1, sizeof magic, file) == sizeof magic;
    std::fclose(file);
    if (!complete || std::memcmp(magic, "SQLite format 3", 16) != 0) return "it is not an SQLite file";
    // Immutable: nothing beside the file is created or read; a schema still in a WAL reads as new.
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    std::string why;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        std::int64_t version = 0, tables = 0;
        // A file SQLite cannot read may be a damaged save: opening sets it aside.
        if (queryInt(db, "PRAGMA user_version", version) == SQLITE_OK &&
            queryInt(db, "SELECT count(*) FROM sqlite_master", tables) == SQLITE_OK &&
            ((version == 0 && tables > 0) || version < 0 ||
             (version > 0 && version <= kSchemaVersion && !hasOurSchema(db, version, tables))))
            why = "it is an SQLite file of something else";
    }
    sqlite3_close_v2(db);
    return why;
}

SqliteStore::SqliteStore(std::string path, DeviceLog& log) : filePath(std::move(path)), log(log) {
    dirty.reserve(256);
    open();
    for (const std::string& line : laterNotes) note(log, line);
    laterNotes.clear();
}

SqliteStore::~SqliteStore() {
    close();
    releaseLock();
}

std::int32_t SqliteStore::get(std::string_view key, std::int32_t defaultValue) {
    return get(StoreKey(key), defaultValue);
}

void SqliteStore::set(std::string_view key, std::int32_t value) {
    set(StoreKey(key), value);
}

std::int32_t SqliteStore::get(const StoreKey& key, std::int32_t defaultValue) {
    const KeyTable::Entry* entry = values.find(key);
    return entry ? entry->value : defaultValue;
}

void SqliteStore::set(const StoreKey& key, std::int32_t value) {
    KeyTable::Entry* entry = values.find(key);
    if (!entry) {
        dirty.push_back(values.add(key, value, true));
        return;
    }
    if (entry->value == value) return;
    entry->value = value;
    if (!entry->dirty) {
        entry->dirty = true;
        dirty.push_back(values.indexOf(*entry));
    }
}

void SqliteStore::deleteAll() {
    values.clear();
    dirty.clear();
    wipePending = true;
}

SaveStore::Entries SqliteStore::entries() const {
    return values.sorted();
}

void SqliteStore::afterFrame(double nowSeconds) {
    if (readOnlySave) retryWriting(nowSeconds);
    if (!db) return;
    if (pending()) {
        // Changes are stamped with the end of the frame that made them, so none is committed early.
        if (!changeSeen) {
            changeSeen = true;
            changeSeenAt = nowSeconds;
        } else if (nowSeconds - changeSeenAt >= kCommitDelay) {
            commitNow();
        }
    }
    requestBackup(nowSeconds);
}

void SqliteStore::commit() {
    commitNow();
}

void SqliteStore::checkpoint() {
    if (!db || !commitNow()) return;
    waitForBackup();
    noteBackupOutcome();
    if (backedUp == committedGeneration) return;
    // Fold the WAL back into the file now, between scenes, rather than in some commit mid-play.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    std::string why;
    if (copyDatabase(db, filePath + ".bak", why)) {
        backedUp = committedGeneration;
        backupFailing = false;
    } else if (!backupFailing) {
        backupFailing = true;
        note(log, std::string("could not refresh the backup copy ") + filePath + ".bak (" + why +
                      "); the previous one is kept");
    }
}

void SqliteStore::requestBackup(double nowSeconds) {
    noteBackupOutcome();
    if (backedUp == committedGeneration) return;
    if (backupEverRequested && nowSeconds - lastBackupAt < kBackupInterval) return;
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        if (worker.busy) return;
        worker.busy = worker.requested = true;
        worker.wanted = committedGeneration;
    }
    backupEverRequested = true;
    lastBackupAt = nowSeconds;
    if (!worker.thread.joinable()) worker.thread = std::thread([this] { runWorker(); });
    worker.changed.notify_all();
}

// The worker: copies the committed save whenever asked, through a read-only connection of its own (in
// WAL mode it reads a snapshot while the frame thread goes on committing). It never logs: the
// frame thread says what came of it (noteBackupOutcome).
void SqliteStore::runWorker() {
    std::unique_lock<std::mutex> lock(worker.mutex);
    for (;;) {
        worker.changed.wait(lock, [&] { return worker.stop || worker.requested; });
        if (worker.stop) return;
        worker.requested = false;
        std::uint64_t generation = worker.wanted;
        lock.unlock();
        std::string why;
        bool copied = copySave(filePath, filePath + ".bak", why);
        lock.lock();
        if (copied)
            worker.copied = std::max(worker.copied, generation);
        else
            worker.failure = why;
        worker.busy = false;
        worker.changed.notify_all();
    }
}

void SqliteStore::waitForBackup() {
    std::unique_lock<std::mutex> lock(worker.mutex);
    worker.changed.wait(lock, [&] { return !worker.busy; });
}

void SqliteStore::noteBackupOutcome() {
    std::string failure;
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        backedUp = std::max(backedUp, worker.copied);
        failure.swap(worker.failure);
    }
    if (failure.empty()) {
        if (backedUp == committedGeneration) backupFailing = false;
        return;
    }
    if (!backupFailing)
        note(log, std::string("could not refresh the backup copy ") + filePath + ".bak (" + failure +
                      "); the previous one is kept");
    backupFailing = true;
}

void SqliteStore::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        worker.stop = true;
    }
    worker.changed.notify_all();
    if (worker.thread.joinable()) worker.thread.join();
    std::lock_guard<std::mutex> lock(worker.mutex);
    worker.stop = worker.requested = worker.busy = false;
}

bool SqliteStore::copySave(const std::string& from, const std::string& to, std::string& why) {
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    bool copied = false;
    if (rc != SQLITE_OK) {
        why = errorText(source, rc);
    } else {
        sqlite3_busy_timeout(source, 1000);
        copied = copyDatabase(source, to, why);
    }
    sqlite3_close_v2(source);
    return copied;
}

void SqliteStore::abandon() {
    // What a killed process leaves behind: the last commit, nothing of what came after.
    stopWorker();
    for (std::uint32_t i : dirty) values.at(i).dirty = false;
    dirty.clear();
    wipePending = false;
    changeSeen = false;
    if (db) {
        finalizeStatements();
        sqlite3_close_v2(db);
        db = nullptr;
    }
    releaseLock();
}

void SqliteStore::close() {
    stopWorker();
    if (db) {
        // The backup leaves with the game as the save does, so that damage found at the next start
        // costs nothing of this session (checkpoint() commits first).
        checkpoint();
        finalizeStatements();
        sqlite3_close_v2(db);
        db = nullptr;
    }
    releaseLock();
}

bool SqliteStore::commitNow() {
    if (!pending()) return true;
    if (!db) return false;
    changeSeen = false;
    auto run = [](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    };
    int rc = run(beginStmt);
    if (rc == SQLITE_OK && wipePending) rc = run(wipeStmt);
    for (std::size_t i = 0; rc == SQLITE_OK && i < dirty.size(); ++i) {
        const KeyTable::Entry& entry = values.at(dirty[i]);
        sqlite3_bind_text(upsertStmt, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsertStmt, 2, entry.value);
        rc = run(upsertStmt);
    }
    sqlite3_clear_bindings(upsertStmt);
    // The sum of the whole table as this transaction leaves it, skipped rows included.
    std::int64_t sum = 0;
    if (rc == SQLITE_OK) rc = checksumOf(sumStmt, sum);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int64(checksumStmt, 1, sum);
        rc = run(checksumStmt);
    }
    if (rc == SQLITE_OK) rc = run(commitStmt);
    if (rc != SQLITE_OK) {
        std::string why = errorText(db, rc);
        if (!sqlite3_get_autocommit(db)) run(rollbackStmt);
        if (!failing)
            note(log, std::string("could not save to ") + filePath + " (" + why +
                          "); the changes are kept in memory and saving will be retried");
        failing = true;
        ++failedCommits;
        return false;
    }
    for (std::uint32_t index : dirty) values.at(index).dirty = false;
    dirty.clear();
    wipePending = false;
    ++committedGeneration;
    if (failing) note(log, std::string("saving to ") + filePath + " works again");
    failing = false;
    failedCommits = 0;
    return true;
}

void SqliteStore::finalizeStatements() {
    for (sqlite3_stmt** stmt :
         {&beginStmt, &commitStmt, &rollbackStmt, &upsertStmt, &wipeStmt, &sumStmt, &checksumStmt}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
}

SqliteStore::Outcome SqliteStore::tryOpen(std::string& why, bool keepValues) {
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(filePath.c_str(), &handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Outcome outcome = Outcome::Opened;
    auto failed = [&](int code) {
        why = errorText(handle, code);
        return isDamage(code) ? Outcome::Damaged : Outcome::Failed;
    };
    if (rc == SQLITE_OK && sqlite3_db_readonly(handle, "main") == 1) {
        why = "it can only be read";
        outcome = Outcome::Failed;
    } else if (rc != SQLITE_OK) {
        outcome = failed(rc);
    } else {
        sqlite3_extended_result_codes(handle, 1);
        // Opening may wait a moment for another connection; commits never wait (see below).
        sqlite3_busy_timeout(handle, 1000);
        Verdict verdict = inspect(handle);
        std::string mode;
        KeyTable loaded;
        std::vector<std::string> skipped;
        int skippedCount = 0;
        if (verdict.damaged()) {
            why = verdict.problem.empty() ? errorText(handle, verdict.rc) : verdict.problem;
            outcome = verdict.cutShort ? Outcome::CutShort : Outcome::Damaged;
        } else if (verdict.rc != SQLITE_OK) {
            outcome = failed(verdict.rc);
        } else if ((rc = queryText(handle, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK ||
                   (rc = exec(handle, "PRAGMA synchronous=FULL")) != SQLITE_OK ||
                   (rc = migrate(handle, verdict.version)) != SQLITE_OK) {
            outcome = failed(rc);
        } else if (!hasOurTable(handle)) {
            why = "an SQLite file whose tables are not those of a save";
            outcome = Outcome::Damaged;
        } else if ((rc = loadRows(handle, loaded, skipped, skippedCount)) != SQLITE_OK) {
            outcome = failed(rc);
        } else {
            auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
                if (rc == SQLITE_OK)
                    rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            };
            prepare("BEGIN IMMEDIATE", &beginStmt);
            prepare("COMMIT", &commitStmt);
            prepare("ROLLBACK", &rollbackStmt);
            prepare(
                "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
                &upsertStmt);
            prepare("DELETE FROM entries", &wipeStmt);
            prepare(kChecksumScan, &sumStmt);
            prepare("UPDATE checksum SET sum = ?1", &checksumStmt);
            if (rc != SQLITE_OK) {
                outcome = failed(rc);
                finalizeStatements();
            } else {
                // Said after what open() says of the file it ended up with.
                if (keepValues) {
                    sqlite3_busy_timeout(handle, 0);
                    db = handle;
                    return outcome;
                }
                if (mode != "wal")
                    laterNotes.push_back(filePath + " could not switch to WAL (journal mode " + mode + ")");
                for (const auto& line : skipped)
                    laterNotes.push_back("skipped a row of " + filePath + " (" + line + ")");
                if (skippedCount > kSkippedRowsLogged)
                    laterNotes.push_back("skipped " + std::to_string(skippedCount - kSkippedRowsLogged) +
                                         " more unusable rows in " + filePath);
                // A frame must never stall on a lock: a busy file fails the commit, which is retried.
                sqlite3_busy_timeout(handle, 0);
                values = std::move(loaded);
                db = handle;
                return outcome;
            }
        }
    }
    sqlite3_close_v2(handle);
    return outcome;
}

// Reads a save that cannot be written, writing nothing beside it: from a private copy of the file and
// its WAL when the WAL holds commits (SQLite needs to write to apply it), else from the file's bytes.
bool SqliteStore::loadReadOnly(std::string& why) {
    std::error_code ec;
    if (!exists(filePath)) return true;  // nothing saved yet
    if (fs::is_directory(filePath, ec)) {
        why = "it is a folder";
        return false;
    }
    std::string problem = headerProblem(filePath);
    if (problem.empty()) problem = truncation(filePath);
    if (!problem.empty()) {
        why = "it is damaged too: " + problem;
        return false;
    }
    sqlite3* handle = nullptr;
    std::string copyDir;
    auto wal = fs::file_size(filePath + "-wal", ec);
    if (!ec && wal > 0 && fs::is_regular_file(filePath + "-wal", ec)) {
        std::string pattern = (fs::temp_directory_path(ec) / "escape-save.XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) {
            copyDir = pattern;
            const std::string copy = copyDir + "/save.db";
            if (fs::copy_file(filePath, copy, ec) && fs::copy_file(filePath + "-wal", copy + "-wal", ec) &&
                sqlite3_open_v2(copy.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                nullptr) != SQLITE_OK) {
                sqlite3_close_v2(handle);
                handle = nullptr;
            }
        }
    }
    if (!handle) {
        std::string bytes;
        if (std::FILE* file = std::fopen(filePath.c_str(), "rb")) {
            char chunk[65536];
            for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
            std::fclose(file);
        } else {
            why = std::string("it cannot be read: ") + std::strerror(errno);
        }
        if (bytes.size() >= 100) bytes[18] = bytes[19] = 1;  // one plain file: no WAL to look for
        if (!bytes.empty())
            handle = openImage(std::move(bytes));
        else if (why.empty())
            return true;  // an empty file: a new save
    }
    bool loaded = false;
    if (handle) {
        Verdict verdict = inspect(handle);
        KeyTable rows;
        std::vector<std::string> skipped;
        int skippedCount = 0;
        if (verdict.damaged() || verdict.rc != SQLITE_OK) {
            why = "it cannot be read either (" +
                  (verdict.problem.empty() ? errorText(handle, verdict.rc) : verdict.problem) + ")";
        } else if (verdict.version == 0) {
            loaded = true;
        } else if (int rc = loadRows(handle, rows, skipped, skippedCount); rc != SQLITE_OK) {
            why = "it cannot be read either (" + errorText(handle, rc) + ")";
        } else {
            values = std::move(rows);
            for (const auto& line : skipped)
                laterNotes.push_back("skipped a row of " + filePath + " (" + line + ")");
            loaded = true;
        }
    } else if (why.empty()) {
        why = "it cannot be read either";
    }
    sqlite3_close_v2(handle);
    if (!copyDir.empty()) fs::remove_all(copyDir, ec);
    return loaded;
}

// The save could only be read: try writing again now and then, keeping what is in memory (which is
// what the file held plus the changes made since), so that the notice goes once saving works.
void SqliteStore::retryWriting(double nowSeconds) {
    if (!retryClockStarted) {
        retryClockStarted = true;
        lastWriteTry = nowSeconds;
        return;
    }
    if (nowSeconds - lastWriteTry < kWriteRetryInterval) return;
    lastWriteTry = nowSeconds;
    std::string why;
    if (tryOpen(why, true) != Outcome::Opened) return;
    readOnlySave = false;
    changeSeen = false;
    note(log, std::string("saving to ") + filePath + " works again");
    commitNow();
}

bool SqliteStore::restoreBackup(std::string& why) {
    std::string backupPath = filePath + ".bak";
    if (!exists(backupPath)) {
        why = "there is no backup copy";
        return false;
    }
    sqlite3* backup = nullptr;
    int rc = sqlite3_open_v2(backupPath.c_str(), &backup, SQLITE_OPEN_READONLY, nullptr);
    bool ok = false;
    if (rc != SQLITE_OK) {
        why = "the backup copy cannot be opened (" + errorText(backup, rc) + ")";
    } else {
        Verdict verdict = inspect(backup);
        if (verdict.damaged() || verdict.rc != SQLITE_OK)
            why = "the backup copy is unusable too (" +
                  (verdict.problem.empty() ? errorText(backup, verdict.rc) : verdict.problem) + ")";
        else if (verdict.version == 0)
            why = "the backup copy holds no save";
        else if (!copyDatabase(backup, filePath, why))
            why = "the backup copy could not be restored (" + why + ")";
        else
            ok = true;
    }
    sqlite3_close_v2(backup);
    return ok;
}

// The save is gone while its backup copy is there: the game was stopped between moving a damaged save
// aside and putting the backup in its place (or the file was removed). A new game here would let the
// next checkpoint overwrite the backup, so the backup takes the save's place.
bool SqliteStore::continueFromBackupOfMissingSave() {
    // A journal without its database cannot be applied to the backup: it belongs to the file moved
    // aside. Kept under another name; the shared-memory index is only rebuilt from it.
    std::error_code ec;
    for (const char* side : {"-wal", "-journal"})
        if (exists(filePath + side)) fs::rename(filePath + side, filePath + ".orphan" + side, ec);
    fs::remove(filePath + "-shm", ec);
    std::string why;
    if (restoreBackup(why)) {
        std::string reopenWhy;
        if (tryOpen(reopenWhy) == Outcome::Opened) {
            note(log, filePath + " is missing; continuing from the backup copy " + filePath + ".bak");
            backedUp = committedGeneration;
            return true;
        }
        fs::remove(filePath, ec);
        why = "the restored backup copy cannot be opened (" + reopenWhy + ")";
    }
    note(log, filePath + " is missing and " + why + ", so the game starts with an empty save");
    return false;
}

// Bytes appended to a save do not spoil the pages in front of them: the original is kept as found,
// and the save goes on from the length its header gives (else every later start would find them again).
void SqliteStore::trimAppendedBytes() {
    std::uint64_t length = overlong(filePath);
    if (length == 0) return;
    std::error_code ec;
    const std::string found = std::to_string(fs::file_size(filePath, ec)) + " bytes, longer than the " +
                              std::to_string(length) + " its header promises";
    std::string keptAs = keepCopy(filePath);
    if (keptAs.empty()) {
        note(log, filePath + " is " + found + "; it could not be copied aside, so it is read as it is");
        return;
    }
    fs::resize_file(filePath, length, ec);
    if (!ec && !fsyncPath(filePath, false)) ec = std::make_error_code(std::errc::io_error);
    note(log, filePath + " is " + found + "; kept a copy of it as " + keptAs +
                  (ec ? " (the extra bytes could not be cut off: " + ec.message() + ")"
                      : " and went on with its first " + std::to_string(length) + " bytes"));
}

// One game at a time owns a save: an advisory lock on "<path>.lock", which the system drops when the
// process ends however it ends, so a killed game never keeps the next one out. In a folder where that
// file cannot be made the save itself is locked. When neither can be opened there is nothing another
// game could spoil either, and the store goes on.
bool SqliteStore::takeLock() {
    int fd = ::open((filePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        usedElsewhere = held;
        return !held;
    }
    lockFd = fd;
    return true;
}

void SqliteStore::releaseLock() {
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}

void SqliteStore::open() {
    std::error_code ec;
    fs::create_directories(parentOf(filePath), ec);
    if (ec) {
        note(log, std::string("cannot create the folder of ") + filePath + " (" + ec.message() +
                      "); playing on without saving");
        return;
    }
    if (!takeLock()) {
        note(log, filePath + " is in use by another game that is running; this one leaves it alone");
        return;
    }
    removeLeftoverTemporaries(filePath);
    removeLeftoverTemporaries(filePath + ".bak");
    if (!exists(filePath) && exists(filePath + ".bak") && continueFromBackupOfMissingSave()) return;
    trimAppendedBytes();
    std::string why = cutToNothing(filePath);
    Outcome outcome = why.empty() ? tryOpen(why) : Outcome::CutShort;
    if (outcome == Outcome::Opened) return;
    if (outcome == Outcome::Failed) {
        std::string readWhy;
        if (loadReadOnly(readWhy)) {
            readOnlySave = true;
            note(log, std::string("cannot write to ") + filePath + " (" + why +
                          "); the game goes on from what it holds, without saving until it can be written");
            return;
        }
        note(log, std::string("cannot open ") + filePath + " (" + why + "; " + readWhy +
                      "); playing on without saving");
        return;
    }
    std::string keptAs = moveAside(filePath);
    if (keptAs.empty()) {
        note(log, "cannot use " + filePath + " (" + why + ") nor move it aside; playing on without saving");
        return;
    }
    std::string damageLine = "cannot use " + filePath + " (" + why + "); moved it aside to " + keptAs;
    std::string backupWhy;
    if (restoreBackup(backupWhy)) {
        std::string reopenWhy;
        if (tryOpen(reopenWhy) == Outcome::Opened) {
            note(log, damageLine);
            note(log, std::string("continuing from the backup copy ") + filePath + ".bak");
            backedUp = committedGeneration;
            return;
        }
        // The copy was checked before it was restored, so this is an I/O failure; the .bak stays.
        fs::remove(filePath, ec);
        backupWhy = "the restored backup copy cannot be opened (" + reopenWhy + ")";
    }
    // What is left of a file that was cut short is genuine: its readable rows are the best save there is.
    std::vector<std::pair<std::string, std::int32_t>> rows;
    if (outcome == Outcome::CutShort) rows = salvage(keptAs);
    if (rows.empty())
        note(log, damageLine + "; " + backupWhy + ", so the game starts with an empty save");
    else
        note(log, damageLine + "; " + backupWhy + ", so the game goes on with the " +
                      std::to_string(rows.size()) + (rows.size() == 1 ? " entry" : " entries") +
                      " still readable in it");
    if (tryOpen(why) != Outcome::Opened)
        note(log, std::string("cannot create ") + filePath + " (" + why + "); playing on without saving");
    for (const auto& [key, value] : rows) set(key, value);
    commitNow();
}

std::unique_ptr<SaveStore> openSave(const std::string& path, DeviceLog& log) {
    if (path.empty()) return std::make_unique<UnsavedStore>();
    auto store = std::make_unique<SqliteStore>(path, log);
    if (store->inUseElsewhere()) return nullptr;
    return store;
}

}  // namespace platform
