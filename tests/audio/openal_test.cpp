// The OpenAL backend end to end: OpenAL Soft's wave-file driver stands in for a sound card,
// and the file it writes is what a player would have heard.
#include <gtest/gtest.h>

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
    std::string dir = testing::TempDir();
    std::string wav = dir + "lanesplit_al_out.wav", conf = dir + "lanesplit_alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    log::setQuiet(true);
    device::setHeadless(false);
    audio::shutdown();
    World world;
    ASSERT_TRUE(audio::init(world)) << "OpenAL Soft's wave driver did not open";
    auto t0 = Clock::now();
    auto since = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    auto runFor = [&](double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            world.step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };

    // Long spans judged well inside: the wave driver mixes on its own thread, which lags the
    // game's clock when the machine is busy (as under a parallel test run).
    constexpr double kSpan = 1.0, kLag = 0.3;
    GameObject* obj = world.create("engine");
    auto* src = obj->addComponent<AudioSource>();
    src->clip = audio::clip("engine_mid");
    src->loop = true;
    AudioListener::setVolume(0);
    runFor(kSpan);  // playing, master volume 0
    double loudFrom = since();
    AudioListener::setVolume(1);
    runFor(kSpan);
    double loudTo = since();
    obj->setActive(false);
    runFor(kSpan);
    double quietTo = since();
    EXPECT_FALSE(src->isPlaying());
    obj->setActive(true);  // playOnAwake: back on
    runFor(kSpan);
    double pausedFrom = since();
    audio::setPaused(true);  // minimised: held, not stopped
    runFor(kSpan);
    EXPECT_TRUE(src->isPlaying());
    audio::setPaused(false);
    audio::shutdown();  // closes the device; the wave driver finishes its file
    device::setHeadless(true);
    unsetenv("ALSOFT_DRIVERS");

    std::vector<float> s;
    int rate = 0;
    ASSERT_TRUE(readWav(wav, s, rate));
    ASSERT_GT(rate, 0);
    // The mixer runs a few tens of milliseconds behind the game: judge each span well inside.
    EXPECT_LT(rms(s, kLag, loudFrom - 0.05, rate), 0.002f) << "master volume 0 must be silent";
    EXPECT_GT(rms(s, loudFrom + kLag, loudTo - 0.05, rate), 0.03f) << "the engine must be heard";
    EXPECT_LT(rms(s, loudTo + kLag, quietTo - 0.05, rate), 0.002f) << "deactivated: silent";
    EXPECT_GT(rms(s, quietTo + kLag, pausedFrom - 0.05, rate), 0.03f) << "reactivated: heard";
    // A paused device may write silence or nothing at all.
    float held = rms(s, pausedFrom + kLag, pausedFrom + kSpan - 0.05, rate);
    EXPECT_LT(held, 0.002f) << "paused: silent";
    std::remove(wav.c_str());
    std::remove(conf.c_str());
}
