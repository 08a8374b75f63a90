// Screenshots as PNG (the one place stb_image_write's implementation is compiled).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log.h"
#include "platform/render/internal.h"

namespace ls::render::detail {

namespace {

// Writes all of bytes to path, checking every write and the close; on failure a partial
// regular file is removed, so no truncated picture is left to pass for a screenshot.
bool writeWhole(const std::string& path, const unsigned char* bytes, std::size_t size,
                std::string& why) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing written";
            break;
        }
        done += std::size_t(n);
    }
    if (::close(fd) != 0 && done == size) why = std::strerror(errno);
    if (why.empty()) return true;
    if (regular) ::unlink(path.c_str());
    return false;
}

}  // namespace

bool writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < std::size_t(w) * h * 4) {
        log::error("screenshot: no image to write");
        return false;
    }
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), w * 4, w, h, 4, &len);
    if (!png || len <= 0) {
        STBIW_FREE(png);
        log::error("screenshot: cannot encode '" + path + "'");
        return false;
    }
    std::string why;
    const bool ok = writeWhole(path, png, std::size_t(len), why);
    STBIW_FREE(png);
    if (!ok) {
        log::error("screenshot: cannot write '" + path + "': " + why);
        return false;
    }
    log::info("screenshot: wrote '" + path + "'");
    return true;
}

}  // namespace ls::render::detail
