// Looping sounds. Every component holds a whole number of cycles per loop (or goes through
// loopPhase / filterCircular), so a looping source never clicks at its seam.
#include <cmath>

#include "content/sounds/sounds.h"
#include "platform/synth.h"

namespace ls::synth {

namespace {

// A twin-cylinder engine at a steady rpm: a harmonic stack over the firing frequency f0, a
// half-rate component for the uneven firing, and a puff of noise on each firing. The bike
// blends three of these by rpm with volume and pitch.
AudioClipRef engine(const char* name, float clipSeconds, int f0, float brightness,
                    std::uint32_t seed) {
    // f0 and f0 / 2 are whole numbers of hertz: whole cycles in a loop of whole seconds.
    Track t(clipSeconds, true);
    Noise noise(seed);
    float phases[12], amps[12];
    for (int n = 0; n < 12; ++n) {
        phases[n] = 0.5f * (noise.next() + 1.0f);
        amps[n] = std::pow(float(n + 1), -1.25f + brightness);
    }
    Track puff(clipSeconds, true);
    const float* sin = detail::table(Wave::Sine);
    for (long i = 0; i < t.size(); ++i) {
        double c = double(f0) * i / kRate;  // firing cycles so far
        float v = 0;
        for (int n = 0; n < 12; ++n) v += lookup(sin, c * (n + 1) + phases[n]) * amps[n];
        v += 0.7f * sine(c * 0.5 + 0.1);
        float f = 0.5f + 0.5f * sine(c + 0.25);
        float firing = f * f * f * f * f * f;
        float lope = 1.0f + 0.08f * sine(double(i) * 4.0 / kRate);  // 4 Hz: whole cycles
        t[i] = v * lope;
        puff[i] = noise.next() * firing;
    }
    OnePole lp;
    float cutoff = 900.0f + 1500.0f * brightness;
    filterCircular(puff, [&](float x) { return lp.lowpass(x, cutoff); });
    for (long i = 0; i < t.size(); ++i) t[i] = std::tanh(0.35f * t[i] + 1.1f * puff[i]);
    // The saturation's upper harmonics would turn to hiss once the bike pitches the loop up.
    Biquad lp2;
    lp2.lowpass(2200.0f + 800.0f * brightness, 0.7f);
    filterCircular(t, [&](float x) { return lp2.run(x); });
    return finish(name, t, 0.2f);
}

// A siren: a saw whose frequency follows hzAt, low-passed to sound like a horn speaker.
template <class F>
AudioClipRef siren(const char* name, float length, F hzAt) {
    Track t(length, true);
    std::vector<float> hz(std::size_t(t.size()));
    for (long i = 0; i < t.size(); ++i) hz[std::size_t(i)] = hzAt(seconds(i));
    auto ph = loopPhase(t.size(), hz);
    for (long i = 0; i < t.size(); ++i)
        t[i] = 0.7f * wave(Wave::Saw, ph[std::size_t(i)]) + 0.3f * sine(ph[std::size_t(i)]);
    OnePole lp;
    filterCircular(t, [&](float x) { return lp.lowpass(x, 2600.0f); });
    return finish(name, t, 0.16f);
}

AudioClipRef nitro(float clipSeconds) {
    Track t(clipSeconds, true);
    Noise noise(7);
    Track hiss(clipSeconds, true);
    for (long i = 0; i < t.size(); ++i) hiss[i] = noise.next();
    Biquad bp;
    bp.bandpass(2600.0f, 0.8f);
    filterCircular(hiss, [&](float x) { return bp.run(x); });
    // Turbo whine with a 6 Hz wobble (nine wobbles per loop).
    std::vector<float> hz(std::size_t(t.size()));
    for (long i = 0; i < t.size(); ++i)
        hz[std::size_t(i)] = 2300.0f + 40.0f * sine(6.0 * seconds(i));
    auto ph = loopPhase(t.size(), hz);
    for (long i = 0; i < t.size(); ++i)
        t[i] = hiss[i] + 0.12f * sine(ph[std::size_t(i)]) + 0.05f * sine(ph[std::size_t(i)] * 2);
    return finish("nitro", t, 0.14f);
}

// Tyre squeal: a narrow wavering tone over band-limited hiss.
AudioClipRef skid(float clipSeconds) {
    Track t(clipSeconds, true);
    std::vector<float> hz(std::size_t(t.size()));
    for (long i = 0; i < t.size(); ++i) {
        double s = seconds(i);
        hz[std::size_t(i)] = 1150.0f + 70.0f * sine(3.0 * s) + 35.0f * sine(11.0 * s + 0.3);
    }
    auto ph = loopPhase(t.size(), hz);
    Noise noise(11);
    Track hiss(clipSeconds, true);
    for (long i = 0; i < t.size(); ++i) hiss[i] = noise.next();
    Biquad bp;
    bp.bandpass(1300.0f, 2.5f);
    filterCircular(hiss, [&](float x) { return bp.run(x); });
    for (long i = 0; i < t.size(); ++i) {
        double p = ph[std::size_t(i)];
        float rough = 0.8f + 0.2f * sine(23.0 * seconds(i));
        t[i] = rough * (sine(p) + 0.3f * sine(2 * p) + 0.12f * sine(3 * p)) + 0.9f * hiss[i];
    }
    return finish("skid", t, 0.15f);
}

// Two loops of noise: a rumble under lowHz and a band around bandHz.
void noiseBed(Track& low, Track& band, std::uint32_t seed, float lowHz, float bandHz, float q) {
    Noise noise(seed);
    for (long i = 0; i < low.size(); ++i) {
        low[i] = noise.next();
        band[i] = noise.next();
    }
    OnePole a, b;
    filterCircular(low, [&](float x) { return b.lowpass(a.lowpass(x, lowHz), lowHz); });
    Biquad bp;
    bp.bandpass(bandHz, q);
    filterCircular(band, [&](float x) { return bp.run(x); });
}

// Rumble of a train with the clack of wheels over rail joints, twice per loop.
AudioClipRef trainRunning(float clipSeconds) {
    Track t(clipSeconds, true), low(clipSeconds, true), mid(clipSeconds, true);
    noiseBed(low, mid, 23, 160.0f, 650.0f, 1.2f);
    for (long i = 0; i < t.size(); ++i) {
        float sway = 1.0f + 0.25f * sine(seconds(i) / 1.2);  // two sways per loop
        t[i] = 3.0f * low[i] * sway + 0.25f * mid[i];
    }
    Noise noise(24);
    for (float at : {0.0f, 0.16f, 1.2f, 1.36f}) {
        long s = samplesOf(at);
        Biquad clack;
        clack.bandpass(1900.0f, 1.5f);
        for (long i = 0; i < samplesOf(0.12f); ++i) {
            float tt = seconds(i);
            float v = clack.run(noise.next()) * decay(tt, 0.05f) * 1.6f +
                      0.5f * sine(420.0 * tt) * decay(tt, 0.07f);
            t.add(s + i, v);
        }
    }
    return finish("train_running", t, 0.18f);
}

// Tyres rolling on asphalt: a low, even roar with a little grit.
AudioClipRef tyreRoll(float clipSeconds) {
    Track t(clipSeconds, true), grit(clipSeconds, true);
    noiseBed(t, grit, 29, 260.0f, 900.0f, 1.0f);
    for (long i = 0; i < t.size(); ++i) t[i] = 4.0f * t[i] + 0.2f * grit[i];
    return finish("tyre_roll", t, 0.16f);
}

// Wind past the helmet: a broad hiss over a soft buffeting roar, gusting gently through the loop.
AudioClipRef wind(float clipSeconds) {
    Track t(clipSeconds, true), hiss(clipSeconds, true);
    noiseBed(t, hiss, 31, 180.0f, 1400.0f, 0.5f);
    for (long i = 0; i < t.size(); ++i) {
        const float gust = 1.0f + 0.2f * sine(seconds(i) / 1.0) + 0.1f * sine(seconds(i) / 0.5);
        t[i] = (3.0f * t[i] + 0.6f * hiss[i]) * gust;
    }
    return finish("wind", t, 0.2f);
}

}  // namespace

void addLoopRecipes(std::vector<Recipe>& out) {
    auto engineAt = [](const char* name, int f0, float brightness, std::uint32_t seed) {
        return [=](float s) { return engine(name, s, f0, brightness, seed); };
    };
    out.push_back({"engine_low", engineAt("engine_low", 56, 0.0f, 3), 1.0f});
    out.push_back({"engine_mid", engineAt("engine_mid", 90, 0.2f, 5), 1.0f});
    out.push_back({"engine_high", engineAt("engine_high", 140, 0.4f, 9), 1.0f});
    out.push_back({"nitro", nitro, 1.5f});
    out.push_back({"siren1",
                   [](float length) {
                       // Wail: a slow rise and fall, two per loop.
                       return siren("siren1", length, [](float s) {
                           return 650.0f + 800.0f * (0.5f - 0.5f * sine(0.5 * s + 0.25));
                       });
                   },
                   4.0f});
    out.push_back({"siren2",
                   [](float length) {
                       // Yelp: a fast triangle sweep, six per loop.
                       return siren("siren2", length, [](float s) {
                           return 700.0f + 900.0f * (0.5f + 0.5f * wave(Wave::Triangle, 3.0 * s));
                       });
                   },
                   2.0f});
    out.push_back({"skid", skid, 1.0f});
    out.push_back({"wind", wind, 2.0f});
    out.push_back({"tyre_roll", tyreRoll, 1.5f});
    out.push_back({"train_running", trainRunning, 2.4f});
}

}  // namespace ls::synth
