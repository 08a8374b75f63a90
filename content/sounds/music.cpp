// The ride music: 12 bars at 120 bpm (24 s) over Am - F - C - G, three times round. The
// first pass is pad, bass and drums; the second adds an arpeggio; the third a lead tune. The
// track wraps, so the last bar's tails ring into the first and the loop has no seam.
#include <cassert>
#include <cmath>

#include "content/sounds/sounds.h"
#include "platform/synth.h"

namespace ls::synth {

namespace {

constexpr float kBeat = 0.5f;  // 120 bpm
constexpr float kBar = 4 * kBeat;
constexpr int kBars = 12;

struct Chord {
    int bass;
    int notes[3];
};
// Voiced to move little from chord to chord.
constexpr Chord kChords[4] = {
    {45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}};

long at(int bar, float beat) {
    return samplesOf(bar * kBar + beat * kBeat);
}

void kick(Track& t, long s) {
    double ph = 0;
    Decay amp(0.3f), drop(0.2f);
    for (long i = 0; i < samplesOf(0.35f); ++i) {
        float tt = seconds(i);
        ph += (50.0 + 110.0 * drop.next()) / kRate;
        t.add(s + i, 0.9f * amp.next() * std::min(1.0f, tt / 0.001f) * sine(ph));
    }
}

void snare(Track& t, Noise& n, long s, float gain) {
    Biquad bp;
    bp.bandpass(2200, 0.7f);
    Decay rattle(0.16f), body(0.08f);
    for (long i = 0; i < samplesOf(0.2f); ++i) {
        float v = 0.55f * bp.run(n.next()) * rattle.next() +
                  0.3f * sine(185.0 * seconds(i)) * body.next();
        t.add(s + i, gain * v);
    }
}

void hat(Track& t, Noise& n, long s, float gain, float t60) {
    OnePole hp;
    Decay d(t60);
    for (long i = 0; i < samplesOf(t60); ++i)
        t.add(s + i, gain * d.next() * hp.highpass(n.next(), 6000));
}

// A plucked note with its own low-pass (none for cutoff 0), for bass and arpeggio.
void pluck(Track& t, long s, float length, int midi, Wave w, float cutoff, float t60, float gain) {
    OnePole lp;
    double ph = 0, step = double(noteHz(midi)) / kRate;
    const float* tab = detail::table(w);
    Decay d(t60);
    for (long i = 0; i < samplesOf(length); ++i) {
        float env = d.next() * ahr(seconds(i), 0.004f, length, 0.03f);
        float v = lookup(tab, ph);
        t.add(s + i, gain * env * (cutoff > 0 ? lp.lowpass(v, cutoff) : v));
        ph += step;
    }
}

// Six detuned saws share one envelope and one low-pass, so they are summed first.
void pad(Track& t, int bar, const Chord& c) {
    float len = kBar + 0.3f;
    long n = samplesOf(len), s = at(bar, 0);
    std::vector<float> sum(static_cast<std::size_t>(n), 0.0f);
    const float* saw = detail::table(Wave::Saw);
    for (int m : c.notes)
        for (float detune : {0.9977f, 1.0023f}) {
            double ph = detune > 1 ? 0.37 : 0.0, step = double(noteHz(m) * detune) / kRate;
            for (long i = 0; i < n; ++i, ph += step) sum[std::size_t(i)] += lookup(saw, ph);
        }
    OnePole lp;
    for (long i = 0; i < n; ++i)
        t.add(s + i,
              0.07f * ahr(seconds(i), 0.25f, len, 0.35f) * lp.lowpass(sum[std::size_t(i)], 1100));
}

void lead(Track& t, long s, float beats, int midi) {
    float len = beats * kBeat;
    double ph = 0;
    for (long i = 0; i < samplesOf(len); ++i) {
        float tt = seconds(i);
        float vib = 1.0f + 0.004f * sine(5.5 * tt) * std::min(1.0f, tt / 0.3f);
        float v = 0.16f * ahr(tt, 0.015f, len, 0.08f) * wave(Wave::Square, ph);
        t.add(s + i, v);
        t.add(s + i + samplesOf(0.75f), 0.3f * v);  // dotted-quarter echo
        ph += double(noteHz(midi) * vib) / kRate;
    }
}

struct Note {
    float beat, beats;
    int midi;
};
// One phrase per chord of the progression.
const std::vector<Note> kTune[4] = {
    {{0, 1.5f, 76}, {1.5f, 0.5f, 74}, {2, 1, 72}, {3, 1, 69}},
    {{0, 1.5f, 72}, {1.5f, 0.5f, 69}, {2, 1, 65}, {3, 1, 69}},
    {{0, 1, 67}, {1, 1, 72}, {2, 1.5f, 76}, {3.5f, 0.5f, 74}},
    {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}},
};

}  // namespace

AudioClipRef makeMusic(float clipSeconds) {
    // Pad, bass and drums repeat every four bars: render them once on a four-bar loop of
    // their own and lay it down three times.
    Track bed(4 * kBar, true);
    Noise n(97);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = kChords[bar];
        pad(bed, bar, c);
        const int bassLine[8] = {0, 0, 12, 0, 0, 0, 12, 7};
        for (int e = 0; e < 8; ++e)
            pluck(bed, at(bar, e * 0.5f), 0.23f, c.bass + bassLine[e], Wave::Saw, 700, 0.5f, 0.32f);
        kick(bed, at(bar, 0));
        kick(bed, at(bar, 2));
        if (bar % 2) kick(bed, at(bar, 2.5f));
        snare(bed, n, at(bar, 1), 0.8f);
        snare(bed, n, at(bar, 3), 0.8f);
        for (int e = 0; e < 8; ++e) hat(bed, n, at(bar, e * 0.5f), e % 2 ? 0.22f : 0.12f, 0.045f);
    }
    assert(clipSeconds == kBars * kBar);
    Track t(clipSeconds, true);
    for (long i = 0; i < t.size(); i += bed.size())
        std::copy(bed.data().begin(), bed.data().end(), t.data().begin() + i);
    for (float b : {3.25f, 3.5f, 3.75f}) snare(t, n, at(kBars - 1, b), 0.5f);  // fill to the top
    for (int bar = 4; bar < kBars; ++bar) {
        const Chord& c = kChords[bar % 4];
        int pass = bar / 4;
        const int arp[4] = {0, 1, 2, 1};
        for (int k = 0; k < 16; ++k)
            pluck(t, at(bar, k * 0.25f), 0.12f, c.notes[arp[k % 4]] + 12, Wave::Triangle, 0, 0.25f,
                  pass == 1 ? 0.16f : 0.11f);
        if (pass == 2)
            for (const Note& note : kTune[bar % 4])
                lead(t, at(bar, note.beat), note.beats, note.midi);
    }
    return finish("music", t, 0.16f);
}

}  // namespace ls::synth
