#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   engine::Sequence Victory() { co_await engine::wait(1.0f); ... }
//   startSequence(Victory());
//
// Contract: a sequence runs synchronously up to its first wait when it is started; the scheduler owns
// its frame from then on. `co_await wait(t)` resumes on the first frame whose time is at or past the
// moment of the wait plus t. Stopping, deactivating or destroying the owner cancels the sequence: its
// frame is destroyed at its next suspension and it never runs again.
// (g++ 12: do not write `if (co_await x)`; awaiters come from functions, never aggregates.)
//
// A sequence outlives the call that started it, so its parameters are taken by value or as Ref<T>,
// never as references or raw pointers (the referenced object may be gone when it resumes). A member
// sequence reads its component through `this`, which stays valid: the sequence dies with it. Start a
// component's own sequences with startSequence(Seq()); another component's by name
// (other->startSequence("Wave")), so that it runs under its owner's life.
#include <cstdint>
#include <exception>

#include "engine/core/compat.h"

namespace engine {

class Sequence {
public:
    struct promise_type {
        uint32_t id = 0;  // scheduler record, set when started
        Sequence get_return_object() { return Sequence{compat::coroutine_handle<promise_type>::from_promise(*this)}; }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    // Hands the frame to the scheduler.
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

class WaitAwaiter {
public:
    explicit WaitAwaiter(float seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}

private:
    float seconds_;
};

// Suspends the running sequence for `seconds` of frame time (0 resumes on the next frame).
inline WaitAwaiter wait(float seconds) { return WaitAwaiter(seconds); }

}  // namespace engine
