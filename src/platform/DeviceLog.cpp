/*
 * Keeps log lines in memory, echoing them by explicit length since views may lack a terminator.
 */
#include "platform/DeviceLog.h"

#include <cstdio>

namespace platform {

void MemoryLog::write(std::string_view line) {
    all.emplace_back(line);
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace platform
