/*
 * Keeps integers by name in a flat entry list, with a hashed slot array beside it that says where
 * each entry sits. MemoryStore answers get and set through KeyTable::find and adds an entry when a
 * name is new. A StoreKey remembers its last index under the table's stamp, which lets a repeated
 * lookup skip the probing.
 */
#include "platform/SaveStore.h"

#include <algorithm>

namespace platform {

KeyTable::Entry* KeyTable::find(std::string_view key, std::size_t hash) {
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    // The walk ends at a free slot; add() keeps at least half of them free, so there is one to
    // meet.
    for (std::size_t i = hash & mask; slots[i] != 0; i = (i + 1) & mask) {
        Entry& e = entries[slots[i] - 1];
        if (e.hash == hash && e.key == key) return &e;
    }
    return nullptr;
}

KeyTable::Entry* KeyTable::find(const StoreKey& key) {
    std::uint32_t index = 0;
    if (key.foundIn(indexStamp, index)) return &entries[index];
    Entry* e = find(key.name(), key.hash());
    if (e) key.remember(indexStamp, indexOf(*e));
    return e;
}

std::uint32_t KeyTable::add(std::string_view key, std::size_t hash, std::int32_t value, bool dirty) {
    const auto index = static_cast<std::uint32_t>(entries.size());
    entries.push_back(Entry{std::string(key), hash, value, dirty});
    // The 33rd entry gives 66 > 64, so 64 slots become 128. All entries are placed again because
    // the mask has changed.
    if (entries.size() * 2 > slots.size()) {
        slots.assign(std::max<std::size_t>(64, slots.size() * 2), 0);
        for (std::uint32_t i = 0; i < entries.size(); ++i) place(i);
    } else {
        place(index);
    }
    return index;
}

std::uint32_t KeyTable::add(const StoreKey& key, std::int32_t value, bool dirty) {
    const std::uint32_t index = add(key.name(), key.hash(), value, dirty);
    key.remember(indexStamp, index);
    return index;
}

void KeyTable::place(std::uint32_t index) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = entries[index].hash & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = index + 1;
}

void KeyTable::clear() {
    // Indices start again from 0, so places remembered under the old stamp must stop matching.
    indexStamp = StoreKey::newStamp();
    entries.clear();
    std::fill(slots.begin(), slots.end(), 0);
}

SaveStore::Entries KeyTable::sorted() const {
    SaveStore::Entries out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.emplace_back(e.key, e.value);
    std::sort(out.begin(), out.end());
    return out;
}

std::int32_t MemoryStore::get(const StoreKey& key, std::int32_t defaultValue) {
    const KeyTable::Entry* e = values.find(key);
    return e ? e->value : defaultValue;
}

void MemoryStore::set(const StoreKey& key, std::int32_t value) {
    if (KeyTable::Entry* e = values.find(key))
        e->value = value;
    else
        values.add(key, value);
}

}  // namespace platform
