/*
 * Answers questions about the machine and the run: screen size, language, data directory, headless
 * or not, and which application this is. The settings sit in a context of the current engine, so
 * another engine starts again from the defaults, while the application record is one static for
 * the process. Language and data directory take an explicit override first and fall back to
 * environment variables. The application must be set before the first dataDir() call, because its
 * id becomes part of the path.
 */
#include "platform/device.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/engine.h"
#include "platform/log.h"

namespace ls::device {
namespace {
struct DeviceContext : Engine::Context {
    int width = 1280, height = 720;
    float dpi = 96;
    std::string langOverride;
    std::string dataDir;
    bool headless = false;
};
// Inline: the UI asks for the screen size many times a frame.
[[gnu::always_inline]] inline DeviceContext& dev() {
    return Engine::current().context<DeviceContext>();
}
Application& record() {
    static Application a;
    return a;
}
}  // namespace

void setApplication(Application app) {
    record() = std::move(app);
}
const Application& application() {
    return record();
}

int screenWidth() {
    return dev().width;
}
int screenHeight() {
    return dev().height;
}
float dpi() {
    return dev().dpi;
}
void setScreen(int w, int h, float d) {
    dev().width = w;
    dev().height = h;
    dev().dpi = d;
}

// Matches on the lowercased prefix, so "pt_BR.UTF-8" gives Portuguese. An empty locale and the C
// and POSIX ones count as English; a code outside the table gives "Unknown".
std::string languageFromLocale(const std::string& locale) {
    std::string l;
    for (char c : locale) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l.empty() || l == "c" || l == "posix" || l.rfind("c.", 0) == 0) return "English";
    auto starts = [&](const char* p) { return l.rfind(p, 0) == 0; };
    if (starts("zh")) {
        // Traditional markers are tested first, so "zh_hant_sg" is Traditional although it also
        // contains "sg". A bare "zh" falls through to plain "Chinese".
        if (l.find("tw") != std::string::npos || l.find("hk") != std::string::npos ||
            l.find("mo") != std::string::npos || l.find("hant") != std::string::npos)
            return "ChineseTraditional";
        if (l.find("cn") != std::string::npos || l.find("sg") != std::string::npos ||
            l.find("hans") != std::string::npos)
            return "ChineseSimplified";
        return "Chinese";
    }
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"},    {"fr", "French"},   {"de", "German"}, {"es", "Spanish"},
        {"it", "Italian"},    {"ja", "Japanese"}, {"ko", "Korean"}, {"ru", "Russian"},
        {"pt", "Portuguese"}, {"nl", "Dutch"},    {"pl", "Polish"}, {"tr", "Turkish"}};
    for (auto& [code, name] : names)
        if (starts(code)) return name;
    return "Unknown";
}

std::string systemLanguage() {
    if (!dev().langOverride.empty()) return languageFromLocale(dev().langOverride);
    // The first variable that is set and not empty decides. "de:en" in LANGUAGE is cut to "de" and
    // gives German.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            std::string s(v);
            // LANGUAGE may list several, separated by ':'.
            if (auto p = s.find(':'); p != std::string::npos) s = s.substr(0, p);
            return languageFromLocale(s);
        }
    }
    return "English";
}

void overrideLanguage(const std::string& code) {
    dev().langOverride = code;
}

// The build's version, from the project version in CMakeLists.txt.
std::string appVersion() {
#ifdef LS_VERSION
    return LS_VERSION;
#else
    return "0.0.0";
#endif
}

// The path is worked out on the first call and then kept, so later changes to the environment or
// the application id don't move it. The directory is created on each call if needed; a failure is
// logged and the path is still returned.
std::string dataDir() {
    if (dev().dataDir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        const std::string& id = application().id;
        if (xdg && *xdg)
            dev().dataDir = std::string(xdg) + "/" + id;
        else if (home && *home)
            dev().dataDir = std::string(home) + "/.local/share/" + id;
        else
            dev().dataDir = "./" + id + "-data";
    }
    std::error_code ec;
    std::filesystem::create_directories(dev().dataDir, ec);
    if (ec) log::warn("cannot create data directory " + dev().dataDir + ": " + ec.message());
    return dev().dataDir;
}

// Nothing is created here; the next dataDir() call does that. An empty string makes that call
// derive the path from the environment again.
void setDataDir(const std::string& dir) {
    dev().dataDir = dir;
}
bool headless() {
    return dev().headless;
}
void setHeadless(bool h) {
    dev().headless = h;
}

}  // namespace ls::device
