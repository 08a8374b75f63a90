#include "platform/instance.h"

#include <vector>

namespace ls {

namespace {
// Filled by static initialisers: a function-local table is built before its first use.
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

ClassStateReset::ClassStateReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void resetClassState() {
    for (auto& r : resets()) r();
}

}  // namespace ls
