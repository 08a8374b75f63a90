/*
 * Looks up two child lights by name in a coroutine, then inverts both every quarter second.
 */
#include "traffic/LightBlinker.h"

namespace ls {

namespace {
// A light that was not found is skipped, so the other still blinks.
void invert(const Ref<GameObject>& light) {
    if (light) light->setActive(!light->activeSelf());
}
}  // namespace

void LightBlinker::Start() {
    startSequence(blink());
}

Sequence LightBlinker::blink() {
    if (Transform* l = transform().findDeep(leftName_)) leftLight = &l->gameObject();
    if (Transform* r = transform().findDeep(rightName_)) rightLight = &r->gameObject();
    invert(rightLight);
    co_await wait::seconds(0.25f);
    for (;;) {
        invert(leftLight);
        invert(rightLight);
        co_await wait::seconds(0.25f);
    }
}

}  // namespace ls
