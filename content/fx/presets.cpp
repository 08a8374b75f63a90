// The game's particle effects, registered with the engine by name before main runs:
// "sparks", "smoke", "fire", "explosion" (a one-shot fireball with sparks and smoke), "dust"
// (wheel dust). Unknown names fall back to smoke.
#include "platform/particles.h"

namespace ls::fx {

namespace {

// One burst of 40 at time 0 with no steady emission; the 0.6 s duration outlasts the 0.45 s
// lifetime.
void sparks(ParticleSystem& ps) {
    ps.blend = ParticleBlend::Additive;
    ps.looping = false, ps.duration = 0.6f;
    ps.emissionRate = 0, ps.bursts = {{0, 40}};
    ps.startLifetime = 0.45f, ps.startSpeed = 9, ps.speedJitter = 0.5f;
    ps.startSize = 0.09f, ps.endSizeFactor = 0.4f;
    ps.startColor = {1, 0.85f, 0.4f, 1}, ps.endColor = {1, 0.25f, 0.05f, 0};
    ps.gravityModifier = 1.2f, ps.coneAngle = 70, ps.shapeRadius = 0.05f;
}

// 14 puffs a second living 2.6 s keep about 36 in the air. Each grows from 0.6 to 2.4 while fading
// out, and the negative gravity lifts it.
void smoke(ParticleSystem& ps) {
    ps.blend = ParticleBlend::Alpha;
    ps.looping = true, ps.duration = 2;
    ps.emissionRate = 14;
    ps.startLifetime = 2.6f, ps.startSpeed = 1.2f;
    ps.startSize = 0.6f, ps.endSizeFactor = 4;
    ps.startColor = {0.42f, 0.41f, 0.4f, 0.55f}, ps.endColor = {0.62f, 0.6f, 0.58f, 0};
    ps.gravityModifier = -0.06f, ps.drag = 0.4f, ps.coneAngle = 18, ps.shapeRadius = 0.15f;
}

// 45 a second for 0.8 s also holds about 36, but these shrink from 0.7 to 0.21, so the flame
// tapers as it rises.
void fire(ParticleSystem& ps) {
    ps.blend = ParticleBlend::Additive;
    ps.looping = true, ps.duration = 1;
    ps.emissionRate = 45;
    ps.startLifetime = 0.8f, ps.startSpeed = 1.6f;
    ps.startSize = 0.7f, ps.endSizeFactor = 0.3f;
    ps.startColor = {1, 0.62f, 0.18f, 0.9f}, ps.endColor = {0.7f, 0.12f, 0.02f, 0};
    ps.gravityModifier = -0.25f, ps.coneAngle = 12, ps.shapeRadius = 0.35f;
}

// Only the fireball; explosionParts adds the rest as children. Strong drag brakes the burst, so it
// swells from 1.4 to 3.5 rather than flying far.
void explosion(ParticleSystem& ps) {
    ps.blend = ParticleBlend::Additive;
    ps.looping = false, ps.duration = 1.2f;
    ps.emissionRate = 0, ps.bursts = {{0, 45}};
    ps.startLifetime = 0.9f, ps.startSpeed = 6, ps.speedJitter = 0.5f;
    ps.startSize = 1.4f, ps.endSizeFactor = 2.5f;
    ps.startColor = {1, 0.75f, 0.3f, 1}, ps.endColor = {0.6f, 0.1f, 0.02f, 0};
    ps.gravityModifier = -0.1f, ps.drag = 2.5f, ps.shape = ParticleShape::Sphere;
    ps.shapeRadius = 0.5f;
}

// About 22 puffs at once (20 a second for 1.1 s), growing from 0.3 to 1.5.
void dust(ParticleSystem& ps) {
    ps.blend = ParticleBlend::Alpha;
    ps.looping = true, ps.duration = 1;
    ps.emissionRate = 20;
    ps.startLifetime = 1.1f, ps.startSpeed = 0.8f;
    ps.startSize = 0.3f, ps.endSizeFactor = 5;
    ps.startColor = {0.78f, 0.66f, 0.5f, 0.5f}, ps.endColor = {0.8f, 0.7f, 0.55f, 0};
    ps.gravityModifier = -0.02f, ps.coneAngle = 40, ps.shapeRadius = 0.1f;
}

// A fireball with sparks thrown out and smoke left hanging.
void explosionParts(GameObject& root) {
    World& w = root.world();
    GameObject* thrown = w.create("Sparks", &root.transform());
    particles::configure(*thrown->addComponent<ParticleSystem>(), "sparks");
    GameObject* hanging = w.create("Smoke", &root.transform());
    auto* s = hanging->addComponent<ParticleSystem>();
    particles::configure(*s, "smoke");
    // Must follow configure, which would otherwise put the looping smoke values back. The 2.6 s
    // lifetime is kept, so puffs released at 0.1 s fade by about 2.7 s, inside the 3 s duration.
    s->looping = false, s->duration = 3, s->emissionRate = 0;
    s->bursts = {{0.1f, 24}};
    s->startSize = 1.2f, s->startSpeed = 2.2f, s->coneAngle = 60;
}

// The constant exists for its initialiser, which makes the registrations during static
// initialisation.
const bool registered = [] {
    particles::registerPreset("sparks", sparks);
    particles::registerPreset("smoke", smoke);
    particles::registerPreset("fire", fire);
    particles::registerPreset("explosion", explosion, explosionParts);
    particles::registerPreset("dust", dust);
    particles::setFallbackPreset("smoke");
    return true;
}();

}  // namespace

}  // namespace ls::fx
