#pragma once
// Shared by the fuzz targets: a scratch folder for the files an input needs, and a way to stop on a
// broken promise that the sanitizers cannot see (libFuzzer keeps the input that caused it).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of this process's own, on tmpfs when there is one: the store syncs on every commit, which
// would otherwise dominate the run time. libFuzzer leaves without running exit handlers, so each
// process clears away the folders of processes that are gone instead.
inline const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
        const std::string prefix = "escape-fuzz-";
        for (const fs::directory_entry& e : fs::directory_iterator(base, ec)) {
            const std::string name = e.path().filename().string();
            if (!name.starts_with(prefix)) continue;
            const std::string pid = name.substr(prefix.size());
            if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos &&
                !fs::exists("/proc/" + pid, ec))
                fs::remove_all(e.path(), ec);
        }
        fs::path mine = base / (prefix + std::to_string(::getpid()));
        fs::remove_all(mine, ec);
        if (!fs::create_directories(mine, ec)) {
            std::fprintf(stderr, "cannot create %s: %s\n", mine.c_str(), ec.message().c_str());
            std::abort();
        }
        return mine;
    }();
    return dir;
}

// Stops the run on a violated expectation; the message says which one.
[[noreturn]] inline void broken(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "FUZZ EXPECTATION BROKEN: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace fuzz
