#pragma once
#include <string>
#include <vector>

namespace testsupport {

// Loader and script messages, one a line, for a test's failure output.
inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& line : lines) s += line + "\n";
    return s;
}

}  // namespace testsupport
