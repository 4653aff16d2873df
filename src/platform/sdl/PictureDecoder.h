#pragma once
#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform::sdl {

// A picture file read and decoded into pixels, made smaller when asked, ready to become a texture.
struct DecodedPicture {
    SDL_Surface* surface = nullptr;  // null when the file cannot be read or decoded (see error)
    bool reduced = false;            // smaller than its file: the size it is drawn at
    bool opaque = false;             // no pixel lets what is under it show through (when asked)
    std::string error;
};

// What to decode: the file, the size it is drawn at, and for which renderer.
struct PictureJob {
    std::string path;
    int width = 0, height = 0;  // 0 x 0: as large as the file
    // For an accelerated renderer: made smaller, to a little over width x height, and with alpha.
    bool accelerated = false;
    bool findOpaque = false;  // work out DecodedPicture::opaque
};

// Decodes a picture on the calling thread (any thread: it touches no renderer).
DecodedPicture decodePicture(const PictureJob& job);

// Pictures decoded on worker threads, away from the frame: the file read, the decoding and the
// reduction to the drawn size. The renderer asks ahead for the pictures it will soon draw, takes
// what is finished when it has time, and makes the textures on its own thread (SDL's renderers are
// not to be used from another). A picture it must draw at once it takes with take(): finished, it is
// handed over; being decoded, the caller waits for it; still queued, the caller decodes it itself.
// With no workers every picture is decoded by take() on the calling thread, so a headless drawing
// (a screenshot, the tests) runs on one thread and does not depend on timing. Thread-safe; one
// mutex guards the queue and the finished pictures.
class PictureDecoder {
  public:
    explicit PictureDecoder(int workers);
    ~PictureDecoder();  // finishes what is being decoded, drops the rest
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    int workers() const { return static_cast<int>(threads.size()); }
    // Queues the picture under this key unless it is already asked for; nothing without workers.
    void ask(const std::string& key, PictureJob job, std::size_t expectedBytes);
    bool asked(const std::string& key) const;
    // The picture under this key, as described above; `job` serves when it was never asked for.
    DecodedPicture take(const std::string& key, const PictureJob& job);
    // One finished picture (and its key), if any; never waits.
    std::optional<std::pair<std::string, DecodedPicture>> takeFinished();
    // Forgets every picture asked for and not yet being decoded (a new view asks for others).
    void dropQueued();
    // Nothing queued, being decoded or finished and not taken.
    bool idle() const;
    // Memory held for pictures asked for and not yet taken: the expected bytes of those queued and
    // being decoded, the real ones of those finished.
    std::size_t bytesHeld() const;

  private:
    struct Queued {
        std::string key;
        PictureJob job;
        std::size_t bytes;
    };
    void work();

    mutable std::mutex lock;
    std::condition_variable wake;      // workers: a job was queued, or stop
    std::condition_variable finished;  // take(): a picture was finished
    std::deque<Queued> queue;
    std::map<std::string, std::size_t, std::less<>> decoding;  // key -> expected bytes
    std::map<std::string, DecodedPicture, std::less<>> done;
    std::size_t held = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace platform::sdl
