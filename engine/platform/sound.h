#pragma once
// Sound: the game asks for an effect by name ("play pickup") and for the music loop; every request
// is recorded with its frame (tests, the run report); a backend plays it (the window's audio device).
// Headless, nothing is played. Muting silences the backend, not the record: the game still asked.
// A repeat budget (setRepeatBudget) caps how often one effect starts in any second: a stream of
// landing coins is a ring, not a buzz. A start over the budget is neither played nor recorded.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/module.h"
#include "engine/core/recent_list.h"

namespace engine {

enum class SoundEffect { Pickup, Mud, Wash, Paint, ObstacleHit, Fall, MoneyLanding, Win, Fail, FinishLine, NewBest, Music };
inline constexpr int kSoundEffectCount = 12;
// "pickup", "mud", "wash", "paint", "obstacle", "fall", "money", "win", "fail", "finish", "best", "music".
std::string_view soundEffectName(SoundEffect e);

class Sound final : public Module {
public:
    // The settings-store key of the mute toggle (1: muted).
    static constexpr const char* kMutedKey = "soundMuted";

    struct Started {
        int64_t frame;
        SoundEffect effect;
    };
    void play(SoundEffect effect);
    // At most `perSecond` starts of one effect in any second of the application's time (0: no cap).
    void setRepeatBudget(int perSecond);
    // The sounds started, in order: the newest of them (a session of hours does not grow the record),
    // with a total of all.
    const RecentList<Started>& started() const { return started_; }
    bool muted() const { return muted_; }
    void setMuted(bool muted);
    // What plays an effect on the device (the music loops until muted); none headless.
    struct Backend {
        std::function<void(SoundEffect)> play;
        std::function<void(bool)> setMuted;
    };
    void setBackend(Backend backend);

private:
    RecentList<Started> started_;
    Backend backend_;
    bool muted_ = false;
    int repeatsPerSecond_ = 0;
    std::array<std::deque<double>, kSoundEffectCount> recent_;  // start times within the last second
};


}  // namespace engine
