#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceLog.h"
#include "platform/UrlOpener.h"

namespace platform::sdl {

// The device log through SDL's log (stderr on desktops, the system log on phones). Never fails.
class SdlLog : public DeviceLog {
  public:
    void write(std::string_view line) override;
};

// Opens the configured https addresses with the system's browser or store. Any other address is
// refused and logged; an address the system cannot open is logged and reported as not opened.
class SdlUrlOpener : public UrlOpener {
  public:
    SdlUrlOpener(std::vector<std::string> allowed, DeviceLog& log) : allowed(std::move(allowed)), log(log) {}
    bool open(std::string_view url) override;

  private:
    std::vector<std::string> allowed;
    DeviceLog& log;
};

}  // namespace platform::sdl
