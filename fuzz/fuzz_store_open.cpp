// Any bytes as the save file (and, split by the separator of StoreInput.h, as its write-ahead log and
// its backup copy): opening must never crash, a damaged file is set aside, and whatever the store
// opened must keep what is committed to it.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "StoreInput.h"
#include "platform/DeviceLog.h"
#include "platform/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string logText(const platform::MemoryLog& log) {
    std::string s;
    for (const std::string& line : log.lines()) s += line + "\n";
    return s;
}

constexpr std::string_view kProbeKey = "fuzz.probe";
constexpr std::int32_t kProbeValue = 0x5eed;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = fuzz::scratchDir() / "save";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path save = dir / "save.db";

    const std::vector<std::string_view> parts =
        fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size));
    writeFile(save, parts[0]);
    if (parts.size() > 1) writeFile(save.string() + "-wal", parts[1]);
    if (parts.size() > 2) writeFile(save.string() + ".bak", parts[2]);

    platform::MemoryLog log;
    bool committed = false;
    {
        platform::SqliteStore store(save.string(), log);
        for (std::string_view key : {"", "a", "progress.room", "settings.sound", "\xff\xfe"})
            store.get(key, -1);
        store.set(kProbeKey, kProbeValue);
        store.set("a", 1);
        store.set("a", 2);
        store.commit();
        committed = store.durable() && !store.pending();
        store.checkpoint();
        store.set("progress.room", 3);
        store.afterFrame(0);
        store.afterFrame(1);
    }
    // What was committed to the file the store chose must be there when the game starts again.
    if (committed) {
        platform::MemoryLog again;
        platform::SqliteStore reopened(save.string(), again);
        if (reopened.get(kProbeKey, 0) != kProbeValue)
            fuzz::broken("a committed value is gone after reopening",
                         logText(log) + "--- reopened:\n" + logText(again));
        if (reopened.get("a", 0) != 2)
            fuzz::broken("the last committed value of a key was not kept", logText(again));
        if (reopened.get("progress.room", 0) != 3)
            fuzz::broken("a change committed after the checkpoint was lost", logText(again));
    }
    return 0;
}
