#pragma once
// What every audio output plays: the synthesised effects (several at once, the same effect at most a
// few times over) over the looping music, mixed into mono float samples. The output owns one and
// pulls samples from it on its own clock (SDL2's audio thread, a browser's audio worklet); it keeps
// calls to play() and mix() apart (SDL2's device lock; a page has one thread).
#include <array>
#include <cstddef>
#include <vector>

#include "engine/platform/sound.h"

namespace engine {

class Mixer {
public:
    // Synthesises every effect at `sampleRate`, the rate the output plays at.
    explicit Mixer(int sampleRate);
    int sampleRate() const { return sampleRate_; }
    // Starts an effect; the music starts its loop (once: asked again, it plays on).
    void play(SoundEffect effect);
    // Muted, the output is silence and the effects playing are dropped; the music keeps its place.
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // The next `n` samples, each in (-1, 1).
    void mix(float* out, size_t n);
    size_t voices() const { return voices_.size(); }

    static constexpr size_t kMaxVoices = 24;
    static constexpr int kMaxSameEffect = 3;  // a column of pants through mud is a few squelches, not forty

private:
    struct Voice {
        int effect;
        size_t position;
    };
    int sampleRate_;
    std::array<std::vector<float>, kSoundEffectCount> samples_;
    std::vector<Voice> voices_;
    bool music_ = false;
    bool muted_ = false;
    size_t musicPosition_ = 0;
};

}  // namespace engine
