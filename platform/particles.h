// Particle effects: a particle system component simulated in game time (pauses with the game)
// and drawn as camera-facing soft quads, and the effect templates content instantiates.
//
// Rules of use:
// - Effects are used by creating a copy of a template (instantiate(particles::effect(name),
//   ...)) and removing it again; a copy with playOnAwake starts by itself.
// - Particles live in world space: moving the emitter leaves a trail.
// - Sizes are world units, speeds units per second, times game seconds.
// - The quality level scales emission counts (QualitySettings::particleScale).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/mathx.h"
#include "platform/scene.h"

namespace ls {

enum class ParticleBlend { Alpha, Additive };
enum class ParticleShape { Cone, Sphere };

struct ParticleBurst {
    float time = 0;  // seconds after play
    int count = 10;
};

class ParticleSystem : public Component {
public:
    float duration = 5;  // one cycle; a looping system restarts its bursts each cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 2;
    float lifetimeJitter = 0.2f;  // fraction of startLifetime drawn at random
    float startSpeed = 2;
    float speedJitter = 0.3f;
    float startSize = 0.5f;
    float endSizeFactor = 2;       // size at the end of life relative to startSize
    Color startColor{1, 1, 1, 1};  // for particles born from now on
    Color endColor{1, 1, 1, 0};    // colour over life: a particle's start colour -> endColor
    float gravityModifier = 0;     // times physics gravity (9.81 down)
    float drag = 0;                // per second
    float emissionRate = 10;       // particles per second while playing
    bool emissionEnabled = true;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25;      // degrees around the object's +y (Cone)
    float shapeRadius = 0.1f;  // spawn radius
    int maxParticles = 300;
    ParticleBlend blend = ParticleBlend::Alpha;

    void play();
    // Stops emitting; living particles run out (clear(): they vanish too).
    void stop(bool clearParticles = false);
    void clear();
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }

    ~ParticleSystem() override;
    void OnEnable() override;
    void OnDisable() override;
    // Advances by dt game seconds (the render system calls it each frame).
    void simulate(float dt);

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age, lifetime, size;
        Color start;  // startColor when it was born
    };
    const std::vector<Particle>& particles() const { return particles_; }
    Color colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;

    std::size_t registryIndex = SIZE_MAX;  // internal to the render system

private:
    void spawn(int n);
    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    std::size_t nextBurst_ = 0;
};

namespace particles {
// Effects by name, registered by content (before main, or at least before their first use).
// configure sets a system up; build, when given, adds to the root of the effect's template
// after that (more emitters as children, say). Registering a name again replaces it.
void registerPreset(const std::string& name, std::function<void(ParticleSystem&)> configure,
                    std::function<void(GameObject& root)> build = {});
// The effect unknown names give (each unknown name is said once in the log).
void setFallbackPreset(const std::string& name);
// The effect's template: a root with its system configured, made on first use and shared.
TemplateRef effect(const std::string& name);
// Every registered effect, in the order registered.
std::vector<std::string> effectNames();
// Sets a system up like one of the effects, its bursts cleared first (for an emitter on an
// existing object).
void configure(ParticleSystem& ps, const std::string& name);
// Every particle system of active objects (for the renderer).
const std::vector<ParticleSystem*>& all();
}  // namespace particles

}  // namespace ls
