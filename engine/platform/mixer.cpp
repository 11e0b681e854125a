/*
 * Renders the effects to samples once, in the constructor, so that mix() only has to add up
 * finished buffers. play() queues a voice or switches the music on, and mix() advances each voice
 * and drops it at its end. voices_ stays in starting order, which is how the oldest voice is
 * found.
 */
#include "engine/platform/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/synth.h"

namespace engine {
namespace {
constexpr float kEffectsGain = 0.8f, kMusicGain = 0.5f;
}

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {
    for (int e = 0; e < kSoundEffectCount; ++e) samples_[static_cast<size_t>(e)] = synthesize(static_cast<SoundEffect>(e), sampleRate);
    // play() makes room before it pushes, so the list stays within this capacity and does not
    // reallocate while sound is running.
    voices_.reserve(kMaxVoices + 1);
}

void Mixer::play(SoundEffect effect) {
    if (effect == SoundEffect::Music) {
        music_ = true;
        return;
    }
    // Checked after the music branch, so a loop requested while muted is still remembered.
    if (muted_) return;
    const int index = static_cast<int>(effect);
    // The oldest voice of the same effect gives way once there are enough of them.
    const auto same = std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.effect == index; });
    if (same >= kMaxSameEffect) voices_.erase(std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.effect == index; }));
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back({index, 0});
}

void Mixer::setMuted(bool muted) {
    muted_ = muted;
    if (muted) voices_.clear();
}

void Mixer::mix(float* out, size_t n) {
    std::fill(out, out + n, 0.0f);
    if (muted_) return;
    const std::vector<float>& loop = samples_[static_cast<size_t>(SoundEffect::Music)];
    if (music_ && !loop.empty())
        for (size_t i = 0; i < n; ++i) {
            out[i] += kMusicGain * loop[musicPosition_];
            musicPosition_ = (musicPosition_ + 1) % loop.size();
        }
    for (Voice& v : voices_) {
        const std::vector<float>& s = samples_[static_cast<size_t>(v.effect)];
        // A voice with 100 samples left in a 512-sample buffer adds 100, stops, and is removed
        // below.
        for (size_t i = 0; i < n && v.position < s.size(); ++i) out[i] += kEffectsGain * s[v.position++];
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.position >= samples_[static_cast<size_t>(v.effect)].size(); }),
                  voices_.end());
    // Several loud effects at once bend instead of clipping.
    for (size_t i = 0; i < n; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace engine
