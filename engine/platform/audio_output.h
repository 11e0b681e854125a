#pragma once
// The device that plays the game's sounds: the mixer (engine/platform/mixer.h) fed to SDL2's audio
// device on the desktop, to Web Audio in a browser. Opened by the window; a run without one has none.
#include <memory>
#include <string>

#include "engine/platform/sound.h"

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts an effect; the music starts its loop (once: asked again, it plays on).
    virtual void play(SoundEffect effect) = 0;
    virtual void setMuted(bool muted) = 0;
};

// nullptr (and the reason in `error`) when there is no audio device.
std::unique_ptr<AudioOutput> openAudio(std::string& error);

}  // namespace engine
