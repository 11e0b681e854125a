/*
 * Renders each effect and the music loop by adding notes and filtered noise into a buffer of fixed
 * length. synthesize() picks the recipe and Writer::note() runs the sample loop, calling small
 * functions for pitch and loudness. Envelopes take u, the progress through the note from 0 to 1;
 * oscillators take a phase in cycles, also 0 to 1. Nothing limits the sum, so the gains in each
 * recipe decide the peak.
 */
#include "engine/platform/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr float kTau = 6.28318530718f;

struct Writer {
    int rate;
    std::vector<float> out;

    // The buffer gets its full length here, as silence; note() only adds to it and never makes it
    // longer.
    explicit Writer(int r, float seconds) : rate(r), out(static_cast<size_t>(seconds * static_cast<float>(r)), 0.0f) {}
    float seconds() const { return static_cast<float>(out.size()) / static_cast<float>(rate); }
    // Adds `voice(t, phase)` from `start` for `length` seconds; the phase follows a frequency that may
    // change over the note (a slide), so there are no clicks.
    template <class Freq, class Voice>
    void note(float start, float length, Freq freq, Voice voice) {
        const size_t a = static_cast<size_t>(start * static_cast<float>(rate));
        const size_t n = static_cast<size_t>(length * static_cast<float>(rate));
        float phase = 0;
        // The second test cuts off a note that would run past the end of the buffer, so a recipe's
        // length must cover its last note.
        for (size_t i = 0; i < n && a + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            // The phase counts cycles: 440 Hz at a rate of 44100 adds about 0.01 a sample, so a
            // cycle takes about 100 samples. Wrapping it below keeps it small and its float
            // precision even.
            phase += freq(t / length) / static_cast<float>(rate);
            phase -= std::floor(phase);
            out[a + i] += voice(t / length, phase);
        }
    }
};

// A short attack and an exponential fall: what a struck or plucked thing sounds like.
float pluck(float u, float decay) { return std::min(1.0f, u * 60) * std::exp(-decay * u); }
float sine(float phase) { return std::sin(kTau * phase); }
// Starts at its peak: phase 0 gives 1, 0.5 gives -1. An envelope that begins at 0, as pluck()
// does, hides that step.
float triangle(float phase) { return 4 * std::abs(phase - 0.5f) - 1; }
// tanh flattens the sine's peaks to about 0.995 without the hard edges of a true square wave.
float softSquare(float phase) { return std::tanh(3 * sine(phase)); }

// Deterministic white noise.
struct Noise {
    uint32_t state = 0x12345678u;
    float next() {
        // The unsigned overflow is intended: it is the generator's modulus of 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits are used, as the low bits of such a generator repeat quickly. They fit a
        // float exactly and map to [-1, 1).
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Note 69 is 440 Hz and twelve notes make an octave: 81 gives 880 Hz, 57 gives 220 Hz.
float midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12); }

// Noise through a one-pole low-pass whose cut-off follows `cutoff(u)` (Hz), shaped by `env(u)`.
template <class Cutoff, class Env>
void filteredNoise(Writer& w, float start, float length, Cutoff cutoff, Env env, float highPass = 0) {
    // A fresh generator for each call, so every burst starts with the same sequence and a recipe
    // renders the same each time.
    Noise noise;
    float low = 0, slow = 0;
    // The constant pitch is a dummy: note() serves only as the loop over samples, and the phase is
    // ignored.
    w.note(start, length, [](float) { return 1.0f; }, [&](float u, float) {
        // This form stays between 0 and 1 for any positive cut-off, which keeps the filter stable.
        // At a rate of 44100, 600 Hz gives about 0.08 and 9000 Hz about 0.72.
        const float k = 1 - std::exp(-kTau * cutoff(u) / static_cast<float>(w.rate));
        low += k * (noise.next() - low);
        // A second, much slower low-pass (about 140 Hz at 44100) follows the rumble. Subtracting
        // it in the share highPass thins the sound: 0 leaves it alone, 1 takes the rumble out.
        slow += 0.02f * (low - slow);
        return env(u) * (low - highPass * slow);
    });
}

std::vector<float> music(int rate) {
    // Four chords of two seconds (I, V, vi, IV), arpeggiated in eighths over a bass on the beat.
    constexpr float beat = 0.5f;
    // MIDI notes, the chord's root first: the bass plays the root two octaves down, the arpeggio
    // all three an octave up.
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    // Four chords of four half-second beats fill the 8 seconds exactly, so the loop comes round
    // without a gap.
    Writer w(rate, 8.0f);
    for (int c = 0; c < 4; ++c) {
        const float bar = static_cast<float>(c) * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            const float f = midi(static_cast<float>(chords[c][0] - 24));
            w.note(bar + static_cast<float>(b) * beat, beat, [f](float) { return f; },
                   [](float u, float p) { return 0.22f * pluck(u, 4) * triangle(p); });
        }
        for (int e = 0; e < 8; ++e) {
            // Indices into the chord, one for each eighth: the first chord plays 72, 76, 79, 76,
            // 72, 79, 76, 79.
            const int step[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            const float f = midi(static_cast<float>(chords[c][step[e]] + 12));
            w.note(bar + static_cast<float>(e) * beat / 2, beat / 2, [f](float) { return f; },
                   [](float u, float p) { return 0.1f * pluck(u, 6) * (sine(p) + 0.3f * sine(2 * p)); });
        }
    }
    return w.out;
}

}  // namespace

std::vector<float> synthesize(SoundEffect effect, int rate) {
    switch (effect) {
        case SoundEffect::Pickup: {  // two quick rising blips
            Writer w(rate, 0.16f);
            w.note(0, 0.07f, [](float u) { return 880 + 220 * u; }, [](float u, float p) { return 0.5f * pluck(u, 5) * sine(p); });
            // Starts 0.01 s before the first blip ends, so there is no hole between them.
            w.note(0.06f, 0.1f, [](float u) { return 1320 + 330 * u; }, [](float u, float p) { return 0.5f * pluck(u, 5) * sine(p); });
            return w.out;
        }
        case SoundEffect::Mud: {  // a dull squelch: dark noise and a sagging low tone
            Writer w(rate, 0.35f);
            filteredNoise(w, 0, 0.35f, [](float u) { return 600 - 450 * u; }, [](float u) { return 0.9f * pluck(u, 6); });
            w.note(0, 0.3f, [](float u) { return 140 - 70 * u; }, [](float u, float p) { return 0.35f * pluck(u, 5) * sine(p); });
            return w.out;
        }
        case SoundEffect::Wash: {  // a splash: bright noise that swells and fades
            Writer w(rate, 0.5f);
            // The square root brings the swell forward: the sine peaks at a quarter of the length,
            // not at half.
            filteredNoise(w, 0, 0.5f, [](float u) { return 5000 - 3000 * u; },
                          [](float u) { return 0.6f * std::sin(3.14159f * std::sqrt(u)) * (1 - u); }, 0.8f);
            return w.out;
        }
        case SoundEffect::Paint: {  // a spray can's hiss with a rattle
            Writer w(rate, 0.4f);
            // The last factor is the rattle: 18 swings of the loudness between half and full over
            // 0.4 s, or 45 a second.
            filteredNoise(w, 0, 0.4f, [](float) { return 9000.0f; },
                          [](float u) { return 0.35f * std::min(1.0f, u * 20) * (1 - u) * (0.75f + 0.25f * std::sin(kTau * 18 * u)); },
                          1.0f);
            return w.out;
        }
        case SoundEffect::ObstacleHit: {  // a thud with a knock on top
            Writer w(rate, 0.3f);
            w.note(0, 0.3f, [](float u) { return 110 * std::exp(-2 * u); }, [](float u, float p) { return 0.9f * pluck(u, 9) * sine(p); });
            filteredNoise(w, 0, 0.05f, [](float) { return 2500.0f; }, [](float u) { return 0.5f * (1 - u); });
            return w.out;
        }
        case SoundEffect::Fall: {  // a falling whistle
            Writer w(rate, 0.7f);
            // A fall by a constant ratio sounds even to the ear: 900 Hz to 225 Hz, two octaves.
            w.note(0, 0.7f, [](float u) { return 900 * std::pow(0.25f, u); },
                   [](float u, float p) { return 0.35f * std::min(1.0f, u * 30) * (1 - u) * sine(p); });
            return w.out;
        }
        case SoundEffect::MoneyLanding: {  // a coin's ring
            Writer w(rate, 0.18f);
            for (float f : {2093.0f, 2637.0f})
                w.note(0, 0.18f, [f](float) { return f; }, [](float u, float p) { return 0.22f * pluck(u, 9) * sine(p); });
            return w.out;
        }
        case SoundEffect::Win: {  // a rising major arpeggio
            Writer w(rate, 1.0f);
            const float notes[4] = {72, 76, 79, 84};
            for (int i = 0; i < 4; ++i) {
                const float f = midi(notes[i]);
                // The last note rings longer and still ends inside the buffer: 0.36 + 0.55 = 0.91
                // s of 1.0.
                const float len = i == 3 ? 0.55f : 0.3f;
                w.note(0.12f * static_cast<float>(i), len, [f](float) { return f; },
                       [](float u, float p) { return 0.3f * pluck(u, 3) * (sine(p) + 0.25f * sine(2 * p)); });
            }
            return w.out;
        }
        case SoundEffect::Fail: {  // a sinking minor line
            Writer w(rate, 1.0f);
            const float notes[3] = {67, 63, 60};
            for (int i = 0; i < 3; ++i) {
                const float f = midi(notes[i]);
                // Each note sags by 2 percent, about a third of a semitone.
                w.note(0.22f * static_cast<float>(i), i == 2 ? 0.55f : 0.25f, [f](float u) { return f * (1 - 0.02f * u); },
                       [](float u, float p) { return 0.22f * pluck(u, 3) * softSquare(p); });
            }
            return w.out;
        }
        case SoundEffect::FinishLine: {  // a bright two-note horn: the run is over, the finale begins
            Writer w(rate, 0.6f);
            const float notes[2] = {79, 84};
            for (int i = 0; i < 2; ++i) {
                const float f = midi(notes[i]);
                w.note(0.14f * static_cast<float>(i), i == 1 ? 0.45f : 0.16f, [f](float) { return f; },
                       [](float u, float p) { return 0.25f * pluck(u, 4) * (softSquare(p) * 0.6f + 0.4f * sine(2 * p)); });
            }
            return w.out;
        }
        case SoundEffect::NewBest: {  // a sparkle: a quick rising run of bells
            Writer w(rate, 0.8f);
            const float notes[5] = {84, 88, 91, 96, 100};
            for (int i = 0; i < 5; ++i) {
                const float f = midi(notes[i]);
                // The starts are 0.07 s apart, so the fifth bell enters at 0.28 s while the first
                // still sounds; the low gain leaves room for all five.
                w.note(0.07f * static_cast<float>(i), 0.4f, [f](float) { return f; },
                       [](float u, float p) { return 0.16f * pluck(u, 6) * (sine(p) + 0.3f * sine(3 * p)); });
            }
            return w.out;
        }
        case SoundEffect::Music: return music(rate);
    }
    // Reached only by a value outside the enum: no samples.
    return {};
}

}  // namespace engine
