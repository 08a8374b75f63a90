#include "ride/timeInGame.h"

#include <algorithm>
#include <limits>

#include "platform/mathx.h"
#include "platform/store.h"
#include "ride/Keys.h"

namespace ls {

void timeInGame::Start() {
    startupTime = Time::timeSinceLevelLoad();
    startSequence(sampleEverySecond());
}

// Sampled rather than read at the end: the last second of a scene is given up so that a
// paused game (no game time passes) can never add to the count.
Sequence timeInGame::sampleEverySecond() {
    for (;;) {
        co_await wait::seconds(1.0f);
        startupTime = Time::timeSinceLevelLoad();
    }
}

void timeInGame::OnDestroy() {
    timeInGameInt = static_cast<int>(roundHalfEven(startupTime / 60.0f));
    // Saturates: a total already at the limit of its 32 bits stays there rather than wrapping.
    sumTime = static_cast<int>(std::min<long long>(
        std::numeric_limits<int>::max(),
        static_cast<long long>(SettingsStore::getInt(keys::Time_InGame)) + timeInGameInt));
    SettingsStore::setInt(keys::Time_InGame, sumTime);
}

}  // namespace ls
