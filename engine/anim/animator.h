#pragma once
// Drives which animation an object plays. Game code fires named triggers; a trigger that names one
// of `states` switches to that state, any other trigger is only recorded. Rendering shows the state
// and how long it has been playing.
//
// Contract:
// - The state starts as the first entry of `states` ("default" when the list is empty).
// - A trigger naming the current state leaves it playing (its time is not reset).
// - stateTime() counts the frame time of every frame after the one the state was entered in, while
//   the animator is enabled and active (it advances in onUpdate).
// - triggers() keeps the last kTriggerHistory triggers, oldest first, each with its frame number.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

struct AnimatorTrigger {
    std::string name;
    int64_t frame;
    bool operator==(const AnimatorTrigger&) const = default;
};

class Animator final : public Component {
    INDIGO_COMPONENT(Animator)
public:
    static constexpr size_t kTriggerHistory = 256;

    std::vector<std::string> states{"default", "run", "release"};

    static void reflect(Reflector<Animator>& r);

    void setTrigger(std::string_view name);
    const std::deque<AnimatorTrigger>& triggers() const { return triggers_; }
    const std::string& state() const;
    float stateTime() const { return stateTime_; }

    void onUpdate() override;

private:
    std::deque<AnimatorTrigger> triggers_;
    std::string state_;  // empty until the first trigger or read: the initial state
    float stateTime_ = 0;
    int64_t enteredFrame_ = -1;
};

}  // namespace engine
