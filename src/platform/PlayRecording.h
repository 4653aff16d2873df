#pragma once
#include <string>

namespace platform {

// The recording of the current play (the app keeps it), saved on the player's request so that it
// can be sent with a report: a file beside the save on a desktop, a download in a browser.
class PlayRecording {
  public:
    virtual ~PlayRecording() = default;
    // Saves everything recorded so far. Returns what to show the player: the file's path or the
    // download's name; empty when it could not be saved (the reason is logged) or nothing is recorded.
    virtual std::string save() = 0;
};

}  // namespace platform
