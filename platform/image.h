// Pictures from outside the game (advert pictures): PNG, JPEG, BMP, GIF (first frame) and the
// other formats stb_image reads, decoded into RGBA.
//
// Rules of use:
// - decode() never throws and never trusts the header: the size it claims is checked against
//   the limits before a single pixel is decoded, so a small file claiming a huge picture
//   costs nothing. A failure returns false with the reason and leaves `out` empty.
// - Rows come top first, four bytes per pixel, as render::createTexture takes them.
// - Any thread (a worker may decode what it downloaded).
#pragma once
#include <cstddef>
#include <cstdint>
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

}  // namespace ls::image
