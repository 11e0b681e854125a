#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/platform/audio_output.h"
#include "engine/platform/synth.h"

namespace engine {
// The browser build plays no sound yet: emscripten's SDL2 audio needs its own JS glue
// (the page's audio context resumed on a gesture), which the page does not carry.
#ifndef __EMSCRIPTEN__
namespace {

constexpr size_t kMaxVoices = 24;
constexpr int kMaxSameEffect = 3;  // a column of pants through mud is a few squelches, not forty
constexpr float kEffectsGain = 0.8f, kMusicGain = 0.5f;

class SdlAudio final : public AudioOutput {
public:
    SdlAudio() {
        for (int e = 0; e < kSoundEffectCount; ++e) samples_[static_cast<size_t>(e)] = synthesize(static_cast<SoundEffect>(e));
    }
    ~SdlAudio() override {
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = kSynthRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = [](void* self, Uint8* stream, int bytes) {
            static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
        };
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    void play(SoundEffect effect) override {
        SDL_LockAudioDevice(device_);
        if (effect == SoundEffect::Music) {
            music_ = true;
        } else {
            const int index = static_cast<int>(effect);
            // The oldest voice of the same effect gives way once there are enough of them.
            const auto same = std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.effect == index; });
            if (same >= kMaxSameEffect) {
                voices_.erase(std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.effect == index; }));
            }
            if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
            voices_.push_back({index, 0});
        }
        SDL_UnlockAudioDevice(device_);
    }
    void setMuted(bool muted) override {
        SDL_LockAudioDevice(device_);
        muted_ = muted;
        if (muted) voices_.clear();
        SDL_UnlockAudioDevice(device_);
    }

private:
    struct Voice {
        int effect;
        size_t position;
    };
    // On the audio thread, with the device locked by SDL.
    void mix(float* out, size_t n) {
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
            for (size_t i = 0; i < n && v.position < s.size(); ++i) out[i] += kEffectsGain * s[v.position++];
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [&](const Voice& v) { return v.position >= samples_[static_cast<size_t>(v.effect)].size(); }),
                      voices_.end());
        // Several loud effects at once bend instead of clipping.
        for (size_t i = 0; i < n; ++i) out[i] = std::tanh(out[i]);
    }

    SDL_AudioDeviceID device_ = 0;
    std::array<std::vector<float>, kSoundEffectCount> samples_;
    std::vector<Voice> voices_;
    bool music_ = false;
    bool muted_ = false;
    size_t musicPosition_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> openAudio(std::string& error) {
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->open(error)) return nullptr;
    return audio;
}
#else
std::unique_ptr<AudioOutput> openAudio(std::string& error) {
    error = "the browser build has no audio output";
    return nullptr;
}
#endif

}  // namespace engine
