#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Opens an external address in the browser or the store. Only addresses the build configured are
// opened; any other is refused (returns false) and logged by the caller's backend.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(std::string_view url) = 0;
};

// Remembers what would have been opened (tests, scripted player).
class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(std::vector<std::string> allowed) : allowed(std::move(allowed)) {}
    bool open(std::string_view url) override;
    const std::vector<std::string>& opened() const { return seen; }

private:
    std::vector<std::string> allowed;
    std::vector<std::string> seen;
};

// True when url is one of the configured addresses and is an https address.
bool isAllowedUrl(std::string_view url, const std::vector<std::string>& allowed);

}  // namespace platform
