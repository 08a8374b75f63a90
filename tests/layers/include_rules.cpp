#include "tests/layers/include_rules.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace layers {

namespace fs = std::filesystem;

namespace {

enum class Layer { Engine, Game, Content, App, Other };
enum class Kind {
    EnginePublic,
    EngineInternal,
    Game,
    Content,
    App,
    Library,
    System,
    Unknown,
    Other
};

const char* name(Kind k) {
    switch (k) {
        case Kind::EnginePublic:
            return "the engine's interface";
        case Kind::EngineInternal:
            return "the engine's insides";
        case Kind::Game:
            return "game code";
        case Kind::Content:
            return "content";
        case Kind::App:
            return "the app";
        case Kind::Library:
            return "an outside library's header";
        case Kind::System:
            return "a system header";
        case Kind::Unknown:
            return "a header named by a macro";
        case Kind::Other:
            return "a file outside the layers";
    }
    return "?";
}

const char* name(Layer l) {
    switch (l) {
        case Layer::Engine:
            return "the engine";
        case Layer::Game:
            return "game code";
        case Layer::Content:
            return "content";
        case Layer::App:
            return "the app";
        case Layer::Other:
            return "other";
    }
    return "?";
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

std::string firstPart(const fs::path& rel) {
    return rel.empty() ? "" : rel.begin()->string();
}

Layer layerOf(const fs::path& rel, const std::vector<std::string>& game) {
    std::string top = firstPart(rel);
    if (top == "platform") return Layer::Engine;
    if (top == "content") return Layer::Content;
    if (top == "app") return Layer::App;
    if (contains(game, top)) return Layer::Game;
    return Layer::Other;
}

Kind kindOfProjectFile(const fs::path& rel, const std::vector<std::string>& game) {
    switch (layerOf(rel, game)) {
        case Layer::Engine:
            return std::distance(rel.begin(), rel.end()) == 2 ? Kind::EnginePublic
                                                              : Kind::EngineInternal;
        case Layer::Game:
            return Kind::Game;
        case Layer::Content:
            return Kind::Content;
        case Layer::App:
            return Kind::App;
        case Layer::Other:
            return Kind::Other;
    }
    return Kind::Other;
}

bool isLibraryHeader(const std::string& inc, const Libraries& libs) {
    if (contains(libs.dirs, firstPart(inc)) || contains(libs.files, inc)) return true;
    // A header named from the library's own folder: <SDL.h>, <LinearMath/btVector3.h>.
    std::error_code ec;
    for (const auto& sys : libs.systemDirs)
        for (const auto& d : libs.dirs)
            if (fs::is_regular_file(sys / d / inc, ec)) return true;
    return false;
}

// The path of `p` from `root`, or empty when it lies outside.
fs::path inside(const fs::path& root, const fs::path& p) {
    fs::path rel = fs::weakly_canonical(p).lexically_relative(root);
    if (rel.empty() || firstPart(rel) == "..") return {};
    return rel;
}

Kind resolve(const fs::path& root, const fs::path& file, bool quoted, const std::string& inc,
             const std::vector<std::string>& game, const Libraries& libs) {
    std::error_code ec;
    if (quoted && fs::is_regular_file(file.parent_path() / inc, ec)) {
        fs::path rel = inside(root, file.parent_path() / inc);
        return rel.empty() ? Kind::Other : kindOfProjectFile(rel, game);
    }
    if (fs::is_regular_file(root / inc, ec)) {
        fs::path rel = inside(root, root / inc);
        return rel.empty() ? Kind::Other : kindOfProjectFile(rel, game);
    }
    return isLibraryHeader(inc, libs) ? Kind::Library : Kind::System;
}

bool allowed(Layer from, Kind to) {
    switch (from) {
        case Layer::Engine:
            return to == Kind::EnginePublic || to == Kind::EngineInternal || to == Kind::Library ||
                   to == Kind::System || to == Kind::Unknown;
        case Layer::Game:
            return to == Kind::EnginePublic || to == Kind::Game || to == Kind::System;
        case Layer::Content:
            return to == Kind::EnginePublic || to == Kind::Game || to == Kind::Content ||
                   to == Kind::System;
        case Layer::App:
            return to != Kind::Library && to != Kind::Unknown && to != Kind::Other;
        case Layer::Other:
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<Crossing> crossings(const fs::path& rootIn, const std::vector<std::string>& game,
                                const Libraries& libs) {
    const fs::path root = fs::weakly_canonical(rootIn);
    std::vector<fs::path> files;
    std::vector<std::string> tops = {"platform", "content", "app"};
    tops.insert(tops.end(), game.begin(), game.end());
    for (const auto& top : tops) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp"))
                files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());

    std::vector<Crossing> out;
    for (const auto& file : files) {
        fs::path rel = file.lexically_relative(root);
        Layer from = layerOf(rel, game);
        std::ifstream in(file);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            // #include <x>, #include "x" or #include MACRO, spaces allowed around the '#'.
            std::size_t at = line.find_first_not_of(" \t");
            if (at == std::string::npos || line[at] != '#') continue;
            at = line.find_first_not_of(" \t", at + 1);
            if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
            at = line.find_first_not_of(" \t", at + 7);
            if (at == std::string::npos) continue;
            Kind to;
            std::string written;
            if (line[at] == '<' || line[at] == '"') {
                const bool quoted = line[at] == '"';
                const std::size_t end = line.find(quoted ? '"' : '>', at + 1);
                if (end == std::string::npos) continue;
                const std::string name = line.substr(at + 1, end - at - 1);
                written = line.substr(at, end - at + 1);
                to = resolve(root, file, quoted, name, game, libs);
            } else {
                std::size_t end = at;
                while (end < line.size() &&
                       (std::isalnum((unsigned char)line[end]) || line[end] == '_'))
                    ++end;
                if (end == at) continue;
                written = line.substr(at, end - at);
                to = Kind::Unknown;
            }
            if (!allowed(from, to))
                out.push_back({rel.string(), n, written,
                               std::string(name(from)) + " may not include " + name(to)});
        }
    }
    return out;
}

}  // namespace layers
