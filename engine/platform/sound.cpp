#include "engine/platform/sound.h"

#include "engine/core/world.h"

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
    started_.push_back({world() ? world()->clock().frame : 0, effect});
    if (backend_.play && !muted_) backend_.play(effect);
}

void Sound::setMuted(bool muted) {
    muted_ = muted;
    if (backend_.setMuted) backend_.setMuted(muted);
}

void Sound::setBackend(Backend backend) {
    backend_ = std::move(backend);
    if (backend_.setMuted) backend_.setMuted(muted_);
}

}  // namespace engine
