// Font discovery through fontconfig. A near miss (fontconfig always answers with something)
// is accepted but logged, so a machine without DejaVu still shows text and says why it looks
// different.
#include <fontconfig/fontconfig.h>

#include "platform/log.h"
#include "platform/ui/glyphs.h"

namespace ls::text::detail {
namespace {

FcConfig* config() {
    // Loaded on the first call and kept for the life of the process. A failed load is kept as null
    // too, so match() then returns an empty Match each time.
    static FcConfig* cfg = FcInitLoadConfigAndFonts();
    return cfg;
}

struct Match {
    std::string file, family;
    bool hasHan = false;
};

Match match(const char* pattern) {
    Match out;
    FcConfig* cfg = config();
    if (!cfg) return out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return out;
    // Both substitutions must run before FcFontMatch: they apply the configured aliases and fill
    // in the defaults that matching relies on.
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* found = FcFontMatch(cfg, pat, &res);
    if (found) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        FcCharSet* chars = nullptr;
        // The strings and the charset belong to the found pattern, so they are copied or tested
        // here, before it is destroyed.
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
            out.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch)
            out.family = reinterpret_cast<const char*>(family);
        if (FcPatternGetCharSet(found, FC_CHARSET, 0, &chars) == FcResultMatch)
            out.hasHan = FcCharSetHasChar(chars, 0x4E2D) && FcCharSetHasChar(chars, 0x6587);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return out;
}

}  // namespace

std::string findLatinFont(bool bold) {
    Match m = match(bold ? "DejaVu Sans:bold" : "DejaVu Sans");
    if (m.file.empty()) {
        log::warn(std::string("text: no font found for DejaVu Sans") + (bold ? " Bold" : ""));
        return "";
    }
    if (m.family.find("DejaVu Sans") == std::string::npos)
        log::warn("text: DejaVu Sans is missing, falling back to " + m.family + " (" + m.file +
                  ")");
    return m.file;
}

std::string findCjkFont() {
    // Tried in order of preference. The family name is not compared; a substitute passes as long
    // as it has a file and both probe characters, U+4E2D and U+6587. Without the hasHan test, the
    // near miss for the first name would end the search even if it had no Chinese glyphs.
    for (const char* pattern : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", ":lang=zh-cn"}) {
        Match m = match(pattern);
        if (!m.file.empty() && m.hasHan) return m.file;
    }
    log::warn("text: no CJK font found; Chinese text will show missing-glyph boxes");
    return "";
}

}  // namespace ls::text::detail
