// Small synthesis kit for the sounds made at start-up: a track to mix into, table oscillators,
// seeded noise, filters and envelopes. Everything is deterministic, so every run sounds alike.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace ls::synth {

constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

inline float seconds(long samples) {
    return float(samples) / float(kRate);
}
inline long samplesOf(float s) {
    return long(std::lround(s * float(kRate)));
}
inline float noteHz(int midi) {
    return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
}

// A mono mix buffer. A looping track wraps writes past its end to its start, so tails of
// late notes ring into the beginning and the loop point has no seam.
class Track {
public:
    Track(float lengthSeconds, bool loop);
    long size() const { return long(s_.size()); }
    bool loops() const { return loop_; }
    void add(long i, float v) {
        if (loop_) {
            if (i >= size() || i < 0) {
                i %= size();
                if (i < 0) i += size();
            }
        } else if (i < 0 || i >= size()) {
            return;
        }
        s_[std::size_t(i)] += v;
    }
    float& operator[](long i) { return s_[std::size_t(i)]; }
    std::vector<float>& data() { return s_; }

private:
    std::vector<float> s_;
    bool loop_;
};

// Single-cycle tables, read with the phase in cycles (any real number).
enum class Wave { Sine, Saw, Square, Triangle };
namespace detail {
constexpr int kTable = 2048;
struct Tables {
    float t[4][kTable + 1];  // the last entry repeats the first
    Tables();
};
inline const float* table(Wave w) {
    static const Tables tables;
    return tables.t[int(w)];
}
}  // namespace detail
// Reads a table at a phase; hot loops fetch the table once and call this.
inline float lookup(const float* t, double phase) {
    double f = phase - double(static_cast<long long>(phase));
    if (f < 0) f += 1.0;
    double x = f * detail::kTable;
    int i = int(x);
    float frac = float(x - i);
    return t[i] + (t[i + 1] - t[i]) * frac;
}
inline float wave(Wave w, double phase) {
    return lookup(detail::table(w), phase);
}
inline float sine(double phase) {
    return wave(Wave::Sine, phase);
}

// xorshift: white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : x_(seed ? seed : 1) {}
    float next() {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 17;
        x_ ^= x_ << 5;
        return float(x_) * (2.0f / 4294967296.0f) - 1.0f;
    }

private:
    std::uint32_t x_;
};

// One-pole low-pass; high-pass is the input minus it. The coefficient is kept until the
// cutoff changes, so a fixed filter costs no exp() per sample.
struct OnePole {
    float z = 0, hz = -1, a = 0;
    float lowpass(float x, float cutoffHz) {
        if (cutoffHz != hz) {
            hz = cutoffHz;
            a = 1.0f - std::exp(-kTau * cutoffHz / float(kRate));
        }
        z += a * (x - z);
        return z;
    }
    float highpass(float x, float cutoffHz) { return x - lowpass(x, cutoffHz); }
};

// RBJ biquad; set() may be called per sample for sweeps.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void bandpass(float hz, float q);
    void lowpass(float hz, float q);
    float run(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Runs a filter over a loop twice, keeping the second pass, so its state at the start equals
// its state at the end and the loop point stays clean.
template <class F>
void filterCircular(Track& t, F&& f) {
    for (long i = 0; i < t.size(); ++i) f(t[i]);
    for (long i = 0; i < t.size(); ++i) t[i] = f(t[i]);
}

// Exponential decay from 1 with the given time to fall by 60 dB.
inline float decay(float t, float t60) {
    return t < 0 ? 0.0f : std::exp(-6.9078f * t / t60);
}
// The same decay as a running product, for per-sample loops.
struct Decay {
    float v = 1, k;
    explicit Decay(float t60) : k(std::exp(-6.9078f / (t60 * float(kRate)))) {}
    float next() {
        float r = v;
        v *= k;
        return r;
    }
};
// Attack-hold-release envelope over [0, length].
float ahr(float t, float attack, float length, float release);

// A tone with a harmonic stack (amplitude of harmonic n is weights[n-1]); frequency may vary
// along the note through hzAt(t). Adds into t from sample `start`.
struct Voice {
    float gain = 1;
    float attack = 0.005f, release = 0.05f;
    float t60 = 0;  // > 0: percussive decay instead of a held note
};
void addTone(Track& t, long start, float length, float hz, Wave w, const Voice& v);

// Scales a loop's frequency curve so it holds a whole number of cycles, then returns the
// phase (in cycles) at each sample: a sweep that joins itself at the loop point.
std::vector<double> loopPhase(long samples, const std::vector<float>& hz);

// A named clip's recipe. Its length is part of it, so the clip can be handed out before it is
// made; make(seconds) must give a clip of exactly samplesOf(seconds) samples (at least one).
struct Recipe {
    const char* name;
    std::function<AudioClipRef(float seconds)> make;
    float seconds;
    AudioClipRef operator()() const { return make(seconds); }
};
// Clips of the recipes' lengths, each made on the first use of its samples.
std::vector<AudioClipRef> deferAll(const std::vector<Recipe>& recipes);
// Makes the samples of every clip not made yet, on up to four threads.
void makeAll(const std::vector<AudioClipRef>& clips);

// Finishes a clip: fades the ends of a one-shot (a loop keeps its ends) and
// normalises to a peak of -1 dBFS unless that would lift its RMS above rmsTarget.
AudioClipRef finish(const std::string& name, Track& t, float rmsTarget = 0.18f);

}  // namespace ls::synth
