/*
 * Adds each built-in table in turn; one shared list gathers the faults of them all.
 */
#include "game/StringTables.h"

#include "platform/Strings.h"

namespace game {

std::vector<std::string> loadStringTables(platform::Strings& strings) {
    std::vector<std::string> errors;
    for (const StringTable& t : stringTables()) strings.addTable(t.language, t.text, t.file, errors);
    return errors;
}

}  // namespace game
