#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A save key with its hash worked out once, where the key is written down (at compile time for a
// table of keys), and with the place where a store last found it: the frame's hundred-odd writes
// neither hash nor compare names. Keep keys that are used every frame in tables that live as long
// as the game (constinit, not constexpr: the remembered place changes).
class StoreKey {
  public:
    constexpr explicit StoreKey(std::string_view name) : text(name), hashValue(hashOf(name)) {}
    constexpr std::string_view name() const { return text; }
    constexpr std::size_t hash() const { return hashValue; }

    // The index a store with this stamp gave the key, if it was the last to look it up.
    bool foundIn(std::uint64_t storeStamp, std::uint32_t& index) const {
        if (placeStamp != storeStamp) return false;
        index = placeIndex;
        return true;
    }
    void remember(std::uint64_t storeStamp, std::uint32_t index) const {
        placeStamp = storeStamp;
        placeIndex = index;
    }
    // A stamp no store has had yet: a store takes a new one when made and whenever its indices
    // change (deleteAll), so a remembered place of another store, or of an earlier one at the same
    // address, never matches.
    static std::uint64_t newStamp() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }

    // FNV-1a: short, and the same at compile time and at run time.
    static constexpr std::size_t hashOf(std::string_view s) {
        std::uint64_t h = 14695981039346656037ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }

  private:
    std::string_view text;  // the table it comes from outlives the key
    std::size_t hashValue;
    mutable std::uint64_t placeStamp = 0;
    mutable std::uint32_t placeIndex = 0;
};

// The persistent key-value store of 32-bit integers.
// Reads and writes are answered from memory and never fail; a missing key reads as the caller's
// default. Durable backends persist changes later (see commit); when persisting fails they log it and
// keep the values in memory, so the game goes on and a later commit may still succeed.
class SaveStore {
  public:
    virtual ~SaveStore() = default;
    virtual std::int32_t get(std::string_view key, std::int32_t defaultValue) = 0;
    virtual void set(std::string_view key, std::int32_t value) = 0;
    // The same with the hash already known; stores that index by it skip hashing the name.
    virtual std::int32_t get(const StoreKey& key, std::int32_t defaultValue) {
        return get(key.name(), defaultValue);
    }
    virtual void set(const StoreKey& key, std::int32_t value) { set(key.name(), value); }
    virtual void deleteAll() = 0;
    // Every key with its value as the game reads it now (changes not yet committed included), sorted
    // by key.
    using Entries = std::vector<std::pair<std::string, std::int32_t>>;
    virtual Entries entries() const = 0;

    // Called once after every frame with a monotonic clock in seconds; a durable store commits the
    // values changed since its last commit once they are a quarter of a second old.
    virtual void afterFrame(double /*nowSeconds*/) {}
    // Commit every pending change now (scene change, app in background, focus lost, SIGTERM, quit).
    virtual void commit() {}
    // Refresh the last-good backup copy (scene change). Implies commit().
    virtual void checkpoint() { commit(); }
    // Drop every change not yet committed, as a killed process would lose it; nothing more is written
    // (the scripted player's restart). Only destruction may follow.
    virtual void abandon() {}

    // True while progress cannot reach durable storage: the save could only be read (a read-only file
    // or folder, a directory where its journal belongs), there is none at all, or commits keep failing
    // (a full disk, storage the browser refuses). Reads and writes go on in memory, and a durable
    // backend keeps retrying; this turns false again once a commit succeeds. The game polls it every
    // frame and shows the player that progress is not being saved while it holds. A volatile store
    // that never promised to save answers false.
    virtual bool cannotSave() const { return false; }
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Integers by key in a flat array with an open-addressing index: one probe into a small array and
// one short compare, no node to chase and nothing allocated once a key is in. An entry keeps its
// index until clear(), so keys can remember where they were found (StoreKey) and a store can list
// its changed entries by index.
class KeyTable {
  public:
    struct Entry {
        std::string key;
        std::size_t hash;
        std::int32_t value;
        // Changed since the store last wrote it out; only a store that commits sets it.
        bool dirty = false;
    };
    Entry* find(std::string_view key, std::size_t hash);
    // The same, first where the key was last found in this table; remembers where it is.
    Entry* find(const StoreKey& key);
    // `key` must not be present yet; returns the new entry's index (stable until clear).
    std::uint32_t add(std::string_view key, std::size_t hash, std::int32_t value, bool dirty = false);
    // The same, and the key remembers the index.
    std::uint32_t add(const StoreKey& key, std::int32_t value, bool dirty = false);
    Entry& at(std::uint32_t index) { return entries[index]; }
    std::uint32_t indexOf(const Entry& entry) const {
        return static_cast<std::uint32_t>(&entry - entries.data());
    }
    std::size_t size() const { return entries.size(); }
    void clear();
    // Renewed whenever the entries' indices change, for the places keys remember.
    std::uint64_t stamp() const { return indexStamp; }
    // Every key with its value, sorted by key.
    SaveStore::Entries sorted() const;

  private:
    void place(std::uint32_t index);
    std::uint64_t indexStamp = StoreKey::newStamp();
    std::vector<Entry> entries;
    std::vector<std::uint32_t> slots;  // entry index + 1, 0 = free; a power of two, at most half full
};

// Volatile store, for tests and tools.
class MemoryStore : public SaveStore {
  public:
    std::int32_t get(std::string_view key, std::int32_t defaultValue) override {
        return get(StoreKey(key), defaultValue);
    }
    void set(std::string_view key, std::int32_t value) override { set(StoreKey(key), value); }
    std::int32_t get(const StoreKey& key, std::int32_t defaultValue) override;
    void set(const StoreKey& key, std::int32_t value) override;
    void deleteAll() override { values.clear(); }
    std::size_t size() const { return values.size(); }
    Entries entries() const override { return values.sorted(); }

  private:
    KeyTable values;
};

// The memory store that stands in for the save when there is nowhere to keep one (no per-user folder):
// the game plays on, but its progress goes at quit, so cannotSave() holds and the game tells the player.
class UnsavedStore : public MemoryStore {
  public:
    bool cannotSave() const override { return true; }
};

}  // namespace platform
