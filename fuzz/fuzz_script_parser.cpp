// Any bytes as a script for the scripted player: the parser must answer with commands or with
// "FILE:LINE: message" lines, never crash, and the canonical form of every command it accepts must
// read back as the same command (failure messages and the tests quote that form).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string file = "fuzz.script";
    std::vector<std::string> errors;
    const auto script = app::script::parseScript(text, file, errors);
    if (script && !errors.empty()) fuzz::broken("a script came back together with errors", errors.front());
    if (!script && errors.empty()) fuzz::broken("the script was refused without a message");
    for (const std::string& e : errors)
        if (!e.starts_with(file + ":")) fuzz::broken("an error does not start with FILE:LINE", e);
    if (!script) return 0;

    int previousLine = 0;
    for (const app::script::Command& command : script->commands) {
        if (command.line <= previousLine) fuzz::broken("commands are not in line order");
        previousLine = command.line;
        const std::string canonical = app::script::describe(command.action);
        const app::script::LineResult again = app::script::parseLine(canonical);
        if (!again.ok() || !again.action)
            fuzz::broken("the canonical form of a command does not parse", canonical + "\n" + again.error);
        const std::string twice = app::script::describe(*again.action);
        if (twice != canonical)
            fuzz::broken("the canonical form reads back as another command", canonical + "\n" + twice);
    }
    return 0;
}
