#pragma once
// The game's strings tables (content/strings/<language>.txt), built into the program.
#include <string>
#include <vector>

namespace platform {
class Strings;
}

namespace game {

struct StringTable {
    const char* language;  // "ja", "en"
    const char* file;      // where it comes from, for messages
    const char* text;
};
const std::vector<StringTable>& stringTables();

// The language of a first start and of a table that lacks an entry: Japanese.
inline constexpr const char* kDefaultLanguage = "ja";

// Fills strings with every table; faults of a table come back as "file:line: what" lines.
std::vector<std::string> loadStringTables(platform::Strings& strings);

}  // namespace game
