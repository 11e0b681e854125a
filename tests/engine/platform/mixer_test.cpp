// The mixer every audio output plays from: effects over the music at the output's own rate, bounded,
// a few of the same effect at most, and muting heard at once without losing the music's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/mixer.h"
#include "engine/platform/synth.h"

namespace {

std::vector<float> mixed(engine::Mixer& m, size_t n) {
    std::vector<float> out(n, 1.0f);
    m.mix(out.data(), out.size());
    return out;
}
float peakOf(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
}

TEST(MixerTest, EffectsPlayForTheirLengthAtTheOutputsRateAndStayBounded) {
    for (int rate : {engine::kSynthRate, 48000}) {
        SCOPED_TRACE(rate);
        engine::Mixer m(rate);
        EXPECT_EQ(peakOf(mixed(m, 512)), 0.0f) << "silence until something plays";
        // A pickup lasts its synthesised length at this rate, then the voice is gone.
        const size_t length = engine::synthesize(engine::SoundEffect::Pickup, rate).size();
        m.play(engine::SoundEffect::Pickup);
        EXPECT_GT(peakOf(mixed(m, length - 1)), 0.05f);
        EXPECT_EQ(m.voices(), 1u);
        mixed(m, 1);
        EXPECT_EQ(m.voices(), 0u);
        EXPECT_EQ(peakOf(mixed(m, 512)), 0.0f);
        // A column through mud is a few squelches; every effect at once stays within the voices and (-1, 1).
        for (int i = 0; i < 10; ++i) m.play(engine::SoundEffect::Mud);
        EXPECT_EQ(m.voices(), static_cast<size_t>(engine::Mixer::kMaxSameEffect));
        for (int round = 0; round < 5; ++round)
            for (int e = 0; e < engine::kSoundEffectCount; ++e) m.play(static_cast<engine::SoundEffect>(e));
        EXPECT_LE(m.voices(), engine::Mixer::kMaxVoices);
        const std::vector<float> loud = mixed(m, static_cast<size_t>(rate) / 4);
        EXPECT_TRUE(std::all_of(loud.begin(), loud.end(), [](float x) { return std::isfinite(x) && std::abs(x) < 1.0f; }));
        EXPECT_GT(peakOf(loud), 0.5f);
    }
}

TEST(MixerTest, MutingSilencesAtOnceDropsTheEffectsAndTheMusicGoesOnWhereItWas) {
    engine::Mixer m(engine::kSynthRate), reference(engine::kSynthRate);
    for (engine::Mixer* x : {&m, &reference}) {
        x->play(engine::SoundEffect::Music);
        mixed(*x, 3000);
    }
    m.play(engine::SoundEffect::Win);
    m.setMuted(true);
    EXPECT_EQ(m.voices(), 0u);
    m.play(engine::SoundEffect::Fail);
    m.play(engine::SoundEffect::Music);
    EXPECT_EQ(m.voices(), 0u) << "nothing waits to play when the sound comes back";
    EXPECT_EQ(peakOf(mixed(m, 4000)), 0.0f);
    m.setMuted(false);
    EXPECT_EQ(mixed(m, 2000), mixed(reference, 2000));
    EXPECT_GT(peakOf(mixed(m, 2000)), 0.01f);
}

}  // namespace
