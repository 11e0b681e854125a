// The browser's audio output: the same mixer as the desktop's, pulled by the page's Web Audio output
// (web/platform/web_audio.js: an AudioWorklet on the audio thread, fed from here whenever the page's
// one thread is free). The page starts it at the player's first touch or click and stops it while the
// page is hidden or paused.
#include <emscripten.h>

#include <vector>

#include "engine/platform/audio_output.h"
#include "engine/platform/mixer.h"

namespace {

// The output's sample rate (the device's own), or 0 when the page has no Web Audio output.
EM_JS(int, indigoAudioOpen, (), { return Module.indigoAudio ? Module.indigoAudio.open() : 0; });
EM_JS(int, indigoAudioRunning, (), { return Module.indigoAudio && Module.indigoAudio.running() ? 1 : 0; });
EM_JS(void, indigoAudioRestart, (), { if (Module.indigoAudio) Module.indigoAudio.restart(); });
EM_JS(void, indigoAudioClose, (), { if (Module.indigoAudio) Module.indigoAudio.close(); });

class WebAudio;
WebAudio* current = nullptr;

class WebAudio final : public engine::AudioOutput {
public:
    explicit WebAudio(int sampleRate) : mixer_(sampleRate) { current = this; }
    ~WebAudio() override {
        current = nullptr;
        indigoAudioClose();
    }
    void play(engine::SoundEffect effect) override {
        // Until the player's first gesture (and while the page is hidden) the output takes no samples:
        // an effect asked for then would sound late, in a burst with the others. The music waits.
        if (effect == engine::SoundEffect::Music || indigoAudioRunning()) mixer_.play(effect);
    }
    void setMuted(bool muted) override {
        mixer_.setMuted(muted);
        // What the output already holds was mixed before: drop it, so that the switch is heard at once.
        indigoAudioRestart();
    }
    float* mix(int n) {
        buffer_.resize(static_cast<size_t>(n));
        mixer_.mix(buffer_.data(), buffer_.size());
        return buffer_.data();
    }

private:
    engine::Mixer mixer_;
    std::vector<float> buffer_;
};

}  // namespace

// The page's output asks for the next `n` samples; nullptr once the game has closed its sound.
extern "C" EMSCRIPTEN_KEEPALIVE float* indigo_audio_mix(int n) { return current && n > 0 ? current->mix(n) : nullptr; }

namespace engine {

std::unique_ptr<AudioOutput> openAudio(std::string& error) {
    const int rate = indigoAudioOpen();
    if (rate <= 0) {
        error = "this page has no Web Audio output";
        return nullptr;
    }
    return std::make_unique<WebAudio>(rate);
}

}  // namespace engine
