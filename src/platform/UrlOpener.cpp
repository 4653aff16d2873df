#include "platform/UrlOpener.h"

#include <algorithm>

namespace platform {

bool isAllowedUrl(std::string_view url, const std::vector<std::string>& allowed) {
    return url.starts_with("https://") && std::find(allowed.begin(), allowed.end(), url) != allowed.end();
}

bool RecordingUrlOpener::open(std::string_view url) {
    if (!isAllowedUrl(url, allowed)) return false;
    seen.emplace_back(url);
    return true;
}

}  // namespace platform
