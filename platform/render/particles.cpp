// Particle systems simulated on the CPU in game time, and the effect templates.
// They draw from their own random stream so effects never shift the game's seeded draws.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/log.h"
#include "platform/render/internal.h"

namespace ls {
namespace render::detail {
std::vector<ParticleSystem*>& particleSystems() {
    static std::vector<ParticleSystem*> v;
    return v;
}
}  // namespace render::detail

namespace {

std::uint32_t gRng = 0x9e3779b9u;
float rnd() {
    gRng ^= gRng << 13;
    gRng ^= gRng >> 17;
    gRng ^= gRng << 5;
    return float(gRng & 0xffffff) / float(0xffffff);
}
float rnd(float a, float b) {
    return a + (b - a) * rnd();
}
Vec3 rndUnit() {
    for (;;) {
        Vec3 v{rnd(-1, 1), rnd(-1, 1), rnd(-1, 1)};
        float l = glm::length(v);
        if (l > 1e-3f && l <= 1) return v / l;
    }
}

}  // namespace

ParticleSystem::~ParticleSystem() {
    render::detail::delist(render::detail::particleSystems(), this);
}

void ParticleSystem::OnEnable() {
    render::detail::enlist(render::detail::particleSystems(), this);
    if (playOnAwake) play();
}

void ParticleSystem::OnDisable() {
    render::detail::delist(render::detail::particleSystems(), this);
    particles_.clear();
    playing_ = false;
}

void ParticleSystem::play() {
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    spawn(count);
}

void ParticleSystem::spawn(int n) {
    if (n <= 0) return;
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rot = t.rotation();
    float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
    for (int i = 0; i < n && int(particles_.size()) < maxParticles; ++i) {
        Vec3 dir;
        if (shape == ParticleShape::Sphere) {
            dir = rndUnit();
        } else {
            // Uniform over the spherical cap around +y.
            float z = rnd(cosMax, 1.0f), phi = rnd(0, 2 * kPi);
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = rot * Vec3{r * std::cos(phi), z, r * std::sin(phi)};
        }
        Particle p;
        p.position = origin + rndUnit() * (shapeRadius * rnd());
        p.velocity = dir * (startSpeed * (1 + speedJitter * rnd(-1, 1)));
        p.age = 0;
        p.lifetime = std::max(0.01f, startLifetime * (1 + lifetimeJitter * rnd(-1, 1)));
        p.size = startSize * (1 + 0.2f * rnd(-1, 1));
        p.start = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    float scale = QualitySettings::particleScale();
    if (playing_) {
        time_ += dt;
        if (emissionEnabled && emissionRate > 0) {
            emitCarry_ += emissionRate * scale * dt;
            int n = int(emitCarry_);
            emitCarry_ -= float(n);
            spawn(n);
        }
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) {
            spawn(std::max(1, int(std::lround(bursts[nextBurst_].count * scale))));
            ++nextBurst_;
        }
        if (time_ >= duration) {
            if (looping) {
                time_ = std::fmod(time_, std::max(duration, 0.01f));
                nextBurst_ = 0;
            } else {
                playing_ = false;
            }
        }
    }
    Vec3 g{0, -9.81f * gravityModifier, 0};
    float damp = 1.0f / (1.0f + drag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + g * dt) * damp;
        p.position += p.velocity * dt;
        ++i;
    }
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return lerp(p.start, endColor, p.age / p.lifetime);
}

float ParticleSystem::sizeAt(const Particle& p) const {
    return p.size * lerpUnclamped(1.0f, endSizeFactor, clamp01(p.age / p.lifetime));
}

namespace particles {

const std::vector<ParticleSystem*>& all() {
    return render::detail::particleSystems();
}

std::vector<std::string> effectNames() {
    return {"sparks", "smoke", "fire", "explosion", "dust"};
}

void configure(ParticleSystem& ps, const std::string& name) {
    ps.bursts.clear();
    if (name == "sparks") {
        ps.blend = ParticleBlend::Additive;
        ps.looping = false, ps.duration = 0.6f;
        ps.emissionRate = 0, ps.bursts = {{0, 40}};
        ps.startLifetime = 0.45f, ps.startSpeed = 9, ps.speedJitter = 0.5f;
        ps.startSize = 0.09f, ps.endSizeFactor = 0.4f;
        ps.startColor = {1, 0.85f, 0.4f, 1}, ps.endColor = {1, 0.25f, 0.05f, 0};
        ps.gravityModifier = 1.2f, ps.coneAngle = 70, ps.shapeRadius = 0.05f;
    } else if (name == "fire") {
        ps.blend = ParticleBlend::Additive;
        ps.looping = true, ps.duration = 1;
        ps.emissionRate = 45;
        ps.startLifetime = 0.8f, ps.startSpeed = 1.6f;
        ps.startSize = 0.7f, ps.endSizeFactor = 0.3f;
        ps.startColor = {1, 0.62f, 0.18f, 0.9f}, ps.endColor = {0.7f, 0.12f, 0.02f, 0};
        ps.gravityModifier = -0.25f, ps.coneAngle = 12, ps.shapeRadius = 0.35f;
    } else if (name == "explosion") {
        ps.blend = ParticleBlend::Additive;
        ps.looping = false, ps.duration = 1.2f;
        ps.emissionRate = 0, ps.bursts = {{0, 45}};
        ps.startLifetime = 0.9f, ps.startSpeed = 6, ps.speedJitter = 0.5f;
        ps.startSize = 1.4f, ps.endSizeFactor = 2.5f;
        ps.startColor = {1, 0.75f, 0.3f, 1}, ps.endColor = {0.6f, 0.1f, 0.02f, 0};
        ps.gravityModifier = -0.1f, ps.drag = 2.5f, ps.shape = ParticleShape::Sphere;
        ps.shapeRadius = 0.5f;
    } else if (name == "dust") {
        ps.blend = ParticleBlend::Alpha;
        ps.looping = true, ps.duration = 1;
        ps.emissionRate = 20;
        ps.startLifetime = 1.1f, ps.startSpeed = 0.8f;
        ps.startSize = 0.3f, ps.endSizeFactor = 5;
        ps.startColor = {0.78f, 0.66f, 0.5f, 0.5f}, ps.endColor = {0.8f, 0.7f, 0.55f, 0};
        ps.gravityModifier = -0.02f, ps.coneAngle = 40, ps.shapeRadius = 0.1f;
    } else {
        ps.blend = ParticleBlend::Alpha;
        ps.looping = true, ps.duration = 2;
        ps.emissionRate = 14;
        ps.startLifetime = 2.6f, ps.startSpeed = 1.2f;
        ps.startSize = 0.6f, ps.endSizeFactor = 4;
        ps.startColor = {0.42f, 0.41f, 0.4f, 0.55f}, ps.endColor = {0.62f, 0.6f, 0.58f, 0};
        ps.gravityModifier = -0.06f, ps.drag = 0.4f, ps.coneAngle = 18, ps.shapeRadius = 0.15f;
    }
}

TemplateRef effect(const std::string& name) {
    static std::map<std::string, TemplateRef> made;
    std::string key = name;
    auto names = effectNames();
    if (std::find(names.begin(), names.end(), key) == names.end()) {
        static std::set<std::string> told;
        if (told.insert(name).second)
            log::warn("particles: no effect named '" + name + "', using smoke");
        key = "smoke";
    }
    if (auto it = made.find(key); it != made.end()) return it->second;
    TemplateRef t = makeTemplate(key, [key](GameObject& root) {
        configure(*root.addComponent<ParticleSystem>(), key);
        if (key == "explosion") {
            // A fireball with sparks thrown out and smoke left hanging.
            World& w = root.world();
            GameObject* sparks = w.create("Sparks", &root.transform());
            configure(*sparks->addComponent<ParticleSystem>(), "sparks");
            GameObject* smoke = w.create("Smoke", &root.transform());
            auto* s = smoke->addComponent<ParticleSystem>();
            configure(*s, "smoke");
            s->looping = false, s->duration = 3, s->emissionRate = 0;
            s->bursts = {{0.1f, 24}};
            s->startSize = 1.2f, s->startSpeed = 2.2f, s->coneAngle = 60;
        }
    });
    made[key] = t;
    return t;
}

}  // namespace particles
}  // namespace ls
