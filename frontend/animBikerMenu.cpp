/*
 * Plays the garage rider's gestures through crossfades. Awake registers RandomAnims by name, which
 * the repeating timer and its cancelling both rely on.
 */
#include "frontend/animBikerMenu.h"

#include "platform/mathx.h"

namespace ls {

namespace {
constexpr float kFade = 0.3f;
}

void animBikerMenu::Awake() {
    Instance.set(this);
    defineMethod("RandomAnims", [this] { RandomAnims(); });
}

void animBikerMenu::OnDestroy() {
    Instance.clear(this);
}

void animBikerMenu::Start() {
    animator = gameObject().getComponent<Animator>();
    invokeRepeating("RandomAnims", 6.0f, 7.0f);
}

void animBikerMenu::RandomAnims() {
    static constexpr const char* kStates[] = {"crossedarms", "checkwatch", "crossarmshigh"};
    // The bound has to match the number of states listed.
    int n = Random::range(0, 3);
    if (animator) animator->crossFade(kStates[n], kFade);
}

void animBikerMenu::PlaySalute() {
    // Stops the timer first, or a gesture could cut into the salute.
    cancelInvoke("RandomAnims");
    if (animator) animator->crossFade("salute", kFade);
}

void animBikerMenu::PlayIdleAfterWatch() {
    if (animator) animator->crossFade("idleafterwatch", kFade);
}

}  // namespace ls
