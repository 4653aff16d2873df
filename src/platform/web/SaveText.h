#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/SaveStore.h"

namespace platform::web {

// The save as one text (the browser keeps it as a single localStorage item, so writing it is atomic):
//   {"version": 1, "values": {"<key>": <32-bit integer>, ...}}
// Entries whose value is not a 32-bit integer are not the game's to read; they are carried over
// untouched on every write (as the durable store leaves such rows in its file) until the game sets
// that key itself or wipes the save.
struct SaveTable {
    std::unordered_map<std::string, std::int32_t, StringHash, std::equal_to<>> values;
    std::map<std::string, std::string, std::less<>> unusable;  // key -> its value as JSON text

    // The game's write: the key becomes the game's, whatever the save held under it.
    void set(std::string_view key, std::int32_t value);
    void clear();
};

inline constexpr int kSaveTextVersion = 1;

// Reads a save. Returns an empty string when the text is a save of this game (its usable entries in
// `out`, and one line per unusable entry in `skipped`), else why it cannot be used (`out` untouched).
std::string parseSaveText(std::string_view text, SaveTable& out, std::vector<std::string>& skipped);

// The text of a save: keys in order, so equal tables give equal texts.
std::string formatSaveText(const SaveTable& table);

}  // namespace platform::web
