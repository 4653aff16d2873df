// Store keys remember where a store last found them; that memory must never answer for another
// store, for a store emptied since, or for a new store made where an old one was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "platform/DeviceLog.h"
#include "platform/SaveStore.h"
#include "platform/SqliteStore.h"

namespace platform {
namespace {

// Runs a table of small scenarios, each a lambda that drives one or more stores through these two
// keys and folds its reads into a single number for the loop to compare. The keys are shared by
// all the scenarios, so each starts with whatever the keys remember from the one before. A failed
// lookup shows as the default -1, which keeps it distinct from the stored values.
constinit StoreKey kDoor("KEY_DOOR"), kLamp("KEY_LAMP");

struct StoreFolder {
    StoreFolder() {
        std::string name = "/tmp/store_key_test.XXXXXX";
        // mkdtemp rewrites the X's in place, so it needs a writable buffer; if it fails, path
        // stays empty.
        if (::mkdtemp(name.data())) path = name;
    }
    ~StoreFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

TEST(StoreKeys, ARememberedPlaceOnlyAnswersForItsOwnStore) {
    struct Case {
        const char* what;
        std::function<std::int32_t()> run;  // returns what kDoor reads at the end
        std::int32_t expected;
    };
    const Case cases[] = {
        {"two stores in turn",
         [] {
             MemoryStore a, b;
             a.set(kDoor, 1);
             b.set(kLamp, 5);  // b's entry 0 is the lamp
             b.set(kDoor, 2);
             a.set(kDoor, 3);
             // b reads 2 and a reads 3, so 2 * 10 + 3 = 23.
             return b.get(kDoor, -1) * 10 + a.get(kDoor, -1);
         },
         23},
        {"emptied, then other keys first",
         [] {
             MemoryStore a;
             a.set(kDoor, 1);
             a.deleteAll();
             a.set(kLamp, 7);  // takes the index the door had
             return a.get(kDoor, -1);
         },
         -1},
        {"a new store where the old one was",
         [] {
             // Reusing one aligned buffer gives both stores the same address, so an address alone
             // cannot tell them apart.
             alignas(MemoryStore) unsigned char room[sizeof(MemoryStore)];
             auto* first = new (room) MemoryStore();
             first->set(kDoor, 4);
             first->~MemoryStore();
             auto* second = new (room) MemoryStore();
             second->set(kLamp, 9);
             // A place kept from the first store would read the lamp's 9 here.
             const std::int32_t door = second->get(kDoor, -1);
             second->~MemoryStore();
             return door;
         },
         -1},
        {"names written out and keys mix",
         [] {
             MemoryStore a;
             a.set("KEY_DOOR", 6);
             a.set(kLamp, 1);
             return a.get(kDoor, -1) + a.get(std::string("KEY_LAMP"), -1) * 100;
         },
         106},
        {"the durable store and a memory store in turn",
         [] {
             StoreFolder dir;
             MemoryLog log;
             std::int32_t seen = 0;
             {
                 // The inner scope destroys this store, committing the last set, before the file
                 // is reopened.
                 SqliteStore durable(dir.path + "/store.db", log);
                 MemoryStore memory;
                 memory.set(kLamp, 3);
                 durable.set(kDoor, 8);
                 memory.set(kDoor, 1);
                 durable.deleteAll();
                 durable.set(kLamp, 2);
                 seen = durable.get(kDoor, -1) * 10 + memory.get(kDoor, -1);
                 durable.set(kDoor, 5);
             }
             SqliteStore reopened(dir.path + "/store.db", log);
             // The wiped door gives -1 * 10 + 1 = -9, then -9 * 10 + 5 = -85.
             return seen * 10 + reopened.get(kDoor, -1);
         },
         -85},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

}  // namespace
}  // namespace platform
