// Particle systems simulated on the CPU in game time, and the effect templates.
// They draw from their own random stream so effects never shift the game's seeded draws.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "platform/log.h"
#include "platform/render/internal.h"

namespace ls {
namespace render::detail {
// Spawns, ages and moves particles for each enabled system, and turns named presets into reusable
// templates. Systems join one shared list in OnEnable and leave it in OnDisable or the destructor;
// the render system walks that list through particles::all to simulate and draw. A simulate step
// emits through spawn before it moves anything, so new particles are already advanced in the step
// that made them. On the preset side, effect resolves a name through find, and caches one template
// per resolved name.
std::vector<ParticleSystem*>& particleSystems() {
    static std::vector<ParticleSystem*> v;
    return v;
}
}  // namespace render::detail

namespace {

// Must start non-zero: xorshift maps zero to zero for good. All systems share this state, so each
// spawn shifts what the next one draws.
std::uint32_t gRng = 0x9e3779b9u;
float rnd() {
    gRng ^= gRng << 13;
    gRng ^= gRng >> 17;
    gRng ^= gRng << 5;
    // 24 bits fit a float exactly, so the result spans 0 to 1 with both ends included.
    return float(gRng & 0xffffff) / float(0xffffff);
}
float rnd(float a, float b) {
    return a + (b - a) * rnd();
}
// Rejects points outside the unit ball, which would favour the cube's corners, and very short
// ones, which cannot be normalised reliably.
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

// Without clearParticles the live ones stay, and simulate goes on moving them until they expire.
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
    // The angle is measured from the axis to the cone's edge: 0 sends everything along +y, 90
    // fills a hemisphere, 180 the whole sphere.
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
        // The floor keeps the lifetime above zero, since colorAt and sizeAt divide by it.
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
            // The fraction carries over, so slow rates still emit: 10 per second at scale 1 and dt
            // 0.016 adds 0.16 a step, giving one particle on the seventh step with 0.12 left.
            emitCarry_ += emissionRate * scale * dt;
            int n = int(emitCarry_);
            emitCarry_ -= float(n);
            spawn(n);
        }
        // Expects bursts in ascending time: a later one placed first holds back those behind it.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) {
            spawn(std::max(1, int(std::lround(bursts[nextBurst_].count * scale))));
            ++nextBurst_;
        }
        if (time_ >= duration) {
            if (looping) {
                // Keeps the overshoot, so 2.05 with a duration of 2 resumes at 0.05; the minimum
                // avoids a zero divisor.
                time_ = std::fmod(time_, std::max(duration, 0.01f));
                nextBurst_ = 0;
            } else {
                playing_ = false;
            }
        }
    }
    Vec3 g{0, -9.81f * gravityModifier, 0};
    // Dividing, rather than subtracting drag * dt, keeps a long step from reversing the velocity:
    // drag 2 and dt 0.5 halve it.
    float damp = 1.0f / (1.0f + drag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one still gets its
            // update this step. Order is not kept.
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

namespace {

struct Preset {
    std::string name;
    std::function<void(ParticleSystem&)> configure;
    std::function<void(GameObject&)> build;
};
struct Presets {
    std::vector<Preset> list;
    std::string fallback;
    std::map<std::string, TemplateRef> made;
    std::set<std::string> told;
};
Presets& presets() {
    static Presets p;
    return p;
}

// The preset of that name, else the fallback (said once per unknown name), else nullptr.
const Preset* find(const std::string& name) {
    Presets& p = presets();
    for (const Preset& e : p.list)
        if (e.name == name) return &e;
    if (p.told.insert(name).second)
        log::warn("particles: no effect named '" + name + "', using '" + p.fallback + "'");
    for (const Preset& e : p.list)
        if (e.name == p.fallback) return &e;
    return nullptr;
}

}  // namespace

void registerPreset(const std::string& name, std::function<void(ParticleSystem&)> configure,
                    std::function<void(GameObject& root)> build) {
    Presets& p = presets();
    for (Preset& e : p.list)
        if (e.name == name) {
            log::warn("particles: effect '" + name + "' registered twice; the last one holds");
            e = {name, std::move(configure), std::move(build)};
            // Forgets the cached template, so the next effect call makes one from the new
            // functions.
            p.made.erase(name);
            return;
        }
    p.list.push_back({name, std::move(configure), std::move(build)});
}

void setFallbackPreset(const std::string& name) {
    presets().fallback = name;
}

std::vector<std::string> effectNames() {
    std::vector<std::string> out;
    for (const Preset& e : presets().list) out.push_back(e.name);
    return out;
}

void configure(ParticleSystem& ps, const std::string& name) {
    ps.bursts.clear();
    if (const Preset* e = find(name)) e->configure(ps);
}

TemplateRef effect(const std::string& name) {
    const Preset* e = find(name);
    // Unknown names resolve to the fallback's key and so share its template.
    std::string key = e ? e->name : name;
    auto& made = presets().made;
    if (auto it = made.find(key); it != made.end()) return it->second;
    // Captures the name rather than the Preset pointer, which a later push_back may invalidate.
    TemplateRef t = makeTemplate(key, [key](GameObject& root) {
        configure(*root.addComponent<ParticleSystem>(), key);
        const Preset* p = find(key);
        if (p && p->build) p->build(root);
    });
    made[key] = t;
    return t;
}

}  // namespace particles
}  // namespace ls
