// One-shot effects: impacts, horns, chimes and interface sounds.
#include <cmath>

#include "content/sounds/sounds.h"
#include "platform/synth.h"

namespace ls::synth {

namespace {

// A tone gliding exponentially from hz0 to hz1 over `glide` seconds, with a percussive decay.
void addGlide(Track& t, long start, float length, float hz0, float hz1, float glide, float t60,
              float gain, Wave w = Wave::Sine) {
    // Phase in cycles, advanced by each sample's own frequency. Computing it as hz times time
    // instead would bend the pitch wrongly while hz changes.
    double ph = 0;
    for (long i = 0; i < samplesOf(length); ++i) {
        float tt = seconds(i);
        float k = std::min(1.0f, tt / glide);
        // Equal times cover equal musical intervals: from 160 to 90 Hz the halfway point is 120
        // Hz, not 125. Both frequencies must be above zero, and so must glide. After glide seconds
        // the pitch holds at hz1.
        float hz = hz0 * std::pow(hz1 / hz0, k);
        // The 2 ms ramp starts the tone from silence, so it does not open with a click.
        t.add(start + i, gain * decay(tt, t60) * std::min(1.0f, tt / 0.002f) * wave(w, ph));
        ph += double(hz) / kRate;
    }
}

// Band-passed noise with a percussive decay.
void addNoiseHit(Track& t, Noise& n, long start, float length, float hz, float q, float t60,
                 float gain) {
    // The filter is new for each hit, but the noise source belongs to the caller and runs on, so
    // successive hits differ. Adding or reordering hits changes the noise that later ones receive.
    Biquad bp;
    bp.bandpass(hz, q);
    for (long i = 0; i < samplesOf(length); ++i)
        t.add(start + i, gain * decay(seconds(i), t60) * bp.run(n.next()));
}

// A struck bell-like note: the fundamental with a little inharmonic shimmer.
void addBell(Track& t, long start, int midi, float t60, float gain) {
    float hz = noteHz(midi);
    // Cuts the note to what is left of the track after start, so start must lie inside the track.
    // In a 1.3 s track a bell at 0.27 s has 1.03 s left, and a t60 of 1 s fits whole.
    float len = std::min(t60, seconds(t.size() - start));
    addTone(t, start, len, hz, Wave::Triangle, {gain, 0.002f, 0.05f, t60});
    // The upper partials are quieter and die sooner, as in a struck bar. The ratio 2.76 is not a
    // whole number, which gives the metallic edge.
    addTone(t, start, len * 0.6f, hz * 2.0f, Wave::Sine, {gain * 0.3f, 0.002f, 0.05f, t60 * 0.5f});
    addTone(t, start, len * 0.4f, hz * 2.76f, Wave::Sine,
            {gain * 0.12f, 0.002f, 0.05f, t60 * 0.3f});
}

// Low-passed noise whose cutoff falls from hz0 to hz1: the body of crashes and explosions.
void addRumble(Track& t, Noise& n, float length, float hz0, float hz1, float t60, float gain) {
    // Two one-pole filters in series at the same cutoff roll off twice as steeply as one. Each
    // keeps its own state, so they cannot be merged into one object.
    OnePole a, b;
    for (long i = 0; i < samplesOf(length); ++i) {
        float tt = seconds(i);
        // The cutoff falls geometrically and reaches hz1 at the end of length: from 6000 to 350 Hz
        // it passes about 1450 Hz halfway.
        float hz = hz0 * std::pow(hz1 / hz0, std::min(1.0f, tt / length));
        float env = decay(tt, t60) * std::min(1.0f, tt / 0.004f);
        // Written from sample 0; unlike the other helpers, this one takes no start position.
        t.add(i, gain * env * b.lowpass(a.lowpass(n.next(), hz), hz));
    }
}

AudioClipRef gear(float clipSeconds) {
    Track t(clipSeconds, false);
    // The noise seed is a constant, as in the other recipes here that use noise, so the clip comes
    // out the same each time it is made.
    Noise n(31);
    addNoiseHit(t, n, 0, 0.03f, 3500, 1.0f, 0.012f, 0.6f);
    addGlide(t, 0, 0.25f, 160, 90, 0.1f, 0.12f, 0.9f);
    // Enters 4 ms after the click and thump, so the metallic ring follows the strike.
    addTone(t, samplesOf(0.004f), 0.08f, 1250, Wave::Sine, {0.15f, 0.001f, 0.02f, 0.05f});
    return finish("gear", t, 0.14f);
}

AudioClipRef crash(float clipSeconds) {
    Track t(clipSeconds, false);
    Noise n(41);
    addRumble(t, n, 1.4f, 6000, 350, 1.1f, 1.0f);
    addGlide(t, 0, 0.5f, 90, 45, 0.2f, 0.35f, 0.8f);
    // The frequencies are not multiples of a common pitch, so they ring like bent metal and not
    // like a chord. Each gets its own random decay of at least 0.3 s.
    const float partials[] = {523, 1187, 1873, 2741, 3301};
    for (float p : partials)
        addTone(t, 0, 1.0f, p, Wave::Sine,
                {0.12f, 0.001f, 0.05f, 0.3f + 0.6f * std::fabs(n.next())});
    // The pieces start no earlier than 0.1 s, leaving the first impact clear.
    for (int k = 0; k < 9; ++k)  // debris
        addNoiseHit(t, n, samplesOf(0.1f + 0.7f * std::fabs(n.next())), 0.05f,
                    1500.0f + 2500.0f * std::fabs(n.next()), 2.0f, 0.03f, 0.8f);
    return finish("crash", t, 0.2f);
}

AudioClipRef crashLow(float clipSeconds) {
    Track t(clipSeconds, false);
    Noise n(43);
    // With no ringing partials and a rumble that starts at 700 Hz instead of 6000, this stays a
    // dull thud beside crash().
    addGlide(t, 0, 0.55f, 110, 45, 0.15f, 0.35f, 1.0f);
    addRumble(t, n, 0.4f, 700, 200, 0.2f, 0.8f);
    return finish("crash_low", t, 0.2f);
}

// A car horn: two square tones a major third apart, through a small speaker.
AudioClipRef horn(float clipSeconds) {
    Track t(clipSeconds, false);
    for (float hz : {370.0f, 466.0f})
        addTone(t, 0, 0.7f, hz, Wave::Square, {0.5f, 0.02f, 0.06f, 0});
    Biquad lp;
    lp.lowpass(1800, 0.9f);
    // The filter runs on the finished mix, in sample order because it carries state. tanh then
    // rounds the peaks and keeps them within -1 and 1, adding some harmonics of its own.
    for (long i = 0; i < t.size(); ++i) t[i] = std::tanh(1.5f * lp.run(t[i]));
    return finish("horn", t, 0.2f);
}

AudioClipRef explosion(float clipSeconds) {
    Track t(clipSeconds, false);
    Noise n(53);
    addRumble(t, n, 2.2f, 3000, 150, 2.0f, 1.2f);
    addGlide(t, 0, 1.5f, 62, 28, 0.8f, 1.0f, 0.9f);
    for (int k = 0; k < 14; ++k)  // crackle
        addNoiseHit(t, n, samplesOf(0.05f + 1.1f * std::fabs(n.next())), 0.03f,
                    2500.0f + 2000.0f * std::fabs(n.next()), 1.5f, 0.012f, 0.5f);
    // The rumble, the low glide and the crackle overlap and can add up to large peaks; tanh
    // squeezes them smoothly, so that 1.0 becomes about 0.86, before finish() sees the track.
    for (long i = 0; i < t.size(); ++i) t[i] = std::tanh(1.3f * t[i]);
    return finish("explosion", t, 0.22f);
}

AudioClipRef click(float clipSeconds) {
    Track t(clipSeconds, false);
    Noise n(61);
    addGlide(t, 0, 0.09f, 1000, 350, 0.05f, 0.07f, 1.0f);
    addNoiseHit(t, n, 0, 0.006f, 4000, 1.0f, 0.003f, 0.4f);
    return finish("click", t, 0.2f);
}

AudioClipRef coin(float clipSeconds) {
    Track t(clipSeconds, false);
    addTone(t, 0, 0.08f, noteHz(83), Wave::Square, {0.45f, 0.002f, 0.01f, 0});
    // Starts at the sample where the first note ends, five semitones higher, and its 0.42 s fills
    // the 0.5 s clip. Note 100 below doubles it an octave up.
    addTone(t, samplesOf(0.08f), 0.42f, noteHz(88), Wave::Square, {0.45f, 0.002f, 0.05f, 0.4f});
    addTone(t, samplesOf(0.08f), 0.3f, noteHz(100), Wave::Sine, {0.12f, 0.002f, 0.05f, 0.2f});
    return finish("coin", t, 0.16f);
}

AudioClipRef jumpBonus(float clipSeconds) {
    Track t(clipSeconds, false);
    // A rising major chord, one note every 0.07 s. The top note starts at 0.21 s and rings for
    // 0.45 s, ending at 0.66 s inside the 0.7 s clip.
    int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k)
        addBell(t, samplesOf(0.07f * k), notes[k], k == 3 ? 0.45f : 0.3f, 0.5f);
    return finish("jump_bonus", t, 0.17f);
}

AudioClipRef slowDown(float clipSeconds) {
    Track t(clipSeconds, false);
    double ph = 0;
    for (long i = 0; i < t.size(); ++i) {
        float tt = seconds(i);
        // Falls two octaves in 0.65 s, from 880 through 440 at 0.325 s to 220 Hz, then holds. The
        // next line adds a 7 Hz vibrato of 2% either way.
        float hz = 880.0f * std::pow(0.25f, std::min(1.0f, tt / 0.65f));
        hz *= 1.0f + 0.02f * sine(7.0 * tt);
        t[i] = ahr(tt, 0.01f, 0.75f, 0.12f) * (0.6f * wave(Wave::Saw, ph) + 0.4f * sine(ph));
        ph += double(hz) / kRate;
    }
    OnePole lp;
    for (long i = 0; i < t.size(); ++i) t[i] = lp.lowpass(t[i], 2500);
    return finish("slow_down", t, 0.17f);
}

// A whoosh past the ear with a small chime: the reward for a close pass.
AudioClipRef closePass(float clipSeconds) {
    Track t(clipSeconds, false);
    Noise n(71);
    Biquad bp;
    for (long i = 0; i < t.size(); ++i) {
        float tt = seconds(i);
        // A bell curve centred on 0.22 s that drives both the filter's centre and the loudness, so
        // the whoosh is brightest when it is loudest. At 0.31 s it has dropped to about 0.37.
        float bell = std::exp(-std::pow((tt - 0.22f) / 0.09f, 2.0f));
        // Retuned on every sample, sweeping between 500 and 2700 Hz; bp stays outside the loop so
        // that its state carries over.
        bp.bandpass(500.0f + 2200.0f * bell, 1.4f);
        t[i] = 1.4f * bell * bp.run(n.next());
    }
    addBell(t, samplesOf(0.18f), 88, 0.35f, 0.18f);
    return finish("close_pass", t, 0.15f);
}

AudioClipRef timerTick(float clipSeconds) {
    Track t(clipSeconds, false);
    Noise n(73);
    addTone(t, 0, 0.12f, 1200, Wave::Sine, {0.8f, 0.0005f, 0.02f, 0.04f});
    addTone(t, 0, 0.06f, 2450, Wave::Sine, {0.3f, 0.0005f, 0.01f, 0.02f});
    addNoiseHit(t, n, 0, 0.01f, 5000, 1.0f, 0.004f, 0.5f);
    return finish("timer_tick", t, 0.2f);
}

// A record scratched back and forth: band-passed noise and a tone that follow the hand.
AudioClipRef scratch(float clipSeconds) {
    Track t(clipSeconds, false);
    Noise n(79);
    Biquad bp;
    double ph = 0;
    for (long i = 0; i < t.size(); ++i) {
        float tt = seconds(i);
        // The absolute value turns 3.2 cycles a second into 6.4 strokes. After 0.45 s they fade,
        // with a factor of 0.5 at 0.525 s, and max() stops the factor at zero, since the square
        // root below needs a value that is not negative.
        float hand = std::fabs(sine(3.2 * tt)) *
                     (tt < 0.45f ? 1.0f : std::max(0.0f, 1 - (tt - 0.45f) / 0.15f));
        bp.bandpass(300.0f + 2200.0f * hand, 2.0f);
        ph += double(90.0f + 500.0f * hand) / kRate;
        // The square root lifts the slower parts of a stroke, 0.25 becoming 0.5, yet still gives
        // silence where the hand turns round.
        t[i] = std::sqrt(hand) * (1.5f * bp.run(n.next()) + 0.25f * wave(Wave::Saw, ph));
    }
    return finish("scratch", t, 0.17f);
}

// Camera: the shutter's two clicks and the film wind.
AudioClipRef photo(float clipSeconds) {
    Track t(clipSeconds, false);
    Noise n(83);
    addNoiseHit(t, n, 0, 0.04f, 4500, 0.9f, 0.015f, 1.0f);
    addTone(t, 0, 0.02f, 3000, Wave::Sine, {0.3f, 0.0005f, 0.005f, 0.01f});
    addNoiseHit(t, n, samplesOf(0.09f), 0.05f, 2500, 0.9f, 0.02f, 0.8f);
    double ph = 0;
    for (long i = samplesOf(0.13f); i < t.size(); ++i) {
        // Time restarts at the winding's first sample, so its envelope and falling pitch begin
        // there and not at the shutter.
        float tt = seconds(i) - 0.13f;
        ph += double(230.0f - 60.0f * tt) / kRate;
        t.add(i, 0.12f * ahr(tt, 0.02f, 0.24f, 0.06f) * wave(Wave::Saw, ph));
    }
    return finish("photo", t, 0.15f);
}

AudioClipRef unlock(float clipSeconds) {
    Track t(clipSeconds, false);
    int notes[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) addBell(t, samplesOf(0.09f * k), notes[k], 0.4f, 0.45f);
    // The chord lands one more 0.09 s step after the three rising notes and repeats them an octave
    // higher. It rings for 1 s, to 1.27 s of the 1.3 s clip.
    for (int m : {84, 88, 91}) addBell(t, samplesOf(0.27f), m, 1.0f, 0.3f);
    return finish("unlock", t, 0.17f);
}

// Two low buzzes: no.
AudioClipRef accessDenied(float clipSeconds) {
    Track t(clipSeconds, false);
    for (float at : {0.0f, 0.28f})
        for (float hz : {140.0f, 147.0f})
            addTone(t, samplesOf(at), 0.2f, hz, Wave::Square, {0.5f, 0.005f, 0.03f, 0});
    OnePole lp;
    for (long i = 0; i < t.size(); ++i) t[i] = lp.lowpass(t[i], 2200);
    return finish("access_denied", t, 0.18f);
}

// The three-chime air horn of a locomotive, each chime two slightly detuned reeds.
AudioClipRef trainHorn(float clipSeconds) {
    Track t(clipSeconds, false);
    for (float hz : {311.1f, 370.0f, 466.2f})
        for (float detune : {0.997f, 1.003f})
            addTone(t, 0, 2.0f, hz * detune, Wave::Saw, {0.3f, 0.08f, 0.25f, 0});
    Biquad lp;
    lp.lowpass(1500, 0.8f);
    for (long i = 0; i < t.size(); ++i) t[i] = lp.run(t[i]);
    return finish("train_horn", t, 0.2f);
}

}  // namespace

// Clips are requested by these names, as the start scene does with "explosion", so a rename must
// reach the callers too. The last value is the length in seconds and has to leave room for the
// recipe's layers: horn's tones last 0.7 s, the whole of its clip.
void addEffectRecipes(std::vector<Recipe>& out) {
    out.push_back({"gear", gear, 0.3f});
    out.push_back({"crash", crash, 1.4f});
    out.push_back({"crash_low", crashLow, 0.6f});
    out.push_back({"horn", horn, 0.7f});
    out.push_back({"explosion", explosion, 2.2f});
    out.push_back({"click", click, 0.09f});
    out.push_back({"coin", coin, 0.5f});
    out.push_back({"jump_bonus", jumpBonus, 0.7f});
    out.push_back({"slow_down", slowDown, 0.75f});
    out.push_back({"close_pass", closePass, 0.6f});
    out.push_back({"timer_tick", timerTick, 0.12f});
    out.push_back({"scratch", scratch, 0.6f});
    out.push_back({"photo", photo, 0.38f});
    out.push_back({"unlock", unlock, 1.3f});
    out.push_back({"access_denied", accessDenied, 0.55f});
    out.push_back({"train_horn", trainHorn, 2.0f});
}

}  // namespace ls::synth
