#pragma once
// How one fuzz input of fuzz_store_open lays out the files found beside a save: the save itself, then
// optionally its write-ahead log and its backup copy, separated by kPartSeparator.
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline constexpr std::string_view kPartSeparator = "\n--escape-fuzz-next-file--\n";

// The parts in order: save, "-wal", ".bak". Missing parts are absent files, not empty ones.
inline std::vector<std::string_view> splitParts(std::string_view input) {
    std::vector<std::string_view> parts;
    while (parts.size() < 2) {
        const std::size_t at = input.find(kPartSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kPartSeparator.size());
    }
    parts.push_back(input);
    return parts;
}

inline std::string joinParts(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += kPartSeparator;
        out += parts[i];
    }
    return out;
}

}  // namespace fuzz
