#include "platform/sdl/PictureDecoder.h"

#include <SDL_image.h>

#include <algorithm>

#include "platform/Files.h"
#include "platform/sdl/PngFile.h"

namespace platform::sdl {

namespace {

// A picture file decoded; null (with the reason) when it cannot be decoded.
SDL_Surface* decodeBytes(const std::string& bytes, std::string& error) {
    if (SDL_Surface* s = decodeOwnPng(bytes)) return s;
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!s) error = SDL_GetError();
    return s;
}

// Whether no pixel of the decoded picture lets what is under it show through. Only 32-bit pictures
// with an alpha channel are looked at; other kinds with transparency count as not opaque.
bool isOpaque(SDL_Surface& s) {
    const SDL_PixelFormat& f = *s.format;
    if (SDL_HasColorKey(&s) || f.palette) return false;
    if (f.Amask == 0) return true;
    if (f.BytesPerPixel != 4) return false;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if ((row[x] & f.Amask) != f.Amask) return false;
    }
    return true;
}

// A picture reduced to width x height (both smaller than its own), smoothly, as a 32-bit surface: in
// its own format when that has four bytes a pixel (as ours have), else converted first.
SDL_Surface* reducedCopy(SDL_Surface& s, int width, int height) {
    SDL_Surface* source = &s;
    SDL_Surface* converted = nullptr;
    if (s.format->BytesPerPixel != 4 || s.format->palette || SDL_HasColorKey(&s)) {
        converted = SDL_ConvertSurfaceFormat(&s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return nullptr;
        source = converted;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, source->format->format);
    if (out && SDL_SoftStretchLinear(source, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    if (converted) SDL_FreeSurface(converted);
    return out;
}

}  // namespace

DecodedPicture decodePicture(const PictureJob& job) {
    DecodedPicture out;
    // Only a regular file is read: a FIFO in a picture's place would block for ever.
    std::string why;
    const std::optional<std::string> bytes = readRegularFile(job.path, why);
    if (!bytes) {
        out.error = "it " + why;
        return out;
    }
    const int width = job.width, height = job.height;
    int fileWidth = 0, fileHeight = 0;
    const bool known = ownPngSize(*bytes, fileWidth, fileHeight);
    // A little over the drawn size, so that a slightly larger draw still finds it.
    auto smaller = [&](int drawn, int file) { return std::min(file, drawn + drawn / 16 + 1); };
    if (job.accelerated && known && width > 0 && height > 0 && width * 9 / 8 < fileWidth &&
        height * 9 / 8 < fileHeight) {
        // Ours are decoded straight to the smaller size, never whole.
        if (SDL_Surface* s =
                decodeOwnPngReduced(*bytes, smaller(width, fileWidth), smaller(height, fileHeight))) {
            out.surface = s;
            out.reduced = true;
            return out;
        }
    }
    SDL_Surface* s = decodeBytes(*bytes, out.error);
    if (!s) return out;
    if (job.findOpaque) out.opaque = isOpaque(*s);
    if (job.accelerated && width > 0 && height > 0 && width * 9 / 8 < s->w && height * 9 / 8 < s->h) {
        if (SDL_Surface* small = reducedCopy(*s, smaller(width, s->w), smaller(height, s->h))) {
            SDL_FreeSurface(s);
            s = small;
            out.reduced = true;
        }
    }
    if (job.accelerated && s->format->format == SDL_PIXELFORMAT_RGB888) {
        // An accelerated renderer draws a texture without alpha much more slowly (seen with OpenGL in
        // software, as under a virtual X server): the pixels get theirs, opaque.
        if (SDL_Surface* withAlpha = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(s);
            s = withAlpha;
        }
    }
    out.surface = s;
    return out;
}

PictureDecoder::PictureDecoder(int workers) {
    for (int i = 0; i < workers; ++i) threads.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
    for (auto& [key, picture] : done) SDL_FreeSurface(picture.surface);
}

void PictureDecoder::ask(const std::string& key, PictureJob job, std::size_t expectedBytes) {
    if (threads.empty()) return;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (decoding.count(key) || done.count(key) ||
            std::any_of(queue.begin(), queue.end(), [&](const Queued& q) { return q.key == key; }))
            return;
        queue.push_back({key, std::move(job), expectedBytes});
        held += expectedBytes;
    }
    wake.notify_one();
}

bool PictureDecoder::asked(const std::string& key) const {
    std::lock_guard<std::mutex> guard(lock);
    return decoding.count(key) || done.count(key) ||
           std::any_of(queue.begin(), queue.end(), [&](const Queued& q) { return q.key == key; });
}

DecodedPicture PictureDecoder::take(const std::string& key, const PictureJob& job) {
    std::unique_lock<std::mutex> guard(lock);
    auto queued = std::find_if(queue.begin(), queue.end(), [&](const Queued& q) { return q.key == key; });
    if (queued != queue.end()) {
        // Not started: this thread is free now, and a worker may be busy with another picture.
        const PictureJob mine = std::move(queued->job);
        held -= queued->bytes;
        queue.erase(queued);
        guard.unlock();
        return decodePicture(mine);
    }
    finished.wait(guard, [&] { return !decoding.count(key); });
    if (auto d = done.find(key); d != done.end()) {
        DecodedPicture picture = std::move(d->second);
        held -= picture.surface ? static_cast<std::size_t>(picture.surface->pitch) * picture.surface->h : 0;
        done.erase(d);
        return picture;
    }
    guard.unlock();
    return decodePicture(job);
}

std::optional<std::pair<std::string, DecodedPicture>> PictureDecoder::takeFinished() {
    std::lock_guard<std::mutex> guard(lock);
    if (done.empty()) return std::nullopt;
    auto first = done.begin();
    std::pair<std::string, DecodedPicture> out{first->first, std::move(first->second)};
    held -=
        out.second.surface ? static_cast<std::size_t>(out.second.surface->pitch) * out.second.surface->h : 0;
    done.erase(first);
    return out;
}

void PictureDecoder::dropQueued() {
    std::lock_guard<std::mutex> guard(lock);
    for (const Queued& q : queue) held -= q.bytes;
    queue.clear();
}

bool PictureDecoder::idle() const {
    std::lock_guard<std::mutex> guard(lock);
    return queue.empty() && decoding.empty() && done.empty();
}

std::size_t PictureDecoder::bytesHeld() const {
    std::lock_guard<std::mutex> guard(lock);
    return held;
}

void PictureDecoder::work() {
    for (;;) {
        std::unique_lock<std::mutex> guard(lock);
        if (queue.empty() && !stopping) {
            // Nothing more to do for now: the memory kept for decoding goes back until there is.
            guard.unlock();
            releasePngMemory();
            guard.lock();
        }
        wake.wait(guard, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        Queued next = std::move(queue.front());
        queue.pop_front();
        decoding[next.key] = next.bytes;
        guard.unlock();

        DecodedPicture picture = decodePicture(next.job);

        guard.lock();
        held -= next.bytes;
        decoding.erase(next.key);
        if (picture.surface) held += static_cast<std::size_t>(picture.surface->pitch) * picture.surface->h;
        done[next.key] = std::move(picture);
        guard.unlock();
        finished.notify_all();
    }
}

}  // namespace platform::sdl
