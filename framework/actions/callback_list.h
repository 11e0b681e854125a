#pragma once
// A list of handlers that a raise calls in subscription order: the level-flow events and the test
// events are made of these. Only the class named `Raiser` can raise (GameFlowActions raises its own
// events through its methods, which also keep the level manager's flags).
//
//   // in onCreate (or onEnable: subscribing the same method again changes nothing)
//   GameFlowActions::subscribe(*this, &GameFlowActions::onLevelStarted, &DisableOnLevelStart::DisableSelf);
//   GameFlowActions::subscribe(*this, &GameFlowActions::onLevelCompleted, &SaveSystem::OnLevelCompleted,
//                              Span::ForLife);
//
// Contract:
// - A subscription is identified by its owner component and its member function (or, for closures,
//   by the owner and a key). Subscribing it again keeps its place and takes the new span.
// - Span::WhileEnabled: called by the raises that begin while the owner is enabled and its object
//   active; no code is needed in onDisable. Span::ForLife: called by every raise until the owner is
//   destroyed. Either ends with the owner's destruction.
// - A raise calls, in order, the handlers that stood when it began. A handler unsubscribed (or whose
//   owner was disabled) during the raise is still called in that raise, unless its owner has been
//   destroyed or its object is waiting for its end-of-frame destruction (a duplicate singleton, say).
//   Handlers added during a raise are first called by the next one. A handler may raise the same list
//   again (the nested raise calls the handlers standing at its own start).
// - Main thread only; handlers run synchronously inside the raise.
#include <concepts>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Reusable {

enum class Span { WhileEnabled, ForLife };

template <class Raiser, class... Args>
class CallbackList {
public:
    using Handler = std::function<void(Args...)>;

    template <class C>
        requires std::derived_from<C, engine::Component>
    void subscribe(C& owner, void (C::*method)(Args...), Span span = Span::WhileEnabled) {
        C* self = &owner;
        add(owner, methodKey(method), [self, method](Args... args) { (self->*method)(args...); }, span);
    }
    template <class C>
        requires std::derived_from<C, engine::Component>
    bool unsubscribe(const C& owner, void (C::*method)(Args...)) {
        return remove(owner, methodKey(method));
    }

    // A closure (probes in tests, adapters): identified by the owner and `key`.
    void subscribe(engine::Component& owner, std::string_view key, Handler handler, Span span = Span::WhileEnabled) {
        add(owner, "k" + std::string(key), std::move(handler), span);
    }
    bool unsubscribe(const engine::Component& owner, std::string_view key) { return remove(owner, "k" + std::string(key)); }

    void unsubscribeAll(const engine::Component& owner) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].removed && entries_[i].owner.handle() == owner.handle()) markRemoved(i);
        pruneIfIdle();
    }

    template <class C>
    bool contains(const C& owner, void (C::*method)(Args...)) const {
        return find(owner, methodKey(method)) != npos;
    }
    bool contains(const engine::Component& owner, std::string_view key) const {
        return find(owner, "k" + std::string(key)) != npos;
    }
    // Subscriptions of live owners (whatever their span's state).
    size_t count() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            if (!e.removed && e.owner) ++n;
        return n;
    }
    bool empty() const { return count() == 0; }

private:
    friend Raiser;
    static constexpr size_t npos = static_cast<size_t>(-1);

    struct Entry {
        engine::Ref<engine::Component> owner;
        std::string key;
        Handler handler;
        Span span;
        bool removed = false;
    };

    template <class M>
    static std::string methodKey(M method) {
        std::string key(1 + sizeof(M), 'm');
        std::memcpy(key.data() + 1, &method, sizeof(M));
        return key;
    }
    size_t find(const engine::Component& owner, const std::string& key) const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (!e.removed && e.owner.handle() == owner.handle() && e.key == key) return i;
        }
        return npos;
    }
    void add(engine::Component& owner, std::string key, Handler handler, Span span) {
        pruneIfIdle();
        if (size_t i = find(owner, key); i != npos) {
            entries_[i].span = span;
            return;
        }
        entries_.push_back(Entry{engine::Ref<engine::Component>(owner), std::move(key), std::move(handler), span});
    }
    bool remove(const engine::Component& owner, const std::string& key) {
        size_t i = find(owner, key);
        if (i == npos) return false;
        markRemoved(i);
        pruneIfIdle();
        return true;
    }

    void raise(Args... args) {
        // Who stands now: owners alive and, for enabled spans, enabled and active. Entries live in a
        // deque and are erased only once no raise runs, so these indices stay valid.
        std::vector<size_t> standing;
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (e.removed) continue;
            engine::Component* owner = e.owner.get();
            if (!owner) continue;
            if (e.span == Span::WhileEnabled && !owner->isActiveAndEnabled()) continue;
            standing.push_back(i);
        }
        ++depth_;
        struct DepthGuard {
            CallbackList& list;
            ~DepthGuard() {
                if (--list.depth_ == 0) list.pruneIfIdle();
            }
        } guard{*this};
        for (size_t i : standing) {
            Entry& e = entries_[i];
            engine::Component* owner = e.owner.get();
            if (!owner || owner->sceneObject().destroyRequested()) continue;
            e.handler(args...);
        }
    }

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
