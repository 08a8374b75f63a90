// Which folder may include which: the layering of the source tree, read from the #include lines.
//   platform/ (the engine)  its own headers, the system's and the outside libraries'
//   game folders            the engine's interface (platform/*.h) and each other
//   content/                the game folders and the engine's interface
//   app/                    everything of ours; no outside library's header
// Only the engine may name a header of SDL2, GLES/EGL, Bullet, OpenAL, SQLite, libcurl,
// FreeType, fontconfig or stb.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layers {

struct Libraries {
    std::vector<std::filesystem::path> systemDirs;  // /usr/include and the like
    std::vector<std::string> dirs;                  // their folders: "SDL2", "bullet", ...
    std::vector<std::string> files;                 // headers on their own: "sqlite3.h"
};

struct Crossing {
    std::string file;  // from the source root
    int line = 0;
    std::string include;  // as written, with its <> or ""
    std::string why;
};

// Every include under `root`'s platform/, game folders, content/ and app/ that crosses the
// layering, in file order.
std::vector<Crossing> crossings(const std::filesystem::path& root,
                                const std::vector<std::string>& gameFolders, const Libraries& libs);

// "a,b,c" as {"a", "b", "c"}.
std::vector<std::string> splitList(const std::string& commaList);

}  // namespace layers
