// The OpenAL backend end to end: OpenAL Soft's wave-file driver stands in for a sound card,
// and the file it writes is what a player would have heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"

using namespace ls;
using Clock = std::chrono::steady_clock;

namespace {

// Mono mix of a 16-bit or float WAV (plain or extensible), and its rate.
bool readWav(const std::string& path, std::vector<float>& out, int& rate) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    auto u16 = [&](std::size_t o) { return unsigned(b[o] | b[o + 1] << 8); };
    auto u32 = [&](std::size_t o) { return u16(o) | u16(o + 2) << 16; };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return false;
    unsigned format = 0, channels = 0, bits = 0;
    for (std::size_t o = 12; o + 8 <= b.size();) {
        std::size_t len = u32(o + 4), body = o + 8;
        if (!std::memcmp(&b[o], "fmt ", 4)) {
            format = u16(body);
            channels = u16(body + 2);
            rate = int(u32(body + 4));
            bits = u16(body + 14);
            if (format == 0xFFFE) format = u16(body + 24);  // extensible: the sub-format
        } else if (!std::memcmp(&b[o], "data", 4) && channels) {
            len = std::min(len, b.size() - body);
            std::size_t frame = channels * bits / 8;
            for (std::size_t p = body; p + frame <= body + len; p += frame) {
                float sum = 0;
                for (unsigned c = 0; c < channels; ++c) {
                    std::size_t q = p + c * bits / 8;
                    if (format == 3 && bits == 32) {
                        float v;
                        std::uint32_t w = u32(q);
                        std::memcpy(&v, &w, 4);
                        sum += v;
                    } else if (format == 1 && bits == 16) {
                        sum += float(std::int16_t(u16(q))) / 32768.0f;
                    } else {
                        return false;
                    }
                }
                out.push_back(sum / float(channels));
            }
            return true;
        }
        o = body + len + (len & 1);
    }
    return false;
}

float rms(const std::vector<float>& s, double from, double to, int rate) {
    auto a = std::size_t(std::max(0.0, from * rate)),
         e = std::min(s.size(), std::size_t(to * rate));
    double sum = 0;
    for (std::size_t i = a; i < e; ++i) sum += double(s[i]) * s[i];
    return e > a ? float(std::sqrt(sum / double(e - a))) : -1.0f;
}

}  // namespace

TEST(AudioOpenAl, SoundReachesTheDeviceUnderMasterVolumeObjectAndPause) {
    // Named by process: every checkout on the machine and both builds' suites share /tmp, and
    // a second run's wave driver would write into this one's file.
    std::string dir = testing::TempDir() + "lanesplit_al_" + std::to_string(::getpid());
    std::string wav = dir + "_out.wav", conf = dir + "_alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    log::setQuiet(true);
    device::setHeadless(false);
    audio::shutdown();
    World world;
    ASSERT_TRUE(audio::init(world)) << "OpenAL Soft's wave driver did not open";
    ASSERT_GE(audio::deviceSeconds(), 0.0) << "the device keeps no clock";

    // Every span is measured on the device's own clock, which counts the samples it has mixed
    // and so the place in the file. The wall clock cannot say which samples were mixed in
    // which state: on a busy machine the mixer thread falls behind and then mixes a burst at
    // once, all in the state of that moment.
    struct Span {
        double from, to;  // device seconds
    };
    auto step = [&] {
        world.step(0.02f);  // the audio system hands the frame's changes to the device
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    // Starts just after a change (one frame brings it to the device) and ends once the device
    // has mixed `seconds` more sound in that state.
    auto mixSpan = [&](double seconds) {
        step();
        Span sp{audio::deviceSeconds(), 0};
        auto giveUp = Clock::now() + std::chrono::seconds(60);  // a device that stopped mixing
        while (audio::deviceSeconds() < sp.from + seconds && Clock::now() < giveUp) step();
        sp.to = audio::deviceSeconds();
        return sp;
    };
    // Samples mixed before a change took hold, and the gain's short ramp.
    constexpr double kSettle = 0.05, kSpan = 0.6;

    GameObject* obj = world.create("engine");
    auto* src = obj->addComponent<AudioSource>();
    src->clip = audio::clip("engine_mid");
    src->loop = true;
    AudioListener::setVolume(0);
    Span muted = mixSpan(kSpan);  // playing, master volume 0
    AudioListener::setVolume(1);
    Span loud = mixSpan(kSpan);
    obj->setActive(false);
    Span off = mixSpan(kSpan);
    EXPECT_FALSE(src->isPlaying());
    obj->setActive(true);  // playOnAwake: back on
    Span on = mixSpan(kSpan);
    audio::setPaused(true);  // minimised: held, not stopped
    step();
    Span held{audio::deviceSeconds(), 0};
    // A paused device mixes nothing, so its clock cannot time this span: frames do.
    for (int i = 0; i < 50; ++i) step();
    held.to = audio::deviceSeconds();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_LT(held.to - held.from, kSettle) << "a paused device mixes nothing";
    // The run ends paused: on resuming, OpenAL Soft's wave driver writes on over the header it
    // finished when it paused, and the file would be unreadable.
    audio::shutdown();  // closes the device; the wave driver finishes its file
    audio::setPaused(false);
    device::setHeadless(true);
    unsetenv("ALSOFT_DRIVERS");

    std::vector<float> s;
    int rate = 0;
    ASSERT_TRUE(readWav(wav, s, rate));
    ASSERT_GT(rate, 0);
    auto level = [&](Span sp) { return rms(s, sp.from + kSettle, sp.to, rate); };
    EXPECT_LT(level(muted), 0.002f) << "master volume 0 must be silent";
    EXPECT_GT(level(loud), 0.03f) << "the engine must be heard";
    EXPECT_LT(level(off), 0.002f) << "deactivated: silent";
    EXPECT_GT(level(on), 0.03f) << "reactivated: heard";
    // A paused device may write silence or nothing at all (an empty span reads as -1).
    EXPECT_LT(level(held), 0.002f) << "paused: silent";
    std::remove(wav.c_str());
    std::remove(conf.c_str());
}
