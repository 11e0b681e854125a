#pragma once
// The game's sounds, made by the game: each effect (and the music loop) is synthesised at start-up
// from a few oscillators, noise and envelopes, so no recorded audio ships with it. Mono, float samples
// in [-1, 1]; the same effect and rate give the same samples.
#include <vector>

#include "engine/platform/sound.h"

namespace engine {

inline constexpr int kSynthRate = 44100;

std::vector<float> synthesize(SoundEffect effect, int sampleRate = kSynthRate);

}  // namespace engine
