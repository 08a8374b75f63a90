// Sound: clips, sources on scene objects, the listener's master volume.
//
// Rules of use:
// - An AudioClip is immutable mono PCM shared through AudioClipRef; a source or a one-shot holds
//   its clip alive while it plays. The synthesized clips live until the process ends. Their
//   lengths are known from the start; their samples are made together (a few tens of
//   milliseconds, on up to four threads) when an audio device opens, or else on the first use
//   of a clip's samples(), so a run without a device never makes them.
// - AudioSource is a component: add it to a scene object. It plays only while its object is
//   active and it is enabled; deactivating or destroying the object stops it (one-shots too).
//   A source with playOnAwake starts its clip each time it becomes active and enabled, so
//   switching a music object on and off starts and stops its music.
// - Volumes are gains in [0, 1] and pitch a playback-rate factor in [0.05, 3]; setters clamp,
//   so reading back gives the value in force. time is seconds into the clip. Sources are not
//   placed in space: every sound is heard at its own gain.
// - Playback runs in real time: the time scale does not slow or pause sources (pause them
//   yourself, or set the master volume). The window calls audio::setPaused while minimised.
// - The audio system (an EngineSystem) pushes source state to the device once per frame in
//   lateFrame. Without a device (headless, or none opens) the same state is kept and advanced
//   in real time, so isPlaying() ends when a non-looping clip's length / pitch has passed; the
//   game runs silent and says so once in the log.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace ls {

class AudioClip {
public:
    // Mono 16-bit samples at sampleRate Hz.
    AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples);
    // Samples made by `make` on the first call of samples() (from any thread, once); make must
    // give exactly sampleCount of them.
    AudioClip(std::string name, int sampleRate, std::size_t sampleCount,
              std::function<std::vector<std::int16_t>()> make);

    const std::string& name() const { return name_; }
    int sampleRate() const { return rate_; }
    int frequency() const { return rate_; }
    const std::vector<std::int16_t>& samples() const;
    std::size_t sampleCount() const { return count_; }
    float length() const { return rate_ > 0 ? float(count_) / float(rate_) : 0.0f; }

private:
    std::string name_;
    int rate_;
    std::size_t count_;
    mutable std::function<std::vector<std::int16_t>()> make_;
    mutable std::once_flag made_;
    mutable std::vector<std::int16_t> samples_;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClipRef clip;  // assigning another clip stops the one playing (isPlaying() turns false)
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;

    float volume() const { return volume_; }
    void setVolume(float v);
    float pitch() const { return pitch_; }
    void setPitch(float p);

    // Starts clip from the beginning (from `time` if set while stopped). No clip: nothing.
    void play();
    // Plays a clip over whatever is playing, without changing clip; ends on its own.
    // The effective gain is volume() * volumeScale.
    void playOneShot(const AudioClipRef& c, float volumeScale = 1.0f);
    // Stops the clip and every one-shot; time goes back to 0.
    void stop();
    // Holds the clip and the one-shots where they are; play() or unPause() resumes.
    void pause();
    void unPause();
    // True while the clip plays (paused or inactive: false). One-shots do not count.
    bool isPlaying() const;
    // One-shots still sounding on this source.
    int oneShotsPlaying() const;
    // Seconds into the clip; setting it moves the play head (clamped to the clip).
    float time() const;
    void setTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // For the audio system's backends.
    struct Voice;
    struct State;
    State& state() { return *state_; }
    const State& state() const { return *state_; }

private:
    std::unique_ptr<State> state_;
    float volume_ = 1;
    float pitch_ = 1;
};

namespace AudioListener {
// Master gain over every source, clamped to [0, 1].
void setVolume(float v);
float volume();
}  // namespace AudioListener

namespace synth {
struct Recipe;
}

namespace audio {

// Adds a synthesized clip to the library under the recipe's name (see platform/synth.h): known
// by its length at once, made when a device opens or its samples are first read. Content
// registers its sounds before main runs; registering after the samples started being made is
// a mistake. False (and a log line) for an empty or taken name.
bool registerClip(synth::Recipe recipe);

// Opens the device and joins the audio system to the world; the game does it at start-up
// through a start hook. Headless runs, and runs where no device opens, use the silent backend
// and say so once in the log. Calling it again only joins the world. Until it is called,
// sources join their world by themselves, with the silent backend. True when sound reaches
// a device.
bool init(World& world);
// Closes the device (call at exit); sources keep their state, and a later init() reopens it.
void shutdown();
// True when sound reaches a device.
bool hasDevice();

// Seconds of sound the device has mixed since it opened (its own clock, which stands still
// while it is paused); -1 without a device or when the device keeps no clock. Sound is mixed a
// little ahead of what is heard: this is the mixer's position, not the game's clock.
double deviceSeconds();

// Holds every sound (window minimised); sources keep their state and resume from where they were.
void setPaused(bool paused);
bool paused();

// The synthesized clip by name, or nullptr (and a log line) for an unknown name. The names are
// the ones content registered.
AudioClipRef clip(const std::string& name);
// Every synthesized clip's name, in the order they were registered.
const std::vector<std::string>& clipNames();
// Starts making the clips' samples on a helper thread, so the work overlaps whatever the caller
// does next (opening the window); the audio device then waits only for what is left.
// Idempotent.
void warmUp();
// Writes a clip as a 16-bit mono WAV file (for checking sounds by ear). False on failure.
bool writeWav(const AudioClip& clip, const std::string& path);

}  // namespace audio
}  // namespace ls
