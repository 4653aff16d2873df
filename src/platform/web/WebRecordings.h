#pragma once
#include <string>
#include <string_view>

namespace platform::web {

// Recordings of play in the browser, kept in IndexedDB (database "escape-recordings"; never
// localStorage, whose small quota belongs to the save): each session a list of pieces appended in
// order. The writes are queued and done in the background, in order; a failure is written to the
// console and loses that piece only. The page reads a session with
// `Module.escapeRecordingText(name)` (a promise of its text).
class WebRecordings {
  public:
    // Begins session `name` (names sort by age) and removes all but the newest `keep` sessions.
    static void startSession(const std::string& name, int keep);
    static void append(const std::string& name, std::string_view text);
    // Offers text to the player as a file download named fileName.
    static void download(const std::string& fileName, std::string_view text);
};

}  // namespace platform::web
