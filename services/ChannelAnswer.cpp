/*
 * Refuses an answer that is too long or too deeply nested before the parser sees it, and gives the
 * reason in why.
 */
#include "services/ChannelAnswer.h"

namespace ls {
namespace {

// Deepest nesting of brackets outside strings; stops counting past `limit`.
int depthOf(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
            // Stops at limit + 1, which is enough for the caller's comparison.
            if (deepest > limit) return deepest;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool parseChannelJson(const std::string& text, nlohmann::json& out, std::string& why) {
    if (text.size() > kMaxChannelAnswer) {
        why = "answer of " + std::to_string(text.size()) + " bytes is too long";
        return false;
    }
    if (depthOf(text, kMaxChannelDepth) > kMaxChannelDepth) {
        why = "nested deeper than " + std::to_string(kMaxChannelDepth);
        return false;
    }
    // Bad text yields a discarded value instead of an exception. It overwrites out even then,
    // while the two earlier refusals leave out untouched.
    out = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        why = "not JSON";
        return false;
    }
    return true;
}

}  // namespace ls
