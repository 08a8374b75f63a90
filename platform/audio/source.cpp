// Sources, the listener and the audio system. The state of every source lives here and
// advances in real time whatever the backend, so game logic sees the same isPlaying() with
// or without a device; the backend only mirrors it.
#include <algorithm>
#include <cmath>

#include "platform/app.h"
#include "platform/audio/backend.h"
#include "platform/device.h"
#include "platform/log.h"

namespace ls {

namespace {

class AudioSystem final : public EngineSystem {
public:
    void lateFrame(float) override;
};

// A run's sound: its backend, every source, the master gain and the pause.
struct Audio : Engine::Context {
    std::unique_ptr<audio::Backend> backend = audio::makeNullBackend();
    bool chosen = false;  // init() picked the backend (else the silent one stands in)
    std::vector<AudioSource*> sources;
    float master = 1;
    bool paused = false;
    AudioSystem system;
};

Audio& A() {
    return Engine::current().context<Audio>();
}

AudioSystem& system() {
    return A().system;
}

void attach(World& w) {
    if (!w.system<AudioSystem>()) w.addSystem(&system());
}

// The game opens its device before the first scene; headless runs stay silent.
const app::StartHook openAtStart([](const app::Config&, World& w) { audio::init(w); });
const app::SummaryHook summarise([](nlohmann::json& s) {
    s["audio"] = audio::hasDevice() ? "device" : "silent";
});

// Frees the device side of a source's voices; their state stays.
void release(AudioSource::State& s) {
    auto& b = *A().backend;
    if (s.main.handle) b.drop(s.main);
    for (auto& v : s.oneShots)
        if (v.handle) b.drop(v);
}

// Moves a voice on by this frame's dt seconds of real time at the given pitch; false once it
// has ended. A voice started during this frame has not yet sounded for any of it.
bool advance(AudioSource::Voice& v, std::uint64_t frame, double dt, float pitch, bool loop) {
    if (v.startFrame == frame) return true;
    double len = v.clip ? v.clip->length() : 0.0;
    v.time += dt * pitch;
    if (v.time < len) return true;
    if (loop && len > 0) {
        v.time = std::fmod(v.time, len);
        return true;
    }
    return false;
}

void step(AudioSource& src, std::uint64_t frame, double dt) {
    auto& s = src.state();
    auto& b = *A().backend;
    if (s.autoPlay && src.clip && src.isActiveAndEnabled()) src.play();
    if (s.playing && s.main.clip != src.clip) {  // a new clip stops the old one
        s.playing = s.paused = false;
        s.main.time = 0;
        if (s.main.handle) b.drop(s.main);
    }
    if (s.paused) return;  // one-shots hold with the source
    if (s.playing && !advance(s.main, frame, dt, src.pitch(), src.loop)) {
        s.playing = false;
        s.main.time = 0;
        if (s.main.handle) b.drop(s.main);
    }
    for (std::size_t i = 0; i < s.oneShots.size();) {
        auto& v = s.oneShots[i];
        if (advance(v, frame, dt, src.pitch(), false)) {
            ++i;
            continue;
        }
        if (v.handle) b.drop(v);
        s.oneShots.erase(s.oneShots.begin() + long(i));
    }
}

void AudioSystem::lateFrame(float) {
    auto& a = A();
    for (std::size_t i = 0; i < a.sources.size(); ++i) {
        AudioSource* src = a.sources[i];
        if (!src->alive()) continue;
        auto& s = src->state();
        World& w = src->gameObject().world();
        // Each world's frame moves its own sources once, however many worlds there are.
        if (&w == s.lastWorld && w.time().frameCount == s.lastFrame) continue;
        s.lastWorld = &w;
        s.lastFrame = w.time().frameCount;
        if (!a.paused) step(*src, w.time().frameCount, w.time().unscaledDeltaTime);
        a.backend->sync(s, src->mute ? 0.0f : src->volume(), src->pitch(), src->loop);
    }
}

}  // namespace

AudioSource::AudioSource() : state_(std::make_unique<State>()) {
    state_->engine = &Engine::current();
    auto& a = A();
    state_->index = a.sources.size();
    a.sources.push_back(this);
}

AudioSource::~AudioSource() {
    Engine::Scope mine(*state_->engine);
    release(*state_);
    auto& v = A().sources;
    std::size_t i = state_->index;
    v[i] = v.back();
    v[i]->state_->index = i;
    v.pop_back();
}

void AudioSource::setVolume(float v) {
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
void AudioSource::setPitch(float p) {
    pitch_ = std::isnan(p) ? 1.0f : std::clamp(p, 0.05f, 3.0f);
}

void AudioSource::play() {
    auto& s = *state_;
    s.autoPlay = false;
    if (!clip || !alive() || !isActiveAndEnabled()) return;
    bool resume = s.paused && s.playing && s.main.clip == clip;
    s.paused = false;
    if (resume) return;
    if (s.playing) s.main.time = 0;  // stopped, it starts where a seek put it (else 0)
    s.main.time = std::min(s.main.time, double(clip->length()));
    s.main.clip = clip;
    s.main.startFrame = gameObject().world().time().frameCount;
    s.playing = true;
    ++s.generation;
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
    if (!c || !alive() || !isActiveAndEnabled()) return;
    Voice v;
    v.clip = c;
    v.gain = std::max(0.0f, volumeScale);
    v.startFrame = gameObject().world().time().frameCount;
    state_->oneShots.push_back(std::move(v));
}

void AudioSource::stop() {
    auto& s = *state_;
    s.autoPlay = false;
    s.playing = false;
    s.paused = false;
    s.main.time = 0;
    release(s);
    s.oneShots.clear();
}

void AudioSource::pause() {
    if (state_->playing) state_->paused = true;
}

void AudioSource::unPause() {
    if (state_->playing) state_->paused = false;
}

bool AudioSource::isPlaying() const {
    return state_->playing && !state_->paused && state_->main.clip == clip;
}

int AudioSource::oneShotsPlaying() const {
    return int(state_->oneShots.size());
}

float AudioSource::time() const {
    return float(state_->main.time);
}

void AudioSource::setTime(float seconds) {
    auto& s = *state_;
    double len = s.main.clip ? s.main.clip->length() : clip ? clip->length() : 0.0;
    s.main.time = std::clamp(double(seconds), 0.0, len);
    ++s.generation;
}

void AudioSource::OnEnable() {
    attach(gameObject().world());
    if (!playOnAwake) return;
    if (clip)
        play();
    else
        state_->autoPlay = true;
}

void AudioSource::OnDisable() {
    stop();
}
void AudioSource::OnDestroy() {
    stop();
}

namespace AudioListener {

void setVolume(float v) {
    A().master = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    A().backend->setMasterVolume(A().master);
}

float volume() {
    return A().master;
}

}  // namespace AudioListener

namespace audio {

bool init(World& world) {
    auto& a = A();
    attach(world);
    if (a.chosen) return a.backend->hasDevice();
    a.chosen = true;
    std::unique_ptr<Backend> b;
    if (device::headless())
        log::info("audio: headless run, sounds are silent");
    else
        b = makeOpenAlBackend();  // logs why when it fails
    if (!b) {
        if (!device::headless()) log::warn("audio: no audio device, the game runs silent");
        b = makeNullBackend();
    }
    for (auto* s : a.sources) release(s->state());
    a.backend = std::move(b);
    a.backend->setMasterVolume(a.master);
    a.backend->setPaused(a.paused);
    return a.backend->hasDevice();
}

void shutdown() {
    auto& a = A();
    for (auto* s : a.sources) release(s->state());
    a.backend = makeNullBackend();
    a.chosen = false;
}

bool hasDevice() {
    return A().backend->hasDevice();
}

double deviceSeconds() {
    return A().backend->deviceSeconds();
}

void setPaused(bool p) {
    A().paused = p;
    A().backend->setPaused(p);
}

bool paused() {
    return A().paused;
}

}  // namespace audio
}  // namespace ls
