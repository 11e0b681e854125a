#pragma once
// Owns every running timed sequence and every pending delayed call. Both resume in step 5 of the
// frame, in the order in which they began waiting, and only while their owning component lives.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/timing/sequence.h"

namespace engine {

class Component;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;

    // Frame times are sums of float steps: a wait (or tween) of 0.25 s at 1/60 s must not slip a frame
    // on rounding, so times this close count as reached.
    static constexpr double kTimeEpsilon = 1e-6;

    // The scheduler of the running application (waits and components reach it through this).
    static Scheduler* current();
    static void setCurrent(Scheduler* s);

    // Frame time that new waits count from, and the frame it belongs to: a wait never ends in the
    // frame it began, however short (wait(0) and invoke(step, 0) mean the next frame).
    void setTime(double now) { now_ = now; }
    void setFrame(int64_t frame) { frame_ = frame; }
    double time() const { return now_; }

    void start(Component& owner, Sequence sequence);
    void stopAll(Component& owner);
    void invoke(Component& owner, std::function<void()> step, float delay);
    // Resumes every wait and runs every delayed call that is due, in the order they began waiting.
    // Waits that begin during this step are left for a later frame.
    void resumeDue();

    size_t waitingCount() const { return entries_.size(); }
    size_t liveSequenceCount() const;

    // Called by the wait awaiter of a running sequence.
    void suspendFor(Sequence::Handle h, float seconds);

private:
    struct Record {
        Sequence::Handle frame;
        Handle owner;
        uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool cancelled = false;
    };
    struct Entry {
        double due;
        int64_t frame;    // the frame it began in
        uint32_t record;  // 0 for a delayed call
        uint32_t generation;
        Handle owner;
        std::function<void()> step;
    };
    void resume(uint32_t id);
    void finish(uint32_t id);

    std::vector<Record> records_;
    std::vector<uint32_t> freeRecords_;
    std::vector<Entry> entries_;
    std::vector<Entry> due_;
    double now_ = 0;
    int64_t frame_ = -1;  // before the first frame
};

}  // namespace engine
