/*
 * Reads package archives, checks them whole and keeps their entries in a cache held by the current
 * engine. load() answers from that cache, reads a file on the spot or starts a download; the last
 * two both end in registerArchive(), which has parse() check the format and decodes every picture
 * before it stores anything. The busy flag refuses further loads during a download, and the
 * generation number ties a download to the cache state it was started for. init() must come before
 * the first load: kReady sees to that at start-up, and it is needed again after reset().
 */
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "platform/app.h"
#include "platform/http.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/package.h"
#include "platform/ui.h"

namespace ls::package {
namespace {

bool goodPart(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char c : part)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

bool goodName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    // Checks one part per turn. On the last part slash is npos, and substr cuts the huge count
    // down to what is left. "a//b" fails on its empty middle part, and "a/" on the empty part
    // after the slash.
    for (std::size_t start = 0;;) {
        std::size_t slash = name.find('/', start);
        if (!goodPart(name.substr(start, slash - start))) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

struct Cache : Engine::Context {
    bool initialised = false;
    bool busy = false;
    unsigned generation = 0;  // bumped by reset: a download of before lands nowhere
    std::set<std::pair<std::string, int>> loaded;
    std::map<std::string, std::string> entries;
};
Cache& cache() {
    return Engine::current().context<Cache>();
}

// Goes by the ending alone and minds case: "icon.PNG" is kept as plain data and never decoded.
bool picture(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::string_view e(ext);
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    return ends(".png") || ends(".jpg") || ends(".jpeg");
}

// Checks the whole archive first, then registers it: all or nothing.
bool registerArchive(const std::string& source, int version, const std::string& bytes,
                     std::string& why) {
    std::vector<Entry> entries;
    if (!parse(bytes, entries, why)) return false;
    std::vector<std::pair<std::string, image::Picture>> pictures;
    for (const Entry& e : entries) {
        if (!picture(e.name)) continue;
        image::Limits limits;
        // Tighter limits than the defaults, so a picture too big for the atlas fails the package
        // here, before any sprite is registered.
        limits.maxWidth = limits.maxHeight = 512;  // the UI atlas is 512 wide
        image::Picture p;
        std::string whyNot;
        if (!image::decode(e.bytes, p, whyNot, limits)) {
            why = "picture " + e.name + ": " + whyNot;
            return false;
        }
        pictures.emplace_back(e.name, std::move(p));
    }
    // Nothing from here on returns false, so all checks belong above this line. An entry named
    // like one from an earlier package replaces its bytes.
    for (auto& [name, p] : pictures) ui::registerSprite(name, p.width, p.height, p.rgba);
    for (Entry& e : entries) cache().entries[e.name] = std::move(e.bytes);
    cache().loaded.insert({source, version});
    log::info("packages: loaded " + http::forLog(source) + " (" + std::to_string(entries.size()) +
              " entries)");
    return true;
}

bool web(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

const app::StartHook kReady([](const app::Config&, World&) { init(); });

}  // namespace

bool parse(const std::string& a, std::vector<Entry>& out, std::string& why) {
    out.clear();
    const std::string magic = "LSPK1\n";
    if (a.size() > kMaxBytes) {
        why = "archive larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    // An archive shorter than the magic fails too, since compare then sees a shorter string. The
    // magic alone is a valid package with no entries.
    if (a.compare(0, magic.size(), magic) != 0) {
        why = "not a version 1 package";
        return false;
    }
    std::set<std::string> names;
    std::size_t at = magic.size();
    // Each turn reads one header and jumps over its bytes. In "LSPK1\n2 a.txt\nhi" the first
    // header starts at 6, the space is at 7 and the line ends at 13; the bytes are 14 and 15, and
    // at becomes 16, the end.
    while (at < a.size()) {
        std::size_t eol = a.find('\n', at);
        std::size_t space = a.find(' ', at);
        if (eol == std::string::npos || space == std::string::npos || space > eol) {
            why = "broken entry header at byte " + std::to_string(at);
            return false;
        }
        std::size_t size = 0;
        auto [end, ec] = std::from_chars(a.data() + at, a.data() + space, size);
        // The number must fill everything up to the space, so "12x name" is refused, as are a sign
        // and a size too large for size_t.
        if (ec != std::errc() || end != a.data() + space || space == at) {
            why = "broken entry size at byte " + std::to_string(at);
            return false;
        }
        std::string name = a.substr(space + 1, eol - space - 1);
        if (!goodName(name)) {
            why = "entry name \"" + name.substr(0, 64) + "\" is not a plain relative path";
            return false;
        }
        if (!names.insert(name).second) {
            why = "entry " + name + " appears twice";
            return false;
        }
        // Compares with what remains rather than adding size to the offset, which could wrap
        // around for a huge size.
        if (size > a.size() - (eol + 1)) {
            why = "entry " + name + " is cut short";
            return false;
        }
        if (out.size() == kMaxEntries) {
            why = "more than " + std::to_string(kMaxEntries) + " entries";
            return false;
        }
        out.push_back({name, a.substr(eol + 1, size)});
        at = eol + 1 + size;
    }
    return true;
}

// Checks neither names nor limits; the caller must keep to the format's rules for parse() to
// accept the result.
std::string write(const std::vector<Entry>& entries) {
    std::string out = "LSPK1\n";
    for (const Entry& e : entries)
        out += std::to_string(e.bytes.size()) + " " + e.name + "\n" + e.bytes;
    return out;
}

void init() {
    cache().initialised = true;
}

bool ready() {
    return cache().initialised && !cache().busy;
}

bool loaded(const std::string& source, int version) {
    return cache().loaded.count({source, version}) > 0;
}

const std::string* entry(const std::string& name) {
    auto it = cache().entries.find(name);
    return it == cache().entries.end() ? nullptr : &it->second;
}

void reset() {
    Cache& c = cache();
    c.initialised = c.busy = false;
    // A download still under way compares this number when it ends, and so reports failure instead
    // of filling the emptied cache.
    ++c.generation;
    c.loaded.clear();
    c.entries.clear();
}

void load(const std::string& source, int version, Done done) {
    // Comes before the cache lookup, so during a download even a package already loaded is
    // refused.
    if (!ready()) return done(false, "the package cache is not ready");
    if (loaded(source, version)) return done(true, "");
    std::string why;
    if (web(source)) {
        Cache& c = cache();
        c.busy = true;
        unsigned generation = c.generation;
        http::Request r;
        r.url = source;
        r.timeoutSeconds = 30;
        r.maxBytes = kMaxBytes;
        http::get(std::move(r), [source, version, done, generation](bool ok, std::string body) {
            // Leaves busy alone: after a reset the flag may belong to a newer download.
            if (generation != cache().generation) return done(false, "the cache was reset");
            // Cleared before done runs, so the callback may start the next load itself.
            cache().busy = false;
            std::string err;
            if (!ok) return done(false, "download failed");
            if (!registerArchive(source, version, body, err)) return done(false, err);
            done(true, "");
        });
        return;
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) return done(false, "cannot read " + source);
    // One byte over the limit, so that parse() sees an oversized file as too large instead of
    // accepting a cut one.
    std::string bytes(kMaxBytes + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    // Only bad() counts as an error: a file shorter than the buffer ends the read with the fail
    // and eof bits set, which is the normal case.
    if (in.bad()) return done(false, "cannot read " + source);
    if (!registerArchive(source, version, bytes, why)) return done(false, why);
    done(true, "");
}

}  // namespace ls::package
