// What the windowed tests share: running a command and keeping what it printed, asking for a
// tool, and reading the game's screenshots into RGB pixels.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A private copy of the PNG reader for the test (static, so nothing clashes with the game's).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "tests/common/leak_check.h"

namespace screens {

// The command's standard output; status is what pclose returned (-1 when it did not start).
inline std::string capture(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    status = pclose(p);
    return out;
}

// A game run: the command's standard output, with its error stream kept aside to judge the
// exit (see leak_check.h); status as capture() gives it.
inline std::string game(const std::string& cmd, int& status, std::string* errOut = nullptr) {
    namespace fs = std::filesystem;
    static int serial = 0;
    const fs::path errFile =
        fs::temp_directory_path() /
        ("lanesplit_err_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".txt");
    std::string out = capture(cmd + " 2>'" + errFile.string() + "'", status);
    std::ifstream f(errFile);
    std::string err((std::istreambuf_iterator<char>(f)), {});
    std::error_code ec;
    fs::remove(errFile, ec);
    status = leakcheck::status(status, err);
    if (errOut) *errOut = std::move(err);
    return out;
}

inline bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A screenshot as 8-bit RGB, row 0 at the top.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    const unsigned char* at(int x, int y) const { return &px[(std::size_t(y) * w + x) * 3]; }
    bool load(const std::string& file) {
        int channels = 0;
        unsigned char* d = stbi_load(file.c_str(), &w, &h, &channels, 3);
        if (!d) return false;
        px.assign(d, d + std::size_t(w) * h * 3);
        stbi_image_free(d);
        return true;
    }
};

}  // namespace screens
