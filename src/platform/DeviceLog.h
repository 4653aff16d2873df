#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The device log. Writing never fails; a backend that cannot write drops the line.
class DeviceLog {
public:
    virtual ~DeviceLog() = default;
    virtual void write(std::string_view line) = 0;
};

// Keeps every line (the scripted player and tests read them back) and optionally echoes them.
class MemoryLog : public DeviceLog {
public:
    explicit MemoryLog(bool echoToStderr = false) : echo(echoToStderr) {}
    void write(std::string_view line) override;
    const std::vector<std::string>& lines() const { return all; }
    void clear() { all.clear(); }

private:
    bool echo;
    std::vector<std::string> all;
};

}  // namespace platform
