// stb_image behind platform/image.h (the one place its implementation is compiled). Only the
// decoders of formats a picture address may serve are kept.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_NO_PSD
#define STBI_NO_PIC
#define STBI_NO_PNM
#define STBI_NO_TGA
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <climits>
#include <cstring>

#include "platform/image.h"

namespace ls::image {

// Turns an encoded file held in memory into RGBA pixels, in stages that each can stop with a
// reason in why. It empties out, checks the file size, reads only the header for the dimensions,
// and decodes once those are within limits. On success why is left untouched.
bool decode(const std::string& bytes, Picture& out, std::string& why, const Limits& limits) {
    out = Picture{};
    if (bytes.empty()) {
        why = "no bytes";
        return false;
    }
    // stb_image takes the length as an int, so INT_MAX caps the size whatever limits.maxBytes
    // says.
    if (bytes.size() > limits.maxBytes || bytes.size() > std::size_t(INT_MAX)) {
        why = "file of " + std::to_string(bytes.size()) + " bytes is too large";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = int(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        why = std::string("not a picture (") + stbi_failure_reason() + ")";
        return false;
    }
    // Both sides can pass while the area fails: 4096 x 4096 is 16777216 pixels against a default
    // of 4194304. Multiplying as size_t avoids int overflow.
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight ||
        std::size_t(w) * std::size_t(h) > limits.maxPixels) {
        why =
            "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large";
        return false;
    }
    // The final 4 forces RGBA output; channels still receives the file's own count.
    stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!px) {
        why = std::string("cannot decode (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + std::size_t(w) * h * 4);
    stbi_image_free(px);
    return true;
}

}  // namespace ls::image
