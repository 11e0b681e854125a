#include "engine/timing/scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/component.h"

namespace engine {
namespace {
Scheduler* g_current = nullptr;
}  // namespace

Scheduler::Scheduler() { records_.push_back({}); }

Scheduler::~Scheduler() {
    for (auto& r : records_)
        if (r.live && r.frame) r.frame.destroy();
    if (g_current == this) g_current = nullptr;
}

Scheduler* Scheduler::current() { return g_current; }
void Scheduler::setCurrent(Scheduler* s) { g_current = s; }

void Scheduler::start(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return;
    uint32_t id;
    if (!freeRecords_.empty()) {
        id = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        id = static_cast<uint32_t>(records_.size());
        records_.push_back({});
    }
    Record& r = records_[id];
    r.frame = sequence.release();
    r.owner = owner.handle();
    r.live = true;
    r.running = false;
    r.cancelled = false;
    r.frame.promise().id = id;
    owner.sequences_.push_back(id);
    resume(id);
}

void Scheduler::resume(uint32_t id) {
    records_[id].running = true;
    records_[id].frame.resume();
    Record& r = records_[id];  // the vector may have grown while the sequence ran
    r.running = false;
    if (r.frame.done() || r.cancelled) finish(id);
}

void Scheduler::finish(uint32_t id) {
    Record& r = records_[id];
    if (!r.live) return;
    Sequence::Handle frame = r.frame;
    Handle ownerHandle = r.owner;
    r.live = false;
    r.frame = nullptr;
    ++r.generation;
    freeRecords_.push_back(id);
    if (auto* owner = static_cast<Component*>(Object::resolve(ownerHandle))) {
        auto& ids = owner->sequences_;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    }
    frame.destroy();
}

void Scheduler::stopAll(Component& owner) {
    std::vector<uint32_t> ids = owner.sequences_;
    for (uint32_t id : ids) {
        Record& r = records_[id];
        if (!r.live) continue;
        r.cancelled = true;
        // A sequence that stops itself is destroyed when it next suspends (in resume()).
        if (!r.running) finish(id);
    }
    if (!ids.empty()) {
        auto& left = owner.sequences_;
        left.erase(std::remove_if(left.begin(), left.end(), [&](uint32_t id) { return !records_[id].live; }), left.end());
    }
}

void Scheduler::suspendFor(Sequence::Handle h, float seconds) {
    uint32_t id = h.promise().id;
    assert(id != 0 && id < records_.size() && records_[id].live && "wait() used outside a started sequence");
    entries_.push_back({now_ + std::max(0.0f, seconds), frame_, id, records_[id].generation, records_[id].owner, {}});
}

void Scheduler::invoke(Component& owner, std::function<void()> step, float delay) {
    entries_.push_back({now_ + std::max(0.0f, delay), frame_, 0, 0, owner.handle(), std::move(step)});
}

void Scheduler::resumeDue() {
    // Take out what is due first, so that waits begun while these run wait for a later frame.
    // Entries whose owner is gone (or whose sequence was stopped) are dropped here, whatever their due
    // time: their closures are released with the owner, not at the end of a long wait.
    due_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!Object::resolve(e.owner)) continue;
        if (e.record != 0) {
            const Record& r = records_[e.record];
            if (!r.live || r.generation != e.generation || r.cancelled) continue;
        }
        // The epsilon absorbs the rounding of summed float frame steps (0.25 s at 1/60 s must not slip
        // a frame); the frame rule keeps a wait shorter than it from ending where it began.
        if (e.frame < frame_ && e.due <= now_ + kTimeEpsilon) due_.push_back(std::move(e));
        else {
            // Never onto itself: a self-moved std::function may come out empty (libc++ empties it).
            if (kept != i) entries_[kept] = std::move(e);
            ++kept;
        }
    }
    entries_.resize(kept);
    std::vector<Entry> due;
    due.swap(due_);
    for (Entry& e : due) {
        if (!Object::resolve(e.owner)) continue;
        if (e.record == 0) {
            e.step();
            continue;
        }
        Record& r = records_[e.record];
        if (!r.live || r.generation != e.generation || r.cancelled) continue;
        resume(e.record);
    }
    due.clear();
    if (due_.capacity() < due.capacity()) due_.swap(due);
}

size_t Scheduler::liveSequenceCount() const {
    size_t n = 0;
    for (auto& r : records_) n += r.live ? 1 : 0;
    return n;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
    Scheduler* s = Scheduler::current();
    assert(s && "wait() needs a running application");
    s->suspendFor(h, seconds_);
}

}  // namespace engine
