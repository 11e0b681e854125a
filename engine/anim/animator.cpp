/*
 * Each trigger is recorded with its frame, and one naming another listed state also switches to it
 * and restarts the clock that onUpdate advances.
 */
#include "engine/anim/animator.h"

#include "engine/core/reflection.h"

#include <algorithm>

#include "engine/runtime/application.h"

namespace engine {
namespace {
const std::string kDefaultState = "default";

int64_t currentFrame() {
    Application* app = Application::currentOrNull();
    return app ? app->frameIndex() : 0;
}
}  // namespace

const std::string& Animator::state() const {
    if (!state_.empty()) return state_;
    return states.empty() ? kDefaultState : states.front();
}

void Animator::setTrigger(std::string_view name) {
    int64_t frame = currentFrame();
    triggers_.push_back({std::string(name), frame});
    while (triggers_.size() > kTriggerHistory) triggers_.pop_front();
    // Compares with state(), not state_, so before any switch a trigger naming the first entry
    // counts as current and is only recorded.
    if (name == state() || std::find(states.begin(), states.end(), name) == states.end()) return;
    state_ = std::string(name);
    stateTime_ = 0;
    enteredFrame_ = frame;
}

void Animator::onUpdate() {
    if (currentFrame() != enteredFrame_) stateTime_ += Time::deltaTime();
}

INDIGO_DEFINE_COMPONENT(Animator)

void Animator::reflect(Reflector<Animator>& r) { r.field("states", &Animator::states); }

}  // namespace engine
