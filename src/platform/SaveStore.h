#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// The persistent key-value store of 32-bit integers.
// Reads and writes are answered from memory and never fail; a missing key reads as the caller's
// default. Durable backends persist changes later (see commit); when persisting fails they log it and
// keep the values in memory, so the game goes on and a later commit may still succeed.
class SaveStore {
public:
    virtual ~SaveStore() = default;
    virtual std::int32_t get(std::string_view key, std::int32_t defaultValue) = 0;
    virtual void set(std::string_view key, std::int32_t value) = 0;
    virtual void deleteAll() = 0;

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
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Volatile store: tests, and the fallback when no durable store can be opened.
class MemoryStore : public SaveStore {
public:
    std::int32_t get(std::string_view key, std::int32_t defaultValue) override;
    void set(std::string_view key, std::int32_t value) override;
    void deleteAll() override { values.clear(); }
    const auto& all() const { return values; }

private:
    std::unordered_map<std::string, std::int32_t, StringHash, std::equal_to<>> values;
};

}  // namespace platform
