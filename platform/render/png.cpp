// Screenshots as PNG (the one place stb_image_write's implementation is compiled).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/log.h"
#include "platform/render/internal.h"

namespace ls::render::detail {

// Checks that an RGBA buffer covers the stated size, then encodes it to the given path, logging
// and returning the outcome.
bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < std::size_t(w) * h * 4) {
        log::error("screenshot: no image to write");
        return false;
    }
    // The last argument is the row stride in bytes, so rows must be tightly packed.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        log::error("screenshot: cannot write '" + path + "'");
        return false;
    }
    log::info("screenshot: wrote '" + path + "'");
    return true;
}

}  // namespace ls::render::detail
