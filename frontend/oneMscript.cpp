/*
 * Start launches three independent timed sequences that reveal the intro's objects. Two flags they
 * set begin the per-frame work: stopupdate lets Update thin the sky, and startScigacz lets
 * onemilPitchScript, through Instance, lower its sound.
 */
#include "frontend/oneMscript.h"

#include "platform/mathx.h"
#include "platform/time.h"

namespace ls {

namespace {
constexpr const char* kThickness = "_AtmosphereThickness";

void show(const Ref<GameObject>& o) {
    if (o) o->setActive(true);
}
}  // namespace

void oneMscript::Awake() {
    Instance.set(this);
}

void oneMscript::OnDestroy() {
    Instance.clear(this);
}

void oneMscript::Start() {
    // Matches the start value of Update's lerp, so the fade begins without a jump.
    if (sky) sky->setFloat(kThickness, 1);
    startSequence(Exp());
    startSequence(end());
    startSequence(scig());
}

Sequence oneMscript::Exp() {
    co_await wait::seconds(3.0f);
    show(exlpos);
}

Sequence oneMscript::end() {
    co_await wait::seconds(4.5f);
    show(PUFF);
    stopupdate = true;
    co_await wait::seconds(0.45f);
    show(musicobject);
}

Sequence oneMscript::scig() {
    co_await wait::seconds(1.0f);
    show(scigacz);
    startScigacz = true;
}

void oneMscript::Update() {
    if (!stopupdate) return;
    // Gains 0.25 a second: after 2 s t is 0.5 and the thickness 0.765.
    t += Time::deltaTime() * 0.25f;
    atmos = lerp(1.0f, 0.53f, t);
    if (sky) sky->setFloat(kThickness, atmos);
}

void onemilPitchScript::Update() {
    if (!oneMscript::Instance || !oneMscript::Instance->startScigacz || !auds) return;
    auds->setPitch(moveTowards(auds->pitch(), 0.85f, 0.01f));
}

}  // namespace ls
