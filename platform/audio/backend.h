// Inside the audio facility: the state a source keeps whatever the backend, and the backend
// interface the OpenAL and silent backends implement.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio.h"

namespace ls {

// One sounding clip: a source's own clip, or one of its one-shots.
struct AudioSource::Voice {
    AudioClipRef clip;
    float gain = 1;                // one-shot volume scale; 1 for the source's clip
    double time = 0;               // seconds into the clip
    std::uint64_t startFrame = 0;  // the world frame it started in: that frame's advance skips it
    std::uint32_t handle = 0;      // the backend's voice, 0 while it has none
    std::uint64_t synced = 0;      // the source's generation the backend last applied
};

struct AudioSource::State {
    Voice main;
    bool playing = false;
    bool paused = false;
    bool autoPlay = false;         // playOnAwake waiting for a clip
    std::uint64_t generation = 1;  // bumped by play and seek: the backend restarts the voice
    std::vector<Voice> oneShots;
    std::uint64_t lastFrame = 0;  // frame of the world last advanced for
    const World* lastWorld = nullptr;
    std::size_t index = 0;     // place in the registry
    Engine* engine = nullptr;  // whose registry
};

namespace audio {

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool hasDevice() const = 0;
    // Brings the device in line with a source after the frame's advance; gain includes mute.
    virtual void sync(AudioSource::State& s, float gain, float pitch, bool loop) = 0;
    // The voice ended or was stopped: free its device side.
    virtual void drop(AudioSource::Voice& v) = 0;
    virtual void setMasterVolume(float v) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual double deviceSeconds() const { return -1; }
};

// Synthesizes every named clip not made yet (on up to four threads): with a device they will
// be heard, and making one on its first play would stall that frame.
void makeAllSamples();

std::unique_ptr<Backend> makeNullBackend();
// nullptr when no device opens (logged only when one opened and then failed).
std::unique_ptr<Backend> makeOpenAlBackend();

}  // namespace audio
}  // namespace ls
