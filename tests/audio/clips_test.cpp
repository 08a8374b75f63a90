// The synthesized clips: all there, sane lengths, no clipping, clean ends and loop seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "platform/audio.h"
#include "platform/log.h"

using namespace ls;

namespace {

// Every sound the game's parts ask for, and whether it is made to loop.
const std::vector<std::pair<std::string, bool>> kExpected = {
    {"engine_low", true},     {"engine_mid", true},  {"engine_high", true},   {"nitro", true},
    {"gear", false},          {"crash", false},      {"crash_low", false},    {"horn", false},
    {"explosion", false},     {"siren1", true},      {"siren2", true},        {"click", false},
    {"coin", false},          {"jump_bonus", false}, {"slow_down", false},    {"close_pass", false},
    {"timer_tick", false},    {"scratch", false},    {"photo", false},        {"unlock", false},
    {"access_denied", false}, {"train_horn", false}, {"train_running", true}, {"skid", true},
    {"tyre_roll", true},      {"wind", true},        {"music", true},
};

// Level as a share of full scale. The sample is widened to int, so -32768 has an absolute value
// too and reads slightly above 1.
float full(int s) {
    return float(std::abs(s)) / 32767.0f;
}

}  // namespace

// Measures peak and RMS on the raw samples, without playing anything. A null clip ends the whole
// test, because the checks after it read the clip.
TEST(AudioClips, EveryNamedClipExistsWithSaneLengthAndLevel) {
    std::set<std::string> listed(audio::clipNames().begin(), audio::clipNames().end());
    EXPECT_EQ(listed.size(), audio::clipNames().size()) << "names repeat";
    for (const auto& [name, loops] : kExpected) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(listed.count(name));
        AudioClipRef c = audio::clip(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name(), name);
        EXPECT_GT(c->sampleRate(), 8000);
        if (name == "music") {
            EXPECT_GE(c->length(), 16.0f);
            EXPECT_LE(c->length(), 30.0f);
        } else {
            EXPECT_GE(c->length(), 0.03f);
            EXPECT_LE(c->length(), 5.0f);
        }
        // A clip made on first use must come out as long as it said it was.
        EXPECT_EQ(c->samples().size(), c->sampleCount());
        int peak = 0;
        double sum = 0;
        for (std::int16_t s : c->samples()) {
            peak = std::max(peak, std::abs(int(s)));
            sum += double(s) * s;
        }
        float rms = float(std::sqrt(sum / double(c->sampleCount()))) / 32767.0f;
        // In sample units the peak must lie from 6554 to 31128.
        EXPECT_LT(full(peak), 0.95f) << "clips or sits at the rail";
        EXPECT_GT(full(peak), 0.2f) << "too quiet to be normalised";
        EXPECT_GT(rms, 0.03f);
        EXPECT_LT(rms, 0.3f);
    }
    // The names in kExpected are distinct and each was looked up above, so equal counts mean that
    // no clip exists outside that table.
    EXPECT_EQ(audio::clipNames().size(), kExpected.size());
}

// A one-shot starts and ends at silence. A loop's last sample must run into its first like
// neighbours inside it do: both the step and the bend (second difference) across the seam stay
// within what 999 in 1000 sample pairs inside the clip show.
TEST(AudioClips, OneShotsEndSilentAndLoopsJoinWithoutAClick) {
    for (const auto& [name, loops] : kExpected) {
        SCOPED_TRACE(name);
        AudioClipRef c = audio::clip(name);
        ASSERT_NE(c, nullptr);
        const auto& s = c->samples();
        ASSERT_GT(s.size(), 8u);
        if (!loops) {
            // At most 327 of 32767 counts as silence.
            EXPECT_LT(full(s.front()), 0.01f);
            EXPECT_LT(full(s.back()), 0.01f);
            continue;
        }
        long n = long(s.size());
        // Treats the clip as a ring: at(-1) is the last sample and at(n) the first, so step and
        // bend can be taken across the seam. Adding n once is enough because no index goes below
        // -2.
        auto at = [&](long i) { return float(s[std::size_t((i + n) % n)]); };
        auto step = [&](long i) { return std::fabs(at(i + 1) - at(i)); };
        auto bend = [&](long i) { return std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)); };
        // Finds the 99.9th percentile without a full sort. The range leaves out both ends, so the
        // seam does not help set its own limit. For 20000 values it picks index 19980, which 19
        // values follow. The size check above keeps v from being empty.
        auto p999 = [&](auto f) {
            std::vector<float> v;
            for (long i = 1; i + 1 < n; ++i) v.push_back(f(i));
            std::nth_element(v.begin(), v.begin() + long(v.size() * 999 / 1000), v.end());
            return v[v.size() * 999 / 1000];
        };
        float stepLimit = p999(step), bendLimit = p999(bend);
        // step(-1) goes from the last sample to the first. Two bends touch the seam: bend(-1) is
        // centred on the last sample and bend(0) on the first.
        EXPECT_LE(step(-1), stepLimit);
        EXPECT_LE(bend(-1), bendLimit);
        EXPECT_LE(bend(0), bendLimit);
    }
}

TEST(AudioClips, UnknownNameLogsAndGivesNull) {
    log::setQuiet(true);
    // Emptied first, so a match can only come from the lookup below.
    log::clear();
    EXPECT_EQ(audio::clip("engine_ultra"), nullptr);
    EXPECT_TRUE(log::contains("engine_ultra"));
    EXPECT_EQ(audio::clip(""), nullptr);
}

// Reads the file back byte by byte and compares it with the clip: total size, header fields, then
// one sample from the middle.
TEST(AudioClips, WritesAReadableWav) {
    AudioClipRef c = audio::clip("horn");
    ASSERT_NE(c, nullptr);
    std::string path = testing::TempDir() + "horn_test.wav";
    ASSERT_TRUE(audio::writeWav(*c, path));
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    // A 44-byte header and two bytes per sample, which means one 16-bit channel. As an assert it
    // also guards the fixed offsets read below.
    ASSERT_EQ(b.size(), 44 + c->sampleCount() * 2);
    auto u32 = [&](std::size_t o) {
        // Little-endian. The top byte is made unsigned before its shift, since a value of 128 or
        // more would not fit a signed int.
        return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | std::uint32_t(b[o + 3]) << 24;
    };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(24), std::uint32_t(c->sampleRate()));
    EXPECT_EQ(u32(40), c->sampleCount() * 2);
    std::size_t k = c->sampleCount() / 2;
    // Low byte first; the cast brings the sign back, so bytes FF FF give 65535 and then -1.
    std::int16_t mid = std::int16_t(b[44 + 2 * k] | b[45 + 2 * k] << 8);
    EXPECT_EQ(mid, c->samples()[k]);
    std::remove(path.c_str());

    // The failure case: a path whose folder does not exist must give false and be named in the
    // log.
    log::setQuiet(true);
    log::clear();
    EXPECT_FALSE(audio::writeWav(*c, "/nonexistent-dir/x.wav"));
    EXPECT_TRUE(log::contains("/nonexistent-dir/x.wav"));
}
