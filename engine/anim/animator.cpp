/*
 * Records fired triggers and turns those naming another listed state into a switch, stamped with
 * the world's frame. The per-frame update then adds to that state's time. Until a first switch,
 * the state is read from the list, so changing the list changes it.
 */
#include "engine/anim/animator.h"

#include "engine/core/reflection.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {
namespace {
const std::string kDefaultState = "default";

// The clock of the world the animator lives in (frame 0 outside one: a template).
FrameClock clockOf(const Component& c) {
    const World* world = c.sceneObject().world();
    return world ? world->clock() : FrameClock{};
}
}  // namespace

const std::string& Animator::state() const {
    if (!state_.empty()) return state_;
    return states.empty() ? kDefaultState : states.front();
}

void Animator::setTrigger(std::string_view name) {
    int64_t frame = clockOf(*this).frame;
    triggers_.push_back({std::string(name), frame});
    while (triggers_.size() > kTriggerHistory) triggers_.pop_front();
    if (name == state() || std::find(states.begin(), states.end(), name) == states.end()) return;
    state_ = std::string(name);
    stateTime_ = 0;
    enteredFrame_ = frame;
}

void Animator::onUpdate() {
    const FrameClock clock = clockOf(*this);
    // A switch made in frame 7 starts counting in frame 8, even if this update runs later in frame
    // 7.
    if (clock.frame != enteredFrame_) stateTime_ += clock.deltaTime;
}

INDIGO_DEFINE_COMPONENT(Animator)

void Animator::reflect(Reflector<Animator>& r) { r.field("states", &Animator::states); }

}  // namespace engine
