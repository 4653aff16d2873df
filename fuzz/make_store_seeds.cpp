// Writes seed inputs for fuzz_store_open, each made by the real SqliteStore, so the seeds follow the
// file format whenever the store changes it. Usage: make_store_seeds OUTPUT_DIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "StoreInput.h"
#include "platform/DeviceLog.h"
#include "platform/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new, empty folder holding nothing but the save to be made.
fs::path freshSave(const std::string& name) {
    const fs::path dir = fuzz::scratchDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir / "save.db";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    std::vector<std::pair<std::string, std::string>> seeds;
    platform::MemoryLog log;

    {  // A new save: the schema and nothing else.
        const fs::path save = freshSave("empty");
        platform::SqliteStore(save.string(), log).close();
        seeds.emplace_back("empty-save", readFile(save));
    }
    fs::path withKeys;
    {  // A few keys, committed and checkpointed as between two scenes.
        withKeys = freshSave("keys");
        platform::SqliteStore store(withKeys.string(), log);
        store.set("progress.room", 2);
        store.set("inventory.key", 1);
        store.set("settings.sound", -1);
        store.set("\xe9\x8d\xb5", 2147483647);  // a Japanese key, the largest value
        store.checkpoint();
        store.close();
        seeds.emplace_back("few-keys", readFile(withKeys));
    }
    {  // Enough keys for more than one page of the table.
        const fs::path save = freshSave("many");
        platform::SqliteStore store(save.string(), log);
        for (int i = 0; i < 400; ++i)
            store.set("room" + std::to_string(i % 7) + ".item" + std::to_string(i), i * 37);
        store.close();
        seeds.emplace_back("many-keys", readFile(save));
    }
    {  // Wiped after use.
        const fs::path save = freshSave("wiped");
        platform::SqliteStore store(save.string(), log);
        store.set("progress.room", 5);
        store.commit();
        store.deleteAll();
        store.set("settings.sound", 1);
        store.close();
        seeds.emplace_back("wiped", readFile(save));
    }
    {  // As a killed game leaves it: the last commits still in the write-ahead log.
        const fs::path save = freshSave("wal");
        platform::SqliteStore store(save.string(), log);
        store.set("progress.room", 1);
        store.commit();
        store.set("progress.room", 4);
        store.set("inventory.coin", 3);
        store.commit();
        seeds.emplace_back("killed-with-wal",
                           fuzz::joinParts({readFile(save), readFile(save.string() + "-wal")}));
        store.abandon();
    }
    // A save that is no database, with a good backup copy beside it.
    seeds.emplace_back("damaged-with-backup",
                       fuzz::joinParts({"this is no save file", "", readFile(withKeys)}));

    for (const auto& [name, bytes] : seeds) {
        if (bytes.empty()) {
            std::fprintf(stderr, "make_store_seeds: the store wrote nothing for %s\n", name.c_str());
            return 1;
        }
        std::ofstream(out / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::printf("make_store_seeds: %zu seeds in %s\n", seeds.size(), out.c_str());
    return 0;
}
