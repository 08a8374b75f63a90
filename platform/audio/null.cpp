// The silent backend: the sources' state advances in the audio system as usual; nothing
// reaches a device.
#include "platform/audio/backend.h"

namespace ls::audio {

namespace {

class NullBackend final : public Backend {
public:
    bool hasDevice() const override { return false; }
    void sync(AudioSource::State&, float, float, bool) override {}
    void drop(AudioSource::Voice& v) override { v.handle = 0; }
    void setMasterVolume(float) override {}
    void setPaused(bool) override {}
};

}  // namespace

std::unique_ptr<Backend> makeNullBackend() {
    return std::make_unique<NullBackend>();
}

}  // namespace ls::audio
