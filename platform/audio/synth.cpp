/*
 * Turns notes into 16-bit clips. Tones are read from precomputed wave tables, shaped by an
 * envelope and summed into a Track of floats; finish() then fades, levels and converts the result.
 * Levels may pass 1 while mixing, because the final gain is taken from the finished track.
 */
#include "platform/synth.h"

#include <algorithm>
#include <array>

namespace ls::synth {

// Band-limited tables: harmonics stop well below Nyquist for notes up to about 1.5 kHz, so
// the saw and square do not alias at 22 kHz.
detail::Tables::Tables() {
    // Runs to kTable inclusive, so the last entry repeats the first, one full turn later.
    for (int i = 0; i <= kTable; ++i) {
        double ph = double(i) / kTable * 6.283185307179586;
        double saw = 0, sq = 0, tri = 0;
        for (int n = 1; n <= 7; ++n) {
            double soft = 1.0 / (1.0 + 0.02 * n * n);  // gentle roll-off, less buzz
            saw += std::sin(n * ph) / n * soft;
            if (n % 2) {
                sq += std::sin(n * ph) / n * soft;
                // Integer n / 2 makes the sign negative for harmonics 3 and 7, as a triangle
                // needs.
                tri += ((n / 2) % 2 ? -1.0 : 1.0) * std::sin(n * ph) / (n * n);
            }
        }
        t[0][i] = float(std::sin(ph));
        t[1][i] = float(saw * 0.62);
        t[2][i] = float(sq * 1.05);
        t[3][i] = float(tri * 0.81);
    }
}

// At least one sample, so finish() never divides by a size of zero.
Track::Track(float lengthSeconds, bool loop)
    : s_(std::size_t(std::max(1L, samplesOf(lengthSeconds))), 0.0f), loop_(loop) {}

// The cap keeps the centre below half the sample rate. Dividing by a0 here spares the filter that
// step; q must not be 0.
void Biquad::bandpass(float hz, float q) {
    float w = kTau * std::min(hz, 0.45f * kRate) / float(kRate);
    float alpha = std::sin(w) / (2 * q);
    float a0 = 1 + alpha;
    b0 = alpha / a0;
    b1 = 0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
}

void Biquad::lowpass(float hz, float q) {
    float w = kTau * std::min(hz, 0.45f * kRate) / float(kRate);
    float alpha = std::sin(w) / (2 * q);
    float c = std::cos(w);
    float a0 = 1 + alpha;
    b0 = (1 - c) / 2 / a0;
    b1 = (1 - c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
}

// With attack 0.1, length 1 and release 0.2, both t = 0.05 and t = 0.9 give 0.5. Overlapping ramps
// multiply.
float ahr(float t, float attack, float length, float release) {
    if (t < 0 || t > length) return 0;
    float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    float r = release > 0 ? std::min(1.0f, (length - t) / release) : 1.0f;
    return a * r;
}

void addTone(Track& t, long start, float length, float hz, Wave w, const Voice& v) {
    long n = samplesOf(length), tail = samplesOf(0.01f);
    double phase = 0, step = double(hz) / kRate;
    const float* tab = detail::table(w);
    Decay d(v.t60 > 0 ? v.t60 : 1.0f);
    for (long i = 0; i < n; ++i) {
        float tt = seconds(i);
        float env = v.t60 > 0 ? d.next() * std::min(1.0f, tt / std::max(v.attack, 1e-4f))
                              : ahr(tt, v.attack, length, v.release);
        // A decay never quite reaches zero, so the last 10 ms are ramped down to avoid a click.
        if (v.t60 > 0 && i > n - tail) env *= float(n - i) / float(tail);
        t.add(start + i, v.gain * env * lookup(tab, phase));
        phase += step;
    }
}

// Stretches the pitch slightly so the loop ends on a whole cycle: 10.4 cycles are scaled by 10 /
// 10.4. hz needs one entry per sample and a sum above 0.
std::vector<double> loopPhase(long samples, const std::vector<float>& hz) {
    double cycles = 0;
    for (float f : hz) cycles += double(f) / kRate;
    double whole = std::max(1.0, std::round(cycles));
    double scale = whole / cycles;
    std::vector<double> out(static_cast<std::size_t>(samples));
    double ph = 0;
    for (long i = 0; i < samples; ++i) {
        out[std::size_t(i)] = ph;
        ph += double(hz[std::size_t(i)]) / kRate * scale;
    }
    return out;
}

AudioClipRef finish(const std::string& name, Track& t, float rmsTarget) {
    auto& s = t.data();
    if (!t.loops()) {
        // A few milliseconds of fade at both ends: no click when a one-shot starts or stops.
        long fadeIn = std::min<long>(samplesOf(0.002f), t.size() / 4);
        // The quarter limit keeps the fades of a very short clip from overlapping.
        long fadeOut = std::min<long>(samplesOf(0.02f), t.size() / 4);
        for (long i = 0; i < fadeIn; ++i) s[std::size_t(i)] *= float(i) / float(fadeIn);
        for (long i = 0; i < fadeOut; ++i)
            s[std::size_t(t.size() - 1 - i)] *= float(i) / float(fadeOut);
    }
    double sum = 0;
    float peak = 1e-9f;
    for (float v : s) {
        sum += double(v) * v;
        peak = std::max(peak, std::fabs(v));
    }
    float rms = float(std::sqrt(sum / double(s.size()))) + 1e-9f;
    // The smaller gain wins: peak 2, RMS 0.5 and target 0.2 allow 0.445 and 0.4, so 0.4 is used.
    float gain = std::min(0.89f / peak, rmsTarget / rms);
    std::vector<std::int16_t> pcm(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        float v = s[i] * gain;
        v = std::clamp(v, -0.97f, 0.97f);
        // The cast truncates, so half a step away from zero rounds to nearest.
        pcm[i] = std::int16_t(v * 32767.0f + (v < 0 ? -0.5f : 0.5f));
    }
    return std::make_shared<AudioClip>(name, kRate, std::move(pcm));
}

}  // namespace ls::synth
