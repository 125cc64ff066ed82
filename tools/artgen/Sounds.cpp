/*
 * Synthesizes a table of named sound clips from code and writes them as 16-bit mono WAV files.
 * Each table entry holds a generator that returns a float buffer at kSampleRate; Render calls it,
 * trims and fades one-shots, removes the offset, sets the peak level and converts to integers for
 * WriteWav. Generators layer instruments with Add, and their buffers may exceed 1 because Render
 * normalizes last. Noise comes from explicitly seeded generators, so changing a seed or the number
 * of draws changes the sound. Clips flagged as loops must be built with the wrapping forms of Add,
 * Filter and Reverb, since Render leaves their edges alone.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

// Every clip is built from a few small instruments: tones with pitch glides, filtered noise,
// bells, plucks and drums. Loops place their events modulo the loop length and run their filters
// over two periods, keeping the second, so the last sample flows into the first.
namespace art {
namespace {

using Buf = std::vector<float>;
constexpr float SR = float(kSampleRate);
constexpr float TAU = 6.28318530718f;

// Converts seconds to a sample count, rounding down; negative times become 0.
size_t N(float seconds) {
    return size_t(std::max(0.0f, seconds) * SR);
}
// Note 69 is 440 Hz and each 12 steps double it. Fractions are allowed, which Pad uses for
// detuning.
float Midi(float m) {
    return 440.0f * std::pow(2.0f, (m - 69.0f) / 12.0f);
}

// A linear congruential generator whose state wraps at 32 bits. Equal seeds give equal sequences,
// so neighbouring sounds take different seeds to avoid identical noise.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761U + 12345U) {}
    float operator()() {  // -1..1
        s = s * 1664525U + 1013904223U;
        // Drops the low 8 bits, which vary least in such generators. The remaining 24 fit a float
        // exactly: 12582912 / 8388608 - 1 = 0.5.
        return float(s >> 8) / 8388608.0f - 1.0f;
    }
    float Uni() { return (*this)() * 0.5f + 0.5f; }
    float Range(float a, float b) { return a + (b - a) * Uni(); }
};

enum class Wave { Sine, Tri, Square, Saw };

// Correction for a step at the phase wrap, where t is the phase in 0..1 and dt the phase advance
// per sample. It is nonzero only within one sample of the wrap, running from 0 up to 1 before it
// and from -1 back to 0 after it, which spreads the jump over two samples.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

/// Band-limited enough for short clips: sawtooth and square get their steps smoothed.
float Osc(Wave w, double phase, float dt = 0.01f) {
    float p = float(phase - std::floor(phase));
    switch (w) {
        case Wave::Sine:
            return std::sin(TAU * p);
        case Wave::Tri:
            return 1.0f - 4.0f * std::abs(p - 0.5f);
        case Wave::Square: {
            float v = p < 0.5f ? 1.0f : -1.0f;
            // The square also steps at half a cycle. Shifting the phase by 0.5 brings that step to
            // the wrap, where the same correction applies with the opposite sign.
            float q = p + 0.5f;
            q -= std::floor(q);
            return (v + PolyBlep(p, dt) - PolyBlep(q, dt)) * 0.7f;
        }
        case Wave::Saw:
            return (2.0f * p - 1.0f - PolyBlep(p, dt)) * 0.6f;
    }
    return 0.0f;
}

/// Mixes src into dst at a time offset; one-shots grow, loops wrap around.
void Add(Buf& dst, const Buf& src, float at, float gain = 1.0f, bool wrap = false) {
    size_t o = N(at);
    if (!wrap && dst.size() < o + src.size()) dst.resize(o + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[wrap ? (o + i) % dst.size() : o + i] += src[i] * gain;
}

/// A tone whose pitch glides exponentially from f0 to f1, with a linear attack and exponential decay.
Buf Tone(float dur, float f0, float f1, Wave w, float attack, float tau, float vibrato = 0.0f) {
    Buf b(N(dur));
    double ph = 0, f = f0;
    // Factor per sample that multiplies out to f1 / f0 over the whole buffer. A glide from 220 to
    // 880 Hz passes 440 halfway through.
    const double glide = std::pow(double(f1) / f0, 1.0 / std::max<double>(1.0, double(b.size())));
    const double decay = std::exp(-1.0 / (double(tau) * SR));
    double env = 1.0;
    const float att = std::max(attack, 1e-4f) * SR;
    for (size_t i = 0; i < b.size(); ++i) {
        float fv = float(f);
        // vibrato is a fraction of the pitch: 0.004 sways it by 0.4% either way, 5.5 times a
        // second.
        if (vibrato != 0.0f) fv *= 1.0f + vibrato * std::sin(TAU * 5.5f * float(i) / SR);
        // Phase is accumulated rather than computed as frequency times time, so a changing pitch
        // bends smoothly instead of jumping.
        ph += fv / SR;
        // The attack factor is 0 at the first sample, so the tone starts from silence whatever the
        // wave's first value.
        b[i] = Osc(w, ph, fv / SR) * float(env) * std::min(1.0f, float(i) / att);
        f *= glide;
        env *= decay;
    }
    return b;
}

// White noise with the same envelope shape as Tone: a linear rise over attack, then exponential
// decay by tau.
Buf Noise(float dur, uint32_t seed, float attack, float tau) {
    Buf b(N(dur));
    Rng r(seed);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / SR;
        b[i] = r() * std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / tau);
    }
    return b;
}

// Second-order filter that keeps its last two inputs and outputs. Set replaces only the
// coefficients, so the cutoff can move in mid-buffer without resetting the signal. The defaults
// pass the input through unchanged.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    enum Kind { LP, HP, BP };
    void Set(Kind k, float f, float q) {
        // Holds the cutoff under half the sample rate, where the formulas stop making sense, and
        // above zero. q is a divisor and must not be zero.
        f = std::clamp(f, 10.0f, SR * 0.45f);
        float w = TAU * f / SR, c = std::cos(w), al = std::sin(w) / (2 * q);
        float a0 = 1 + al;
        switch (k) {
            case LP:
                b0 = (1 - c) / 2;
                b1 = 1 - c;
                b2 = (1 - c) / 2;
                break;
            case HP:
                b0 = (1 + c) / 2;
                b1 = -(1 + c);
                b2 = (1 + c) / 2;
                break;
            // This form has gain 1 at its centre frequency whatever q is, so a higher q narrows
            // the band without raising the peak.
            case BP:
                b0 = al;
                b1 = 0;
                b2 = -al;
                break;
        }
        a1 = -2 * c;
        a2 = 1 - al;
        // Dividing everything by a0 here spares Run a division per sample.
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 /= a0;
        a2 /= a0;
    }
    float Run(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/// Filters with a cutoff that sweeps exponentially from f0 to f1; loops run twice to settle.
void Filter(Buf& b, Biquad::Kind k, float f0, float f1, float q, bool loop = false) {
    Biquad bq;
    int passes = loop ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < b.size(); ++i) {
            float t = float(i) / float(b.size());
            // Coefficients are refreshed every 32 samples, since the trigonometry is costly and
            // the sweep is slow by comparison. A sweep from 400 to 1600 Hz reaches 800 halfway.
            if (i % 32 == 0) bq.Set(k, f0 * std::pow(f1 / f0, t), q);
            float y = bq.Run(b[i]);
            // The first pass of a loop only fills the filter's memory and leaves b untouched. The
            // second then starts with the history left by the loop's own end.
            if (pass == passes - 1) b[i] = y;
        }
}

/// Struck metal: inharmonic partials that die away faster the higher they are.
Buf Bell(float f, float dur, float tau, float bright = 1.0f) {
    const float ratio[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.43f};
    const float amp[] = {1.0f, 0.45f, 0.35f * bright, 0.2f * bright, 0.12f * bright};
    Buf b(N(dur), 0.0f);
    for (int p = 0; p < 5; ++p)
        Add(b, Tone(dur, f * ratio[p], f * ratio[p], Wave::Sine, 0.002f, tau / (1.0f + p * 0.6f)), 0, amp[p]);
    return b;
}

// The body lasts four time constants, by when it has fallen to about 2%. The two higher partials
// fade much sooner and supply the knock of the mallet.
Buf Marimba(float f, float tau = 0.35f) {
    Buf b = Tone(tau * 4, f, f, Wave::Sine, 0.002f, tau);
    Add(b, Tone(0.2f, f * 3.93f, f * 3.93f, Wave::Sine, 0.001f, 0.05f), 0, 0.35f);
    Add(b, Tone(0.1f, f * 9.5f, f * 9.5f, Wave::Sine, 0.001f, 0.015f), 0, 0.1f);
    return b;
}

Buf Kick(float gain = 1.0f) {
    Buf b(N(0.45f));
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / SR;
        // The pitch drops from 158 Hz towards 48 Hz with a 35 ms time constant, so it is near 88
        // Hz after 35 ms. Summing the phase keeps the sweep continuous.
        ph += (48.0f + 110.0f * std::exp(-t / 0.035f)) / SR;
        b[i] = std::sin(TAU * float(ph)) * std::exp(-t / 0.16f) * std::min(1.0f, t / 0.002f) * gain;
    }
    return b;
}

Buf Snare(uint32_t seed, float tau = 0.12f) {
    Buf n = Noise(0.4f, seed, 0.001f, tau);
    Filter(n, Biquad::BP, 1800, 1600, 0.7f);
    Add(n, Tone(0.2f, 210, 160, Wave::Sine, 0.001f, 0.05f), 0, 0.5f);
    return n;
}

// Three noise bursts 11 ms apart stand for hands that do not land together. The first two die
// within milliseconds and the third carries the 90 ms tail. It uses seed to seed + 2.
Buf Clap(uint32_t seed) {
    Buf b;
    for (int i = 0; i < 3; ++i)
        Add(b, Noise(0.25f, seed + i, 0.001f, i == 2 ? 0.09f : 0.012f), 0.011f * float(i), 1.0f);
    Filter(b, Biquad::BP, 1400, 1200, 1.2f);
    return b;
}

Buf Hat(uint32_t seed, float tau = 0.03f) {
    Buf n = Noise(0.15f, seed, 0.0005f, tau);
    Filter(n, Biquad::HP, 7500, 7500, 0.8f);
    return n;
}

// A very short falling sine gives the click its pitch, and high-passed noise that fades even
// faster gives it an edge.
Buf Click(float f, uint32_t seed, float tau = 0.004f) {
    Buf b = Tone(0.04f, f, f * 0.7f, Wave::Sine, 0.0005f, tau);
    Buf n = Noise(0.03f, seed, 0.0003f, tau * 0.6f);
    Filter(n, Biquad::HP, 3000, 3000, 0.7f);
    Add(b, n, 0, 0.6f);
    return b;
}

/// Air moving past: band-passed noise whose centre sweeps, swelling and fading.
Buf Whoosh(float dur, float f0, float f1, uint32_t seed, float q = 1.2f) {
    Buf b(N(dur));
    Rng r(seed);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(b.size());
        // Zero at both ends. The 0.7 power pulls the peak forward to about 37% of the duration,
        // leaving a longer fade than rise.
        float env = std::pow(std::sin(float(M_PI) * std::pow(t, 0.7f)), 2.0f);
        b[i] = r() * env;
    }
    Filter(b, Biquad::BP, f0, f1, q);
    return b;
}

/// Paper: bright noise chopped by a fast irregular flutter.
Buf Paper(float dur, uint32_t seed, float rate = 30.0f, float tau = 10.0f) {
    Buf b(N(dur));
    // The flutter has its own generator, so its draws do not disturb the noise sequence.
    Rng r(seed), flut(seed + 99);
    float phase = 0, depth = 1;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / SR;
        // The flutter runs at about 0.7 of rate: 30 gives roughly 21 flicks a second. The timing
        // varies little; most of the irregularity comes from the new depth drawn at each wrap.
        phase += rate * (0.7f + 0.6f * flut.Uni() * 0.02f) / SR;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            depth = 0.3f + 0.7f * flut.Uni();
        }
        float flick = std::exp(-phase * 6.0f) * depth;
        // The last factor fades the final 50 ms to zero, so a long tau does not end in a cut.
        float env = std::min(1.0f, t / 0.01f) * std::exp(-t / tau) *
                    std::min(1.0f, (float(b.size()) / SR - t) / 0.05f);
        b[i] = r() * (0.25f + flick) * env;
    }
    Filter(b, Biquad::BP, 3200, 2600, 0.6f);
    return b;
}

// A sine falling from 2.2f to f over half a second carries the weight, while low-passed noise with
// a shorter decay gives the contact.
Buf Thud(float f, uint32_t seed, float tau = 0.12f) {
    Buf b = Tone(0.5f, f * 2.2f, f, Wave::Sine, 0.001f, tau);
    Buf n = Noise(0.3f, seed, 0.001f, tau * 0.4f);
    Filter(n, Biquad::LP, 900, 400, 0.7f);
    Add(b, n, 0, 0.8f);
    return b;
}

Buf Pop(float f, uint32_t seed) {
    Buf b = Tone(0.15f, f, f * 0.25f, Wave::Sine, 0.0005f, 0.03f);
    Add(b, Click(3000, seed), 0, 0.4f);
    return b;
}

/// Cash coin: two bright inharmonic strikes, the second a fourth higher.
Buf Coin(float f, uint32_t seed) {
    Buf b = Bell(f, 0.5f, 0.12f, 0.7f);
    Add(b, Bell(f * 1.335f, 0.6f, 0.2f, 0.7f), 0.07f, 0.9f);
    Add(b, Click(6000, seed, 0.002f), 0, 0.3f);
    return b;
}

/// Small metallic clink for cascades.
Buf Clink(float f, uint32_t seed) {
    Buf b = Bell(f, 0.3f, 0.06f, 1.2f);
    Add(b, Click(8000, seed, 0.0015f), 0, 0.4f);
    return b;
}

// The buffer starts empty and Add extends it, so later notes ring over earlier ones and the last
// one sets the length. bell picks Bell over Marimba for each note.
Buf Arpeggio(const std::vector<float>& midi, float step, float tau, float gain = 1.0f, bool bell = false) {
    Buf b;
    for (size_t i = 0; i < midi.size(); ++i)
        Add(b, bell ? Bell(Midi(midi[i]), tau * 5, tau, 0.6f) : Marimba(Midi(midi[i]), tau), step * float(i),
            gain);
    return b;
}

Buf Sparkle(float dur, int count, uint32_t seed, float lo = 84, float hi = 100) {
    Buf b(N(dur), 0.0f);
    Rng r(seed);
    for (int i = 0; i < count; ++i) {
        // Starts stay within the first three quarters of dur, which leaves later notes room to
        // ring. Add still extends the buffer if one runs past the end.
        float at = r.Range(0.0f, dur * 0.75f);
        float m = std::round(r.Range(lo, hi));
        Add(b, Bell(Midi(m), 0.3f, 0.07f, 0.5f), at, r.Range(0.15f, 0.4f));
    }
    return b;
}

/// Schroeder room; loops feed the buffer through twice so the tail wraps into the start.
void Reverb(Buf& b, float wet, float size = 1.0f, bool loop = false) {
    const int combLen[] = {1557, 1617, 1491, 1422, 1277, 1356};
    const int apLen[] = {225, 556, 441};
    std::vector<Buf> combs;
    for (int l : combLen) combs.emplace_back(size_t(float(l) * size), 0.0f);
    std::vector<Buf> aps;
    for (int l : apLen) aps.emplace_back(size_t(l), 0.0f);
    std::vector<size_t> ci(combs.size(), 0), ai(aps.size(), 0);
    std::vector<float> damp(combs.size(), 0.0f);
    Buf out(b.size());
    int passes = loop ? 2 : 1;
    // One-shots gain 1.2 s times size of silence for the tail to ring into. Loops keep their
    // length, since any change would shift the seam.
    if (!loop) b.resize(b.size() + N(1.2f * size), 0.0f), out.resize(b.size());
    // b stays dry until both passes are done. For a loop the second pass overwrites out while the
    // delay lines still hold the end of the first, which is how the tail reaches the start.
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < b.size(); ++i) {
            float x = b[i] * 0.15f, y = 0;
            for (size_t c = 0; c < combs.size(); ++c) {
                float v = combs[c][ci[c]];
                damp[c] = v * 0.6f + damp[c] * 0.4f;
                // The 0.8 feedback is below 1, so echoes die out. The smoothing in damp removes
                // more treble on each trip round the line.
                combs[c][ci[c]] = x + damp[c] * 0.8f;
                ci[c] = (ci[c] + 1) % combs[c].size();
                y += v;
            }
            for (size_t a = 0; a < aps.size(); ++a) {
                float v = aps[a][ai[a]];
                aps[a][ai[a]] = y + v * 0.5f;
                y = v - y * 0.5f;
                ai[a] = (ai[a] + 1) % aps[a].size();
            }
            out[i] = y;
        }
    for (size_t i = 0; i < b.size(); ++i) b[i] += out[i] * wet;
}

// Quiet samples pass almost unchanged and loud ones bend towards a ceiling of 1 / drive. At drive
// 1.5 a sample of 1.0 comes out near 0.60. Each sample is treated alone, so a loop's seam is
// unaffected.
void SoftClip(Buf& b, float drive) {
    for (float& s : b) s = std::tanh(s * drive) / drive;
}

// ---- Music --------------------------------------------------------------------------------

struct Song {
    float bpm;
    // May exceed the number of chords, which then repeat from the first.
    int bars;
    // Each chord needs the root and at least one more note, because the arpeggio takes a remainder
    // by the count of upper notes.
    std::vector<std::vector<int>> chords;  // one chord (midi notes, root first) per bar
    // Counted from the start of the song. Entries beyond the last bar would wrap onto the
    // beginning.
    std::vector<int> melody;               // one entry per eighth note; 0 is a rest
    float hatGain, leadGain;
    uint32_t seed;
};

Buf Pad(const std::vector<int>& chord, float dur) {
    Buf b(N(dur), 0.0f);
    // Starts at 1 to leave the root to the bass. Each note is doubled 0.12 semitones below and
    // above, and the pair beats slowly against itself.
    for (size_t k = 1; k < chord.size(); ++k)
        for (float det : {-0.12f, 0.12f}) {
            Buf t = Tone(dur, Midi(float(chord[k]) + det), Midi(float(chord[k]) + det), Wave::Tri, dur * 0.3f,
                         30.0f);
            for (size_t i = 0; i < t.size(); ++i) {
                float u = float(i) / float(t.size());
                // Full level until three quarters through, then a straight fade to zero, so each
                // chord makes way for the next.
                t[i] *= std::min(1.0f, (1.0f - u) * 4.0f);
            }
            Add(b, t, 0, 0.06f);
        }
    return b;
}

Buf RenderSong(const Song& s) {
    float beat = 60.0f / s.bpm, eighth = beat / 2, bar = beat * 4;
    // The length is fixed before anything is placed, and each event is added with wrapping. At 118
    // bpm a bar lasts about 2.03 s and 8 bars about 16.3 s.
    Buf b(N(bar * float(s.bars)), 0.0f);
    Rng r(s.seed);
    for (int i = 0; i < s.bars; ++i) {
        const auto& ch = s.chords[size_t(i) % s.chords.size()];
        float t0 = bar * float(i);
        Buf pad = Pad(ch, bar);
        Filter(pad, Biquad::LP, 1800, 1800, 0.7f);
        Add(b, pad, t0, 1.0f, true);
        // Bass on the root, bouncing to the octave.
        const float bassPattern[] = {0, 1.5f, 2, 3.5f};
        for (int k = 0; k < 4; ++k) {
            // Odd steps sit an octave above even ones: a root of 48 plays 36, 48, 36, 48 at beats
            // 0, 1.5, 2 and 3.5.
            float m = float(ch[0] - 12) + ((k % 2) ? 12.0f : 0.0f);
            Buf bass = Tone(0.5f, Midi(m), Midi(m), Wave::Tri, 0.005f, 0.18f);
            Add(b, bass, t0 + bassPattern[k] * beat, 0.32f, true);
        }
        // Arpeggio of chord tones an octave up.
        for (int e = 0; e < 8; ++e) {
            // Walks the notes above the root and lifts every second group of three by an octave.
            // The chord 48, 60, 64, 67 gives 60, 64, 67, 72, 76, 79, 60, 64.
            int note = ch[1 + size_t(e) % (ch.size() - 1)] + ((e / 3) % 2 ? 12 : 0);
            Add(b, Marimba(Midi(float(note)), 0.18f), t0 + eighth * float(e), e % 2 ? 0.1f : 0.14f, true);
        }
        // Drums.
        Add(b, Kick(), t0, 0.55f, true);
        Add(b, Kick(), t0 + 2 * beat, 0.5f, true);
        // An extra kick in every second bar leads into the next one.
        if (i % 2 == 1) Add(b, Kick(), t0 + 3.5f * beat, 0.3f, true);
        Add(b, Clap(s.seed + uint32_t(i)), t0 + beat, 0.22f, true);
        Add(b, Clap(s.seed + 50 + uint32_t(i)), t0 + 3 * beat, 0.22f, true);
        // Hats between the beats are louder than those on them, 1.0 against 0.55, and each takes
        // its own seed so repeats do not sound stamped.
        for (int e = 0; e < 8; ++e)
            Add(b, Hat(s.seed + uint32_t(i * 8 + e)), t0 + eighth * float(e) + eighth * 0.0f,
                s.hatGain * (e % 2 ? 1.0f : 0.55f), true);
    }
    for (size_t e = 0; e < s.melody.size(); ++e)
        if (s.melody[e] > 0) {
            Buf lead = Tone(0.6f, Midi(float(s.melody[e])), Midi(float(s.melody[e])), Wave::Square, 0.01f,
                            0.22f, 0.004f);
            // Filtered before the bell is added, so the square wave is softened and the bell keeps
            // its brightness.
            Filter(lead, Biquad::LP, 3500, 1800, 0.7f);
            Add(lead, Bell(Midi(float(s.melody[e]) + 12), 0.5f, 0.12f, 0.3f), 0, 0.25f);
            Add(b, lead, eighth * float(e), s.leadGain, true);
        }
    // Runs on the full mix in loop mode, after the last event is placed, so all parts share one
    // room and their tails cross the seam.
    Reverb(b, 0.5f, 1.0f, true);
    SoftClip(b, 1.5f);
    return b;
}

Buf GameMusic() {
    // C  G  Am  F, twice; melody in the second half.
    Song s{118,   8, {{48, 60, 64, 67}, {43, 59, 62, 67}, {45, 60, 64, 69}, {41, 60, 65, 69}}, {}, 0.05f,
           0.13f, 11};
    std::vector<int> hook = {76, 0, 74, 72, 74, 0, 67, 0, 74, 0,  72, 71, 72, 0, 67, 0,
                             72, 0, 74, 76, 79, 0, 76, 0, 77, 76, 74, 72, 74, 0, 0,  0};
    // 32 rests fill the first four bars. With the 32 hook entries the melody has 64 eighths,
    // exactly 8 bars of 8.
    s.melody.assign(32, 0);
    s.melody.insert(s.melody.end(), hook.begin(), hook.end());
    return RenderSong(s);
}

Buf BonusMusic() {
    Song s{148,   8, {{45, 60, 64, 69}, {41, 60, 65, 69}, {48, 60, 64, 67}, {43, 59, 62, 67}}, {}, 0.08f,
           0.14f, 23};
    std::vector<int> hook = {81, 0, 79, 76, 79, 81, 0,  76, 77, 0, 76, 72, 74, 0, 72, 0,
                             76, 0, 79, 81, 84, 0,  81, 79, 79, 0, 76, 74, 76, 0, 0,  0};
    s.melody.insert(s.melody.end(), hook.begin(), hook.end());
    // The hook covers four bars, so it is laid down twice to fill the 8.
    s.melody.insert(s.melody.end(), hook.begin(), hook.end());
    return RenderSong(s);
}

// ---- Ambiences (loops) --------------------------------------------------------------------

Buf LoopNoise(float dur, uint32_t seed) {
    Buf b(N(dur));
    Rng r(seed);
    for (float& s : b) s = r();
    return b;
}

Buf SeaAmbience() {
    const float L = 10.0f;
    Buf waves = LoopNoise(L, 5);
    Filter(waves, Biquad::LP, 700, 700, 0.6f, true);
    Buf foam = LoopNoise(L, 6);
    Filter(foam, Biquad::BP, 2500, 2500, 0.5f, true);
    Buf b(waves.size());
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / SR;
        // Swell periods divide the loop length, so the sea breathes the same way across the seam.
        float swell = 0.55f + 0.45f * std::sin(TAU * t / 5.0f);
        float swell2 = 0.6f + 0.4f * std::sin(TAU * t / 2.5f + 1.0f);
        // Cubing the product keeps the foam almost silent except when both swells crest: a product
        // of 1 gives 0.35, but 0.5 gives only about 0.04.
        b[i] = waves[i] * swell * 1.6f + foam[i] * std::pow(swell * swell2, 3.0f) * 0.35f;
    }
    Rng r(8);
    for (int k = 0; k < 5; ++k) {
        float at = r.Range(0, L);
        float f = r.Range(2200, 3400);
        // The bound is drawn again at each test. c of 0 and 1 always pass, 2 passes on half of the
        // draws and 3 cannot, so each call has two or three chirps.
        for (int c = 0; c < 2 + int(r.Uni() * 2); ++c) {
            Buf chirp = Tone(0.12f, f, f * 1.35f, Wave::Sine, 0.01f, 0.05f, 0.02f);
            Add(b, chirp, at + 0.14f * float(c), 0.08f, true);
        }
    }
    return b;
}

Buf PaintHum() {
    // Tied to the tones below: over 4 s, 110, 220.25 and 330 Hz make 440, 881 and 1320 cycles. At
    // 3 s the middle one would end on three quarters of a cycle and click.
    const float L = 4.0f;
    Buf b(N(L), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / SR;
        // Frequencies are whole cycles per loop so the hum has no seam.
        b[i] = 0.35f * std::sin(TAU * 110.0f * t) +
               0.15f * std::sin(TAU * 220.25f * t) * (0.7f + 0.3f * std::sin(TAU * t / 2.0f)) +
               0.06f * std::sin(TAU * 330.0f * t);
    }
    Buf air = LoopNoise(L, 31);
    Filter(air, Biquad::LP, 500, 500, 0.7f, true);
    Add(b, air, 0, 0.5f, true);
    Rng r(32);
    // Ten short rising blips at random times sound like bubbles; they wrap, so one may straddle
    // the seam.
    for (int k = 0; k < 10; ++k) {
        float f = r.Range(300, 700);
        Add(b, Tone(0.08f, f, f * 1.8f, Wave::Sine, 0.004f, 0.025f), r.Range(0, L), 0.25f, true);
    }
    // Applied to the whole mix, blips included, and again in loop mode because the mix is already
    // periodic.
    Filter(b, Biquad::LP, 2500, 2500, 0.7f, true);
    return b;
}

Buf PrintLoop() {
    const float L = 2.0f;
    Buf b(N(L), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / SR;
        // In 2 s the 75 Hz saw makes 150 cycles and its 4 Hz tremolo 8, so both close at the seam.
        b[i] = 0.18f * Osc(Wave::Saw, 75.0 * t) * (0.8f + 0.2f * std::sin(TAU * t * 4.0f));
    }
    Filter(b, Biquad::LP, 600, 600, 0.7f, true);
    // Four thuds half a second apart fill the 2 s loop evenly, with a click midway between them.
    // They are added after the low-pass, which would otherwise dull their attack.
    for (int k = 0; k < 4; ++k) {
        Add(b, Thud(90, 40 + uint32_t(k), 0.05f), 0.5f * float(k), 0.5f, true);
        Add(b, Click(2500, 50 + uint32_t(k), 0.006f), 0.5f * float(k) + 0.25f, 0.35f, true);
    }
    Buf shh = LoopNoise(L, 41);
    Filter(shh, Biquad::BP, 4000, 4000, 0.8f, true);
    Add(b, shh, 0, 0.05f, true);
    return b;
}

// ---- One-shots ----------------------------------------------------------------------------

Buf CutHit() {
    Buf b = Thud(70, 1, 0.15f);
    Buf n = Noise(0.25f, 2, 0.001f, 0.05f);
    Filter(n, Biquad::BP, 4000, 1500, 0.8f);
    Add(b, n, 0, 0.7f);
    Add(b, Bell(520, 0.5f, 0.08f, 0.4f), 0, 0.2f);
    return b;
}

// The second, lower click 60 ms later suggests the blades closing. pitch scales the noise band and
// both clicks together, so variants keep their character.
Buf Snip(uint32_t seed, float pitch) {
    Buf n = Noise(0.18f, seed, 0.002f, 0.035f);
    Filter(n, Biquad::BP, 5000 * pitch, 2500 * pitch, 1.0f);
    Add(n, Click(3000 * pitch, seed + 1, 0.005f), 0, 0.6f);
    Add(n, Click(2200 * pitch, seed + 2, 0.006f), 0.06f, 0.4f);
    return n;
}

Buf CutSlide(uint32_t seed, float rate) {
    Buf b = Paper(1.0f, seed, rate, 2.0f);
    Buf motor = Tone(1.0f, 95, 105, Wave::Saw, 0.05f, 3.0f);
    Filter(motor, Biquad::LP, 500, 500, 0.7f);
    Add(b, motor, 0, 0.25f);
    return b;
}

// The thud near the end marks the landing. It outlasts the 0.7 s of paper, so Add lengthens the
// clip.
Buf Falling(uint32_t seed) {
    Buf b = Paper(0.7f, seed, 22.0f, 0.4f);
    Add(b, Thud(110, seed + 3, 0.06f), 0.55f, 0.25f);
    return b;
}

Buf PaintFinish() {
    return Arpeggio({72, 76, 79, 84}, 0.08f, 0.3f, 0.8f, true);
}

Buf Pour(float dur, uint32_t seed) {
    // With a tau of 100 s the stream holds a steady level. It has no release of its own and relies
    // on Render's closing fade.
    Buf b = Noise(dur, seed, 0.06f, 100.0f);
    Filter(b, Biquad::LP, 900, 1200, 0.8f);
    Rng r(seed + 7);
    // About 18 bubbles a second, 21 for a 1.2 s pour. Starts stop 0.1 s before the end and each
    // bubble lasts 0.06 s, so none extends the clip; dur must exceed 0.15 s.
    for (int k = 0; k < int(dur * 18); ++k) {
        float f = r.Range(350, 900);
        Add(b, Tone(0.06f, f, f * 2.0f, Wave::Sine, 0.003f, 0.02f), r.Range(0.05f, dur - 0.1f), 0.22f);
    }
    return b;
}

Buf PaintStart() {
    Buf b = Tone(0.35f, 180, 520, Wave::Sine, 0.005f, 0.12f);
    Add(b, Pop(700, 3), 0.05f, 0.5f);
    Add(b, Pour(0.3f, 4), 0.05f, 0.35f);
    return b;
}

Buf TruePoint() {
    Buf b = Bell(Midi(88), 1.0f, 0.35f, 0.5f);
    Add(b, Bell(Midi(95), 1.0f, 0.3f, 0.4f), 0.05f, 0.5f);
    return b;
}

// A thud and click together, paper 40 ms later and a lighter click at 120 ms. Four consecutive
// seeds are used, so callers should space theirs wider than that.
Buf PrintStamp(uint32_t seed, float pitch) {
    Buf b = Thud(80 * pitch, seed, 0.08f);
    Add(b, Click(1800 * pitch, seed + 1, 0.008f), 0, 0.7f);
    Add(b, Paper(0.25f, seed + 2, 40.0f, 0.08f), 0.04f, 0.5f);
    Add(b, Click(2600 * pitch, seed + 3, 0.005f), 0.12f, 0.4f);
    return b;
}

Buf Approved() {
    Buf b = Tone(0.25f, Midi(79), Midi(79), Wave::Square, 0.004f, 0.08f);
    Add(b, Tone(0.45f, Midi(84), Midi(84), Wave::Square, 0.004f, 0.14f), 0.09f);
    // Comes before the bell is added, so only the two rising square notes lose their harsh top.
    Filter(b, Biquad::LP, 4000, 4000, 0.7f);
    Add(b, Bell(Midi(96), 0.5f, 0.15f, 0.4f), 0.09f, 0.3f);
    return b;
}

// Two buzzes, the second lower and longer, with a 20 ms gap between them. Falling pitch sets it
// apart from the rising Approved.
Buf Detected() {
    Buf b = Tone(0.16f, 220, 200, Wave::Square, 0.004f, 0.2f);
    Add(b, Tone(0.26f, 180, 160, Wave::Square, 0.004f, 0.2f), 0.18f);
    Filter(b, Biquad::LP, 2200, 1500, 0.7f);
    return b;
}

Buf Counting(float dur, uint32_t seed) {
    Buf b(N(dur), 0.0f);
    // 22 flicks a second: 1.4 s gives 30 and 0.6 s gives 13. Each has its own seed, so the run
    // does not turn into a steady buzz.
    for (int k = 0; k < int(dur * 22); ++k) {
        Buf flick = Noise(0.02f, seed + uint32_t(k), 0.0005f, 0.004f);
        Filter(flick, Biquad::BP, 3500, 3000, 1.0f);
        Add(b, flick, float(k) / 22.0f, 0.9f);
    }
    Buf motor = Tone(dur, 120, 120, Wave::Saw, 0.05f, 20.0f);
    Filter(motor, Biquad::LP, 700, 700, 0.7f);
    Add(b, motor, 0, 0.2f);
    return b;
}

Buf CountingFinish() {
    Buf b = Bell(Midi(84), 1.0f, 0.3f, 0.6f);
    Add(b, Bell(Midi(91), 1.2f, 0.4f, 0.6f), 0.14f);
    return b;
}

Buf Success100() {
    Buf b = Arpeggio({72, 76, 79, 84, 88}, 0.07f, 0.35f, 0.7f, true);
    Add(b, Sparkle(1.2f, 12, 61), 0.3f, 0.7f);
    Add(b, Tone(1.2f, Midi(96), Midi(96), Wave::Sine, 0.01f, 0.4f, 0.01f), 0.35f, 0.15f);
    return b;
}

Buf SuccessProgress() {
    Buf b = Tone(0.3f, 900, 1600, Wave::Sine, 0.004f, 0.08f);
    Add(b, Bell(Midi(93), 0.3f, 0.06f, 0.4f), 0.04f, 0.4f);
    return b;
}

Buf Confetti(uint32_t seed) {
    Buf b = Pop(420, seed);
    Buf n = Noise(0.4f, seed + 1, 0.001f, 0.06f);
    Filter(n, Biquad::HP, 2000, 2000, 0.7f);
    Add(b, n, 0, 0.5f);
    // Thirty tiny clicks scattered over 0.7 s follow the pop, like pieces pattering down.
    Rng r(seed + 2);
    for (int k = 0; k < 30; ++k)
        Add(b, Click(r.Range(4000, 9000), seed + 10 + uint32_t(k), 0.002f), r.Range(0.03f, 0.7f),
            r.Range(0.05f, 0.2f));
    return b;
}

Buf Fanfare() {
    Buf b;
    const std::vector<std::pair<float, float>> notes = {
        {0.0f, 67}, {0.12f, 72}, {0.24f, 76}, {0.36f, 79}, {0.6f, 84}};
    for (auto [t, m] : notes) {
        Buf n = Tone(0.8f, Midi(m), Midi(m), Wave::Saw, 0.01f, 0.3f, 0.004f);
        Filter(n, Biquad::LP, 3000, 1500, 0.7f);
        Add(b, n, t, 0.5f);
        Add(b, Bell(Midi(m + 12), 0.6f, 0.15f, 0.4f), t, 0.2f);
    }
    // The low note and the confetti start with the last and highest note at 0.6 s, so the phrase
    // lands on one accent.
    Add(b, Tone(1.0f, Midi(60), Midi(60), Wave::Tri, 0.01f, 0.5f), 0.6f, 0.4f);
    Add(b, Confetti(71), 0.6f, 0.5f);
    // Last, so that all layers share the same room; it also lengthens the clip by 1.2 s.
    Reverb(b, 0.35f);
    return b;
}

Buf CoinCascade(float dur, int count, uint32_t seed) {
    Buf b(N(dur), 0.0f);
    Rng r(seed);
    for (int k = 0; k < count; ++k) {
        // The power above 1 crowds coins at the start and spreads them later. With 8 coins over
        // 0.8 s the first gap is about 0.04 s and the last about 0.10 s.
        float t = dur * 0.8f * std::pow(float(k) / float(count), 1.3f);
        Add(b, Clink(r.Range(2400, 4200), seed + uint32_t(k)), t, r.Range(0.25f, 0.5f));
    }
    Add(b, Coin(Midi(88), seed + 500), 0, 0.6f);
    return b;
}

Buf PuzzleSlide() {
    Buf b = Whoosh(0.18f, 1200, 3500, 81, 1.5f);
    Add(b, Click(1600, 82, 0.006f), 0.15f, 0.6f);
    return b;
}

Buf FligranConfirm() {
    Buf b = Arpeggio({79, 83, 86, 91}, 0.06f, 0.4f, 0.6f, true);
    Buf shimmer = Tone(1.4f, Midi(91), Midi(91), Wave::Sine, 0.2f, 0.5f, 0.02f);
    Add(b, shimmer, 0.2f, 0.25f);
    Add(b, Sparkle(1.2f, 10, 91, 88, 103), 0.1f, 0.6f);
    Reverb(b, 0.4f);
    return b;
}

Buf HoldBale() {
    Buf b = Thud(120, 101, 0.06f);
    Add(b, Paper(0.25f, 102, 35, 0.1f), 0.01f, 0.6f);
    Add(b, Tone(0.15f, 400, 700, Wave::Sine, 0.005f, 0.04f), 0, 0.2f);
    return b;
}

Buf SortBaleDrop() {
    Buf b = Thud(85, 111, 0.1f);
    Add(b, Paper(0.3f, 112, 30, 0.1f), 0.0f, 0.5f);
    Add(b, Marimba(Midi(76), 0.15f), 0.02f, 0.3f);
    return b;
}

Buf CardSwipe() {
    Buf b = Whoosh(0.35f, 2500, 5000, 121, 0.9f);
    // Both beeps wait until the 0.35 s swipe has ended, the second a little higher.
    Add(b, Tone(0.25f, Midi(88), Midi(88), Wave::Square, 0.003f, 0.07f), 0.36f, 0.25f);
    Add(b, Tone(0.3f, Midi(93), Midi(93), Wave::Square, 0.003f, 0.09f), 0.46f, 0.25f);
    return b;
}

// Staged in time: two key clicks, the drawer's noise at 0.1 s, a pair of bells at 0.14 s, then
// coins from 0.3 s under their ring.
Buf CashRegister(uint32_t seed) {
    Buf b = Click(1500, seed, 0.01f);
    Add(b, Click(1100, seed + 1, 0.01f), 0.06f, 0.8f);
    Buf drawer = Noise(0.3f, seed + 2, 0.01f, 0.08f);
    Filter(drawer, Biquad::BP, 800, 400, 1.0f);
    Add(b, drawer, 0.1f, 0.5f);
    Add(b, Bell(Midi(93), 1.2f, 0.45f, 0.8f), 0.14f, 0.9f);
    Add(b, Bell(Midi(100), 1.2f, 0.4f, 0.6f), 0.14f, 0.5f);
    Add(b, CoinCascade(0.8f, 8, seed + 3), 0.3f, 0.4f);
    return b;
}

Buf UiButton() {
    Buf b = Tone(0.12f, Midi(84), Midi(86), Wave::Sine, 0.002f, 0.035f);
    Add(b, Click(2500, 131, 0.003f), 0, 0.4f);
    return b;
}

Buf BuyItem() {
    Buf b = CashRegister(141);
    Add(b, Sparkle(1.2f, 10, 142), 0.2f, 0.6f);
    return b;
}

Buf MapOpen() {
    Buf b = Whoosh(0.7f, 400, 2500, 151, 0.9f);
    Add(b, Paper(0.5f, 152, 18, 0.3f), 0.15f, 0.4f);
    Add(b, Arpeggio({67, 72, 76}, 0.08f, 0.3f, 0.35f, true), 0.35f);
    return b;
}

Buf GiftOpen() {
    Buf b = Confetti(161);
    Add(b, Arpeggio({72, 76, 79, 84, 88, 91}, 0.05f, 0.3f, 0.5f, true), 0.08f);
    Reverb(b, 0.3f);
    return b;
}

Buf GiftScreenOpen() {
    Buf b = Whoosh(0.8f, 300, 3000, 171, 0.8f);
    Add(b, Sparkle(1.3f, 14, 172, 86, 100), 0.2f, 0.7f);
    Add(b, Tone(1.2f, Midi(72), Midi(84), Wave::Sine, 0.3f, 0.6f, 0.01f), 0.0f, 0.2f);
    Reverb(b, 0.35f);
    return b;
}

Buf BonusCount() {
    Buf b = Clink(3400, 181);
    Add(b, Tone(0.12f, Midi(91), Midi(91), Wave::Square, 0.002f, 0.04f), 0, 0.15f);
    return b;
}

Buf BundleLand(uint32_t seed, float pitch) {
    Buf b = Thud(95 * pitch, seed, 0.08f);
    Add(b, Paper(0.3f, seed + 1, 32, 0.09f), 0.0f, 0.6f);
    Add(b, Clink(3000 * pitch, seed + 2), 0.02f, 0.2f);
    return b;
}

Buf BonusScreenOpen() {
    Buf b = Whoosh(0.6f, 300, 4000, 191, 0.8f);
    Buf roll;
    // Fourteen snares 35 ms apart grow from gain 0.15 to 0.67. The last starts at about 0.5 s,
    // just ahead of the kick, bell and confetti at 0.55 s.
    for (int k = 0; k < 14; ++k)
        Add(roll, Snare(192 + uint32_t(k), 0.05f), 0.035f * float(k), 0.15f + 0.04f * float(k));
    Add(b, roll, 0.05f, 0.6f);
    Add(b, Kick(), 0.55f, 0.7f);
    Add(b, Bell(Midi(84), 1.0f, 0.35f, 0.5f), 0.55f, 0.5f);
    Add(b, Confetti(193), 0.55f, 0.4f);
    return b;
}

Buf AtmDispense() {
    Buf b = Counting(0.6f, 201);
    Add(b, Whoosh(0.4f, 1500, 3000, 202, 0.9f), 0.2f, 0.5f);
    return b;
}

Buf AtmBeep() {
    Buf b = Tone(0.12f, Midi(86), Midi(86), Wave::Square, 0.002f, 0.05f);
    Filter(b, Biquad::LP, 4000, 4000, 0.7f);
    return b;
}

Buf AtmInsert() {
    Buf b = Whoosh(0.35f, 4000, 1200, 211, 1.0f);
    Add(b, Click(1200, 212, 0.008f), 0.3f, 0.6f);
    Add(b, Thud(140, 213, 0.04f), 0.3f, 0.3f);
    return b;
}

}  // namespace

// The table is built on the first call and the same one is returned afterwards. It holds functions
// only, so no audio is made until Render calls make. Small lambdas bind seed, pitch or rate, which
// lets one instrument serve several clips. The loop flag has to match how the generator was
// written.
const std::vector<SoundClip>& SoundClips() {
    static const std::vector<SoundClip> clips = {
        {"GameMusic", 0, true, GameMusic},
        {"CutMoney_TekParca", 2, false, [] { return Snip(1001, 1.0f); }},
        {"CutMoney_Hit", 3, false, CutHit},
        {"CutMoney_Loop_1", 4, false, [] { return CutSlide(1011, 28.0f); }},
        {"CutMoney_Loop_2", 5, false, [] { return CutSlide(1021, 18.0f); }},
        {"CutMoney_Pitch", 6, false,
         [] {
             Buf b = Whoosh(0.45f, 800, 4000, 1031, 2.0f);
             Add(b, Tone(0.45f, 300, 900, Wave::Sine, 0.05f, 0.3f), 0, 0.3f);
             return b;
         }},
        {"CuttingLine", 7, false, [] { return Whoosh(0.4f, 1500, 6000, 1041, 2.5f); }},
        {"MoneyFalling_1", 8, false, [] { return Falling(1051); }},
        {"MoneyFalling_2", 9, false, [] { return Falling(1061); }},
        {"PaintAmbience", 10, true, PaintHum},
        {"PaintFinish", 11, false, PaintFinish},
        {"PaintProgress", 12, false, [] { return Pour(1.2f, 1121); }},
        {"PaintStart", 13, false, PaintStart},
        {"PaintTruePoint", 14, false, TruePoint},
        {"PrintAmbience", 20, true, PrintLoop},
        {"PrintMoney", 21, false, [] { return PrintStamp(2101, 1.0f); }},
        {"PrintMoney2", 22, false, [] { return PrintStamp(2201, 1.12f); }},
        {"PrintMoney3", 23, false, [] { return PrintStamp(2301, 0.9f); }},
        {"Approved", 30, false, Approved},
        {"Detected", 31, false, Detected},
        {"MoneyControl_MoneySound", 32, false,
         [] {
             Buf b = Whoosh(0.3f, 2000, 4500, 3201, 0.8f);
             Add(b, Paper(0.25f, 3202, 40, 0.1f), 0.02f, 0.6f);
             return b;
         }},
        {"MoneyCountingFinish", 40, false, CountingFinish},
        {"MoneyCountingMachine", 41, false, [] { return Counting(1.4f, 4101); }},
        {"Success_100percent", 50, false, Success100},
        {"Success_Progress", 51, false, SuccessProgress},
        {"Success", 52, false, Fanfare},
        {"MoneyAnimation", 53, false, [] { return CoinCascade(1.2f, 16, 5301); }},
        {"PuzzleSlide", 60, false, PuzzleSlide},
        {"FligranConfirm", 61, false, FligranConfirm},
        {"HoldBale", 70, false, HoldBale},
        {"SortBale", 71, false, SortBaleDrop},
        {"Card", 80, false, CardSwipe},
        {"SuccessMoneyAnimation", 81, false, [] { return CashRegister(8101); }},
        {"MoneyButton", 82, false, UiButton},
        {"AtmosferKiyi", 100, true, SeaAmbience},
        {"BuyItem", 101, false, BuyItem},
        {"MapOpenning", 102, false, MapOpen},
        {"MoneyThrow", 103, false,
         [] {
             Buf b = Whoosh(0.4f, 600, 2500, 10301, 1.0f);
             Add(b, Paper(0.3f, 10302, 26, 0.15f), 0.1f, 0.4f);
             return b;
         }},
        {"GiftOpen", 110, false, GiftOpen},
        {"GiftScreenOpen", 111, false, GiftScreenOpen},
        {"BonusBackground", 120, true, BonusMusic},
        {"BonusCount", 121, false, BonusCount},
        {"BonusMoneyFall_1", 122, false, [] { return BundleLand(12201, 1.0f); }},
        {"BonusMoneyFall_2", 123, false, [] { return BundleLand(12301, 1.1f); }},
        {"BonusMoneyFall_3", 124, false, [] { return BundleLand(12401, 0.9f); }},
        {"BonusScreenOpenning", 125, false, BonusScreenOpen},
        {"ATM2Money", 130, false, AtmDispense},
        {"ATM2MoneyCount", 131, false, AtmBeep},
        {"ATM2MoneyInsert", 132, false, AtmInsert},
        {"CutMoneyRandom_1", 300, false, [] { return Snip(30001, 1.0f); }},
        {"CutMoneyRandom_2", 301, false, [] { return Snip(30101, 0.85f); }},
        {"CutMoneyRandom_3", 302, false, [] { return Snip(30201, 1.15f); }},
    };
    return clips;
}

std::vector<int16_t> Render(const SoundClip& clip) {
    Buf b = clip.make();
    // An empty result becomes 50 ms of silence, which keeps the mean below from dividing by zero.
    if (b.empty()) b.assign(N(0.05f), 0.0f);
    if (!clip.loop) {
        // Trim the inaudible tail, then fade both edges so playback never starts or stops on a step.
        float peak = 0;
        for (float s : b) peak = std::max(peak, std::abs(s));
        // The cut-off is relative to the clip's own peak, about -66 dB, so quiet clips are not
        // over-trimmed. At least 50 ms survive, and up to 10 ms of tail is put back after the last
        // audible sample.
        size_t end = b.size();
        while (end > N(0.05f) && std::abs(b[end - 1]) < peak * 0.0005f) --end;
        b.resize(std::min(b.size(), end + N(0.01f)));
        // The offset is removed before fading. In the other order, subtracting it would lift the
        // faded ends away from zero.
        double mean = 0;
        for (float s : b) mean += s;
        mean /= double(b.size());
        for (float& s : b) s -= float(mean);
        // Each fade is capped at a quarter of the clip, so on very short sounds the two cannot
        // overlap.
        size_t in = std::min(b.size() / 4, N(0.003f)), out = std::min(b.size() / 4, N(0.02f));
        for (size_t i = 0; i < in; ++i) b[i] *= 0.5f - 0.5f * std::cos(float(M_PI) * float(i) / float(in));
        for (size_t i = 0; i < out; ++i)
            b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(float(M_PI) * float(i) / float(out));
    } else {
        // Loops get only the offset removed. Trimming or fading would break the join, while
        // subtracting a constant shifts both ends alike.
        double mean = 0;
        for (float s : b) mean += s;
        mean /= double(b.size());
        for (float& s : b) s -= float(mean);
    }
    // Measured again because the offset and fades have changed the levels. The tiny starting value
    // keeps silence from dividing by zero.
    float peak = 1e-9f;
    for (float s : b) peak = std::max(peak, std::abs(s));
    // Every clip with any signal ends up with the same peak, about 16384 in magnitude, so gains in
    // the generators only set the balance between a clip's own layers.
    const float target = 0.5f;  // -6 dBFS
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(b[i] / peak * target, -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

// Returns false when the stream has failed, after reporting the path.
bool WriteWav(const std::vector<int16_t>& samples, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // Bytes go out one at a time, lowest first, so the file is little-endian as the format
    // requires whatever the host's byte order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 255));
    };
    auto u16 = [&](uint16_t v) {
        out.put(char(v & 255));
        out.put(char(v >> 8));
    };
    uint32_t bytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 4 for the WAVE tag, 24 for the format chunk, 8 for the data
    // header, plus the samples. 1000 samples are 2000 bytes, so 2036 is written.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    // Bytes per second: one channel of 2-byte samples. The next two values are bytes per frame and
    // bits per sample, so all three must change together with the sample format.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (int16_t s : samples) u16(uint16_t(s));
    // Stream failures are sticky, so a file that could not be opened is still noticed here after
    // all the writes have done nothing.
    if (!out) std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return bool(out);
}

}  // namespace art
