/*
 * Keeps the record of requested sounds apart from their playback: play() records first and then
 * forwards to the backend if there is one. The mute state lives here and is pushed to the backend,
 * which has its own copy.
 */
#include "engine/platform/sound.h"

#include "engine/runtime/application.h"

namespace engine {

std::string_view soundEffectName(SoundEffect e) {
    switch (e) {
        case SoundEffect::Pickup: return "pickup";
        case SoundEffect::Mud: return "mud";
        case SoundEffect::Wash: return "wash";
        case SoundEffect::Paint: return "paint";
        case SoundEffect::ObstacleHit: return "obstacle";
        case SoundEffect::Fall: return "fall";
        case SoundEffect::MoneyLanding: return "money";
        case SoundEffect::Win: return "win";
        case SoundEffect::Fail: return "fail";
        case SoundEffect::Music: return "music";
    }
    return "pickup";
}

void Sound::play(SoundEffect effect) {
    Application* app = Application::currentOrNull();
    started_.push_back({app ? app->frameIndex() : 0, effect});
    // Muting is tested after the recording above, so the record is the same with sound on or off.
    if (backend_.play && !muted_) backend_.play(effect);
}

void Sound::setMuted(bool muted) {
    muted_ = muted;
    if (backend_.setMuted) backend_.setMuted(muted);
}

void Sound::setBackend(Backend backend) {
    backend_ = std::move(backend);
    // A backend attached after the player muted the game must learn the current state, or it would
    // start out audible.
    if (backend_.setMuted) backend_.setMuted(muted_);
}

Sound* Sound::current() {
    Application* app = Application::currentOrNull();
    return app ? app->module<Sound>() : nullptr;
}

void playSound(SoundEffect effect) {
    if (Sound* s = Sound::current()) s->play(effect);
}

}  // namespace engine
