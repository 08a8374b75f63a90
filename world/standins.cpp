// The world behaviours the bike calls, as stand-ins until the world issue brings them.
#include "platform/log.h"
#include "world/EnvironmentSpawner.h"
#include "world/ScrollTexture.h"
#include "world/instantFinder.h"
#include "world/moveroad.h"
#include "world/playerPosition.h"

namespace ls {

namespace {
// Assigns without checking the slot, so the last object to wake holds it.
template <class T>
void publish(Ref<T>& slot, T* self) {
    slot = self;
}
template <class T>
void unpublish(Ref<T>& slot, T* self) {
    // Clears only the object's own entry: if B woke after A, destroying A later leaves B
    // published.
    if (slot.get() == self) slot.reset();
}
}  // namespace

Ref<instantFinder> instantFinder::Instance;
void instantFinder::Awake() { publish(Instance, this); }
void instantFinder::OnDestroy() { unpublish(Instance, this); }
// The three reset calls write one log line each and move nothing, so the log shows which were
// called and in what order.
void instantFinder::StartFind() { log::info("instantFinder.StartFind"); }
void instantFinder::StartFind_Cars() { log::info("instantFinder.StartFind_Cars"); }
void instantFinder::StartFind_Buildings_Alpha() { log::info("instantFinder.StartFind_Buildings_Alpha"); }

Ref<EnvironmentSpawner> EnvironmentSpawner::Instance;
void EnvironmentSpawner::Awake() { publish(Instance, this); }
void EnvironmentSpawner::OnDestroy() { unpublish(Instance, this); }
// Leaves the spawner's state untouched and only logs the call.
void EnvironmentSpawner::CleanSpawnerFor_FloatPrecision() {
    log::info("EnvironmentSpawner.CleanSpawnerFor_FloatPrecision");
}

Ref<moveroad> moveroad::Instance;
void moveroad::Awake() { publish(Instance, this); }
void moveroad::OnDestroy() { unpublish(Instance, this); }

Ref<playerPosition> playerPosition::Instance;
// Publishes the object without recording a position, so the position fields keep their initial
// zeros at this point.
void playerPosition::Awake() { publish(Instance, this); }
void playerPosition::OnDestroy() { unpublish(Instance, this); }

// Starts false, so scrolling is not held before a first crash.
bool ScrollTexture::stopScrollCrash = false;

}  // namespace ls
