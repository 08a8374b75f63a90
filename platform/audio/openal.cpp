// OpenAL Soft backend. Each sounding voice borrows an AL source from a pool; clips become AL
// buffers on first use. Sources are listener-relative with no roll-off: the game's sounds are
// not placed in space.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstring>
#include <map>

#include "platform/audio/backend.h"
#include "platform/log.h"

namespace ls::audio {

namespace {

// Caps the sources ever generated, not just those sounding: acquire() hands out freed ones before
// it makes another.
constexpr int kMaxVoices = 96;

using DeviceFn = void (*)(ALCdevice*);

// The bits are copied because C++ does not promise a cast from void* to a function pointer; the
// static_assert guards the sizes.
DeviceFn deviceProc(ALCdevice* d, const char* name) {
    void* p = alcGetProcAddress(d, name);
    DeviceFn f = nullptr;
    static_assert(sizeof f == sizeof p);
    std::memcpy(&f, &p, sizeof f);
    return f;
}

// Mirrors each source's state on the device. sync() gives a voice an AL source through start(),
// and drop() takes it back into the pool. A handle of 0 means the voice has no AL source, after a
// failure as well, so the next sync() tries again.
class OpenAlBackend final : public Backend {
public:
    // A failure part way leaves the members opened so far set; the destructor closes whichever of
    // them exist.
    bool open() {
        device_ = alcOpenDevice(nullptr);
        if (!device_) return false;  // the caller says the game runs silent
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            log::warn("audio: OpenAL could not create a context");
            return false;
        }
        if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
            pauseDevice_ = deviceProc(device_, "alcDevicePauseSOFT");
            resumeDevice_ = deviceProc(device_, "alcDeviceResumeSOFT");
            // Both or neither: setPaused() looks at pauseDevice_ alone to choose its path, and a
            // device paused without a resume call would stay silent.
            if (!pauseDevice_ || !resumeDevice_) pauseDevice_ = resumeDevice_ = nullptr;
        }
        if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock")) {
            void* p = alcGetProcAddress(device_, "alcGetInteger64vSOFT");
            static_assert(sizeof clock_ == sizeof p);
            std::memcpy(&clock_, &p, sizeof clock_);
        }
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        log::info(std::string("audio: OpenAL on ") + (name ? name : "the default device"));
        return true;
    }

    // The order matters. OpenAL refuses to delete a buffer a source still holds, so sources are
    // stopped, detached and deleted first. The context is then released before it is destroyed,
    // and the device closes last.
    ~OpenAlBackend() override {
        if (context_) {
            for (ALuint s : all_) {
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
            }
            if (!all_.empty()) alDeleteSources(ALsizei(all_.size()), all_.data());
            for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    bool hasDevice() const override { return true; }

    void sync(AudioSource::State& s, float gain, float pitch, bool loop) override {
        auto& m = s.main;
        if (!s.playing && !m.handle && s.oneShots.empty()) return;  // most traffic, most frames
        if (s.playing && m.clip) {
            // The state's generation tells a restart from an ordinary frame. A first play() raises
            // it from 1 to 2 while synced is 0, so the voice starts and synced becomes 2; later
            // frames match until another play or seek.
            if (!m.handle || m.synced != s.generation) start(m, s.generation);
            if (m.handle) {
                apply(m.handle, gain, pitch, loop);
                ALint st = 0;
                alGetSourcei(m.handle, AL_SOURCE_STATE, &st);
                if (s.paused && st == AL_PLAYING) alSourcePause(m.handle);
                // Only a paused voice is played: alSourcePlay on one already playing would begin
                // it again. A voice the device finished slightly before the state's clock matches
                // neither test and stays stopped.
                if (!s.paused && st == AL_PAUSED) alSourcePlay(m.handle);
            }
        } else if (m.handle) {
            drop(m);
        }
        for (auto& v : s.oneShots) {
            // One-shots do not compare generations, so a play or seek of the source leaves those
            // already sounding alone.
            if (!v.handle) start(v, s.generation);
            if (!v.handle) continue;
            // The source's gain scales the one-shot's own: 0.5 times 0.8 plays at 0.4, and a muted
            // source gives 0.
            apply(v.handle, gain * v.gain, pitch, false);
            ALint st = 0;
            alGetSourcei(v.handle, AL_SOURCE_STATE, &st);
            if (s.paused && st == AL_PLAYING) alSourcePause(v.handle);
            if (!s.paused && st == AL_PAUSED) alSourcePlay(v.handle);
        }
    }

    // The AL source is kept for reuse, not deleted. Detaching its buffer matters because an
    // attached buffer cannot be deleted. A voice without a handle is left as it is, so a repeated
    // call cannot put one source in the pool twice.
    void drop(AudioSource::Voice& v) override {
        if (!v.handle) return;
        alSourceStop(v.handle);
        alSourcei(v.handle, AL_BUFFER, 0);
        free_.push_back(v.handle);
        v.handle = 0;
    }

    void setMasterVolume(float v) override { alListenerf(AL_GAIN, v); }

    double deviceSeconds() const override {
        if (!clock_) return -1;
        ALCint64SOFT ns = 0;
        clock_(device_, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
        // The clock counts nanoseconds: 2500000000 becomes 2.5 seconds.
        return double(ns) * 1e-9;
    }

    void setPaused(bool paused) override {
        if (paused && pauseDevice_) pauseDevice_(device_);
        if (!paused && resumeDevice_) resumeDevice_(device_);
        if (pauseDevice_) return;
        // Without the extension, hold every playing voice and restart only those.
        if (paused) {
            held_.clear();
            for (ALuint s : all_) {
                ALint st = 0;
                alGetSourcei(s, AL_SOURCE_STATE, &st);
                if (st == AL_PLAYING) {
                    alSourcePause(s);
                    held_.push_back(s);
                }
            }
        } else {
            for (ALuint s : held_) alSourcePlay(s);
            held_.clear();
        }
    }

private:
    // The weak reference lets a clip die while its buffer is cached. It also exposes a reused
    // address, since the map's key is only a raw pointer.
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };

    ALuint buffer(const AudioClipRef& clip) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.id;
        // A new clip, or a new one at a dead one's address: free the buffers of dead clips.
        for (auto i = buffers_.begin(); i != buffers_.end();) {
            if (i->second.clip.expired()) {
                alDeleteBuffers(1, &i->second.id);
                i = buffers_.erase(i);
            } else {
                ++i;
            }
        }
        Buffer b{clip, 0};
        alGenBuffers(1, &b.id);
        // samples() synthesizes a deferred clip here if that has not happened yet. The size is in
        // bytes, so 1000 samples give 2000, and OpenAL keeps its own copy of the data.
        alBufferData(b.id, AL_FORMAT_MONO16, clip->samples().data(),
                     ALsizei(clip->sampleCount() * sizeof(std::int16_t)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            log::warn("audio: OpenAL refused the sound " + clip->name());
            alDeleteBuffers(1, &b.id);
            return 0;
        }
        buffers_[clip.get()] = b;
        return b.id;
    }

    // Returns 0 when the cap is reached or OpenAL has no more sources to give. A reused source
    // keeps the position settings made when it was generated.
    ALuint acquire() {
        if (!free_.empty()) {
            ALuint s = free_.back();
            free_.pop_back();
            return s;
        }
        if (all_.size() >= kMaxVoices) {
            if (!warnedFull_) log::warn("audio: too many sounds at once, some are silent");
            warnedFull_ = true;
            return 0;
        }
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        all_.push_back(s);
        return s;
    }

    // Starts a voice at v.time, or restarts it on the source it already has. That source is
    // stopped first because OpenAL does not allow a new buffer on a playing or paused one. synced
    // is set only once the voice plays.
    void start(AudioSource::Voice& v, std::uint64_t generation) {
        if (v.handle) {
            alSourceStop(v.handle);
        } else {
            v.handle = acquire();
            if (!v.handle) return;
        }
        ALuint b = buffer(v.clip);
        if (!b) {
            drop(v);
            return;
        }
        alSourcei(v.handle, AL_BUFFER, ALint(b));
        // A voice that had to wait for a free source joins in where its state has got to: after
        // 0.3 seconds at pitch 1 it starts 0.3 seconds in.
        alSourcef(v.handle, AL_SEC_OFFSET, float(v.time));
        alSourcePlay(v.handle);
        v.synced = generation;
    }

    // Applied on each sync(), so volume, pitch and loop changes reach a sounding voice without a
    // restart.
    static void apply(ALuint s, float gain, float pitch, bool loop) {
        alSourcef(s, AL_GAIN, gain);
        alSourcef(s, AL_PITCH, pitch);
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    DeviceFn pauseDevice_ = nullptr;
    DeviceFn resumeDevice_ = nullptr;
    LPALCGETINTEGER64VSOFT clock_ = nullptr;
    // all_ owns the sources and free_ lists the idle ones among them; held_ remembers which ones
    // setPaused() paused itself.
    std::vector<ALuint> all_, free_, held_;
    std::map<const AudioClip*, Buffer> buffers_;
    bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeOpenAlBackend() {
    auto b = std::make_unique<OpenAlBackend>();
    if (!b->open()) return nullptr;
    // Runs only once a device is open, returns when the registered clips are made, and closes the
    // library to further registrations.
    makeAllSamples();
    return b;
}

}  // namespace ls::audio
