#pragma once
// Haptic pulses. Every pulse is recorded (tests, the run report, the inspector): the newest ones are
// kept, with a total of all (a session of hours does not grow the record). A backend may play it (a
// gamepad rumble in the window). Headless, nothing is played.
#include <cstdint>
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
    const RecentList<Pulse>& pulses() const { return pulses_; }
    void clear() { pulses_.clear(); }
    // What plays a pulse on the device; none headless.
    void setBackend(std::function<void(HapticKind)> backend) { backend_ = std::move(backend); }

private:
    RecentList<Pulse> pulses_;
    std::function<void(HapticKind)> backend_;
};

}  // namespace engine
