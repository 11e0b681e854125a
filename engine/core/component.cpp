/*
 * Connects a component to its owner, the world and the current Scheduler. Named sequences and
 * operations are looked up in the type's reflected tables, then take the same path as those passed
 * in directly. Timed work is handed over together with the component, which is how stopAll can
 * later cancel its sequences.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/timing/scheduler.h"
#include "engine/core/reflection.h"

namespace engine {

Component::~Component() {
    if (!sequences_.empty())
        if (Scheduler* s = Scheduler::current()) s->stopAll(*this);
}

Transform& Component::transform() const { return owner_->transform(); }

// An attached component leaves the change to its world; without an owner or world only the flag is
// stored.
void Component::setEnabled(bool enabled) {
    if (owner_ && owner_->world()) {
        owner_->world()->setEnabled(*this, enabled);
        return;
    }
    enabled_ = enabled;
}

// Reads enableCalled_ rather than enabled_, so the answer can differ from the flag stored by
// setEnabled.
bool Component::isActiveAndEnabled() const { return enableCalled_; }

void Component::startSequence(Sequence sequence) {
    Scheduler* s = Scheduler::current();
    if (!s || !owner_ || !owner_->activeInHierarchy() || owner_->dying_) {
        // As a game engine does: an inactive object cannot run sequences; the sequence is dropped. One
        // whose destruction hooks are running would only have it cancelled unseen, so it is refused too.
        if (owner_ && !owner_->activeInHierarchy())
            Log::warning("Sequence not started: " + owner_->path() + " is inactive");
        else if (owner_ && owner_->dying_)
            Log::warning("Sequence not started: " + owner_->path() + " is being destroyed");
        return;
    }
    s->start(*this, std::move(sequence));
}

bool Component::startSequence(std::string_view name) {
    const TypeInfo& info = typeInfo();
    auto it = info.sequences.find(name);
    if (it == info.sequences.end()) {
        Log::warning("No sequence named \"" + std::string(name) + "\" on " + info.name);
        return false;
    }
    // Checked before the factory below runs, so no sequence is created just to be dropped, and the
    // caller gets false.
    if (!owner_ || !owner_->activeInHierarchy() || owner_->dying_) {
        Log::warning("Sequence \"" + std::string(name) + "\" not started: " +
                     (owner_ ? owner_->path() : std::string("a detached component")) +
                     (owner_ && owner_->dying_ ? " is being destroyed" : " is inactive"));
        return false;
    }
    startSequence(it->second(*this));
    return true;
}

void Component::stopAllSequences() {
    if (sequences_.empty()) return;
    if (Scheduler* s = Scheduler::current()) s->stopAll(*this);
}

void Component::invoke(std::function<void()> step, float delay) {
    if (Scheduler* s = Scheduler::current()) s->invoke(*this, std::move(step), delay);
}

bool Component::invoke(std::string_view operation, float delay) {
    const TypeInfo& info = typeInfo();
    auto it = info.operations.find(operation);
    if (it == info.operations.end()) {
        Log::warning("No operation named \"" + std::string(operation) + "\" on " + info.name);
        return false;
    }
    // The operation is copied into the step, while the component is captured as a bare pointer and
    // must still exist when the step runs.
    auto op = it->second;
    invoke([this, op] { op(*this); }, delay);
    return true;
}

}  // namespace engine
