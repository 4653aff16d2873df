#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/DeviceLog.h"

namespace platform::web {

// The device log in the browser's console. The last lines are kept for the page's test hook.
class WebLog : public DeviceLog {
public:
    static constexpr std::size_t kKept = 50;
    void write(std::string_view line) override;
    const std::deque<std::string>& recent() const { return lines; }

private:
    std::deque<std::string> lines;
};

}  // namespace platform::web
