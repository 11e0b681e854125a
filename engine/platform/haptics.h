#pragma once
// Haptic pulses. Every pulse is recorded (tests, the run report, the inspector): the newest ones are
// kept, with a total of all (a session of hours does not grow the record). A backend may play it (a
// gamepad rumble in the window). Headless, nothing is played.
//
// A budget (setBudget) caps the pulses played in any second of the application's time: pulses closer
// than that blur into one buzz and only drain the battery. Light pulses (the streams of pickups, money
// bundles and landing sprites) have a smaller share of it, so that a stronger cue (a pant falling,
// the finish line, a new best) always finds room. A pulse over the budget is neither played nor
// recorded; `skipped()` counts them.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/module.h"
#include "engine/core/recent_list.h"

namespace engine {

enum class HapticKind { Light, Medium, Heavy, Success, Warning, Failure };
std::string_view hapticKindName(HapticKind k);

class Haptics final : public Module {
public:
    struct Pulse {
        int64_t frame;
        HapticKind kind;
    };
    void play(HapticKind kind);
    // At most `perSecond` pulses in any second, light ones at most `lightPerSecond` (0: no cap).
    void setBudget(int perSecond, int lightPerSecond);
    uint64_t skipped() const { return skipped_; }
    // The newest pulses kept: with the budget a level plays under a hundred, so this is the last eighty
    // levels or so (as the other records keep the last hundred or so of theirs).
    static constexpr size_t kKept = 8000;
    const RecentList<Pulse>& pulses() const { return pulses_; }
    void clear() { pulses_.clear(); }
    // What plays a pulse on the device; none headless.
    void setBackend(std::function<void(HapticKind)> backend) { backend_ = std::move(backend); }

private:
    RecentList<Pulse> pulses_{kKept};
    std::function<void(HapticKind)> backend_;
    int perSecond_ = 0;
    int lightPerSecond_ = 0;
    struct Played {
        double time;
        bool light;
    };
    std::deque<Played> recent_;  // the pulses played within the last second
    uint64_t skipped_ = 0;
};

}  // namespace engine
