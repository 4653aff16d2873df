#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Opened without blocking, so that a FIFO with no writer cannot hold up the open itself; the kind of
// file is then read from the open descriptor, never from a second look at the path.
int openRegular(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? std::string("does not exist")
                              : std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> readFrom(int fd, std::size_t count, std::string& why) {
    std::string bytes;
    char buffer[1 << 16];
    while (bytes.size() < count) {
        const std::size_t want = std::min(sizeof buffer, count - bytes.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::optional<std::string> readRegularFile(const std::string& path, std::string& why) {
    const int fd = openRegular(path, why);
    if (fd < 0) return std::nullopt;
    return readFrom(fd, std::numeric_limits<std::size_t>::max(), why);
}

std::optional<std::string> readRegularFileStart(const std::string& path, std::size_t count,
                                                std::string& why) {
    const int fd = openRegular(path, why);
    if (fd < 0) return std::nullopt;
    return readFrom(fd, count, why);
}

}  // namespace platform
