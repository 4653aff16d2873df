#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceLog.h"
#include "platform/UrlOpener.h"

namespace platform::web {

// Opens the configured https addresses in a new browser tab; any other address is refused and logged.
class WebUrlOpener : public UrlOpener {
public:
    WebUrlOpener(std::vector<std::string> allowed, DeviceLog& log) : allowed(std::move(allowed)), log(log) {}
    bool open(std::string_view url) override;

private:
    std::vector<std::string> allowed;
    DeviceLog& log;
};

}  // namespace platform::web
