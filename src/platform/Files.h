#pragma once
// Reading the game's files (scenes, pictures, clips, scripts): only regular files are read. A FIFO
// or a device in a file's place would block the read for ever, and a directory has nothing to read;
// each is refused at once with the reason, as a missing file is.
#include <optional>
#include <string>

namespace platform {

// The whole content of the regular file at path; nullopt with `why` set ("is a directory", "is not
// a regular file", "does not exist", "cannot be opened: Permission denied") when it cannot be read.
std::optional<std::string> readRegularFile(const std::string& path, std::string& why);

// At most `count` bytes from the start of the regular file at path (fewer when it is shorter), or
// nullopt with `why` set, as readRegularFile.
std::optional<std::string> readRegularFileStart(const std::string& path, std::size_t count, std::string& why);

}  // namespace platform
