// Pictures from outside the game (advert pictures): PNG, JPEG, BMP, GIF (first frame) and the
// other formats stb_image reads, decoded into RGBA.
//
// Rules of use:
// - decode() never throws and never trusts the header: the size it claims is checked against
//   the limits before a single pixel is decoded, so a small file claiming a huge picture
//   costs nothing. A failure returns false with the reason and leaves `out` empty.
// - Rows come top first, four bytes per pixel, as render::createTexture takes them.
// - Any thread (a worker may decode what it downloaded).
// - decodeLater() decodes on the picture worker instead, so that a large picture never holds
//   up a frame: the caller polls `done` (a timed sequence waits on it) and then reads the
//   result on its own thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ls::image {

struct Limits {
    int maxWidth = 4096;
    int maxHeight = 4096;
    std::size_t maxPixels = std::size_t(2048) * 2048;
    std::size_t maxBytes = std::size_t(8) << 20;  // of the encoded file
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    bool empty() const { return rgba.empty(); }
};

bool decode(const std::string& bytes, Picture& out, std::string& why, const Limits& limits = {});

// One decode on the worker. Until `done` reads true only the worker touches the rest; after it,
// only the caller does.
struct Decoding {
    std::atomic<bool> done{false};
    bool ok = false;
    Picture picture;
    std::string why;  // when not ok
};
// Queues bytes for the worker (one thread, in order, started on first use, joined at exit);
// the same checks and limits as decode().
std::shared_ptr<Decoding> decodeLater(std::string bytes, const Limits& limits = {});
// Decodes queued or running (tests wait for them to land).
int decoding();

}  // namespace ls::image
