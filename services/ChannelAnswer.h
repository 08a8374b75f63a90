// Limits every answer of the channel SDK shares: the receiver refuses a longer answer unread,
// and JSON answers are checked for nesting before they are parsed, so a hostile answer costs
// neither memory nor stack.
#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace ls {

// The longest answer of the SDK taken at all.
constexpr std::size_t kMaxChannelAnswer = 64 * 1024;
// The deepest nesting of arrays and objects in a JSON answer.
constexpr int kMaxChannelDepth = 16;

// Parses a JSON answer within the limits above; false with the reason in `why` for an answer
// too long, nested too deep, not JSON or not valid UTF-8.
bool parseChannelJson(const std::string& text, nlohmann::json& out, std::string& why);

}  // namespace ls
