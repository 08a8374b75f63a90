/*
 * Each enabling starts a timed sequence that ends by deactivating the object.
 */
#include "ride/autoHide.h"

namespace ls {

void autoHide::OnEnable() {
    startSequence(hideLater());
}

Sequence autoHide::hideLater() {
    co_await wait::seconds(seconds);
    gameObject().setActive(false);
}

}  // namespace ls
