/*
 * Passes each requested effect through its own repeat budget, records it, and hands it to the
 * backend unless muted. The mute state lives here and is sent on both when it changes and when a
 * backend is set, so the two may come in either order.
 */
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
        case SoundEffect::FinishLine: return "finish";
        case SoundEffect::NewBest: return "best";
        case SoundEffect::Music: return "music";
    }
    return "pickup";
}

void Sound::setRepeatBudget(int perSecond) {
    repeatsPerSecond_ = perSecond > 0 ? perSecond : 0;
    for (auto& r : recent_) r.clear();
}

void Sound::play(SoundEffect effect) {
    const World* w = world();
    if (repeatsPerSecond_ > 0 && effect != SoundEffect::Music) {
        const double now = w ? w->clock().time : 0;
        // The enum's value is the index, so a new effect needs kSoundEffectCount raised with it.
        std::deque<double>& recent = recent_[static_cast<size_t>(effect)];
        while (!recent.empty() && (recent.front() <= now - 1.0 || recent.front() > now)) recent.pop_front();
        // With a budget of 3, starts at 0.0, 0.2 and 0.4 refuse one at 0.9; at 1.0 the first has
        // expired and a new start fits.
        if (static_cast<int>(recent.size()) >= repeatsPerSecond_) return;
        recent.push_back(now);
    }
    started_.push_back({w ? w->clock().frame : 0, effect});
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
