#pragma once
// A list of handlers that a raise calls in subscription order: the level-flow events and the test
// events are made of these.
//
//   flow.onLevelCompleted.subscribe(*this, "OnLevelCompleted", &SaveSystem::OnLevelCompleted);
//   flow.onLevelStarted.subscribe(*this, "DisableSelf", [this] { DisableSelf(); });
//   flow.onLevelCompleted.unsubscribe(*this, "OnLevelCompleted");
//
// Contract:
// - Every handler belongs to an owner component and an operation name; that pair removes it again.
//   Subscribing the same pair twice adds it twice (two calls per raise); each unsubscribe removes the
//   most recently added one. Removing a pair that is not in the list does nothing.
// - raise() calls, in subscription order, the handlers that were subscribed when that raise began.
//   A handler added during a raise is first called by the next raise; a handler removed during a
//   raise before its turn is not called. A handler may raise the same list again (the nested raise
//   calls the handlers subscribed at its own start).
// - A handler whose owner has been destroyed is never called and is dropped from the list; nor is one
//   whose owner's object is waiting for its end-of-frame destruction (a duplicate singleton, say).
//   Disabled or inactive owners are still called: components that must not hear events while
//   inactive unsubscribe in onDisable.
// - Main thread only; handlers run synchronously inside raise().
#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Reusable {

template <class... Args>
class CallbackList {
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(engine::Component& owner, std::string_view operation, Handler handler) {
        pruneIfIdle();
        entries_.push_back(
            Entry{engine::Ref<engine::Component>(owner), std::string(operation), std::move(handler)});
    }
    // Binds a member function of the owner.
    template <class C>
        requires std::derived_from<C, engine::Component>
    void subscribe(C& owner, std::string_view operation, void (C::*method)(Args...)) {
        C* self = &owner;
        subscribe(static_cast<engine::Component&>(owner), operation,
                  [self, method](Args... args) { (self->*method)(args...); });
    }

    // Removes the most recently added handler of (owner, operation); false when there was none.
    bool unsubscribe(const engine::Component& owner, std::string_view operation) {
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (!e.removed && e.owner.handle() == owner.handle() && e.operation == operation) {
                markRemoved(i);
                pruneIfIdle();
                return true;
            }
        }
        return false;
    }
    // Removes every handler of `owner`.
    void unsubscribeAll(const engine::Component& owner) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].removed && entries_[i].owner.handle() == owner.handle()) markRemoved(i);
        pruneIfIdle();
    }
    void clear() {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].removed) markRemoved(i);
        pruneIfIdle();
    }

    bool contains(const engine::Component& owner, std::string_view operation) const {
        for (const Entry& e : entries_)
            if (!e.removed && e.owner.handle() == owner.handle() && e.operation == operation && e.owner)
                return true;
        return false;
    }
    // Handlers that a raise now would consider (live owners, not removed).
    size_t count() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            if (!e.removed && e.owner) ++n;
        return n;
    }
    bool empty() const { return count() == 0; }

    void raise(Args... args) {
        ++depth_;
        struct DepthGuard {
            CallbackList& list;
            ~DepthGuard() {
                if (--list.depth_ == 0) list.pruneIfIdle();
            }
        } guard{*this};
        // Entries live in a deque, so handlers that subscribe (push_back) never move the entry whose
        // handler is running; erasing happens only once no raise is running.
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            if (e.removed) continue;
            engine::Component* owner = e.owner.get();
            if (!owner) {
                markRemoved(i);
                continue;
            }
            if (owner->sceneObject().destroyRequested()) continue;
            e.handler(args...);
        }
    }

private:
    struct Entry {
        engine::Ref<engine::Component> owner;
        std::string operation;
        Handler handler;
        bool removed = false;
    };

    void markRemoved(size_t i) {
        entries_[i].removed = true;
        dirty_ = true;
    }
    // Drops removed entries and entries of destroyed owners, unless a raise is walking the list.
    void pruneIfIdle() {
        if (depth_ > 0) return;
        bool any = dirty_;
        for (const Entry& e : entries_) any = any || !e.owner;
        if (!any) return;
        std::erase_if(entries_, [](const Entry& e) { return e.removed || !e.owner; });
        dirty_ = false;
    }

    std::deque<Entry> entries_;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace Reusable
