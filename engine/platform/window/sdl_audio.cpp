// The desktop's audio output: the mixer on SDL2's audio device, pulled from SDL's audio thread.
// (The browser build has its own output, web/platform/web_audio.cpp.)
#include <SDL.h>

#include "engine/platform/audio_output.h"
#include "engine/platform/mixer.h"
#include "engine/platform/synth.h"

namespace engine {
namespace {

// Two threads share the mixer: SDL's callback draws samples from it, while play and setMuted
// change it under the device lock. SDL holds that same lock around the callback, so neither side
// meets the mixer half changed.
class SdlAudio final : public AudioOutput {
public:
    SdlAudio() : mixer_(kSynthRate) {}
    ~SdlAudio() override {
        // Closing stops the callback before mixer_ is destroyed, since members go only after this
        // body has run.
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
            // SDL counts bytes and the mixer counts floats: 1024 mono samples arrive as 4096
            // bytes, and 4096 / 4 is 1024 again.
            static_cast<SdlAudio*>(self)->mixer_.mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
        };
        want.userdata = this;
        // The final 0 allows no changes, so SDL converts for the hardware and the callback keeps
        // the wanted mono float format.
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
        mixer_.play(effect);
        SDL_UnlockAudioDevice(device_);
    }
    void setMuted(bool muted) override {
        SDL_LockAudioDevice(device_);
        mixer_.setMuted(muted);
        SDL_UnlockAudioDevice(device_);
    }

private:
    SDL_AudioDeviceID device_ = 0;
    Mixer mixer_;
};

}  // namespace

std::unique_ptr<AudioOutput> openAudio(std::string& error) {
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->open(error)) return nullptr;
    return audio;
}

}  // namespace engine
