#pragma once
// Every scene object and component is an engine Object with a generational handle. Code keeps Ref<T>
// (a handle) across frames, never a raw pointer: once the target is destroyed, the slot's generation
// moves on and every Ref to it reads empty.
#include <cassert>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace engine {

struct Handle {
    uint32_t index = 0;  // 0 is the null handle
    uint32_t generation = 0;
    constexpr bool isNull() const { return index == 0; }
    constexpr auto operator<=>(const Handle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    // The live object behind a handle, or nullptr once it has been destroyed. Inline: every Ref
    // read goes through it, many times a frame.
    static Object* resolve(Handle h);
    // Number of live objects (a leak check for tests).
    static size_t liveCount();

private:
    Handle handle_;
};

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// The handle table, owned by object.cpp: slot 0 stays null, a slot's generation moves on when its
// object dies. Seen here so that resolving a handle is a bounds check and two loads.
inline ObjectSlot* objectSlots = nullptr;
inline uint32_t objectSlotCount = 0;
}  // namespace detail

inline Object* Object::resolve(Handle h) {
    if (h.index >= detail::objectSlotCount) return nullptr;
    const detail::ObjectSlot& s = detail::objectSlots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Explicit, so that turning a pointer into a stored handle is written out and stands out in review.
    explicit Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    explicit Ref(T& r) : h_(static_cast<const Object&>(r).handle()) {}
    template <class U>
        requires std::derived_from<U, T>
    Ref(const Ref<U>& o) : h_(o.handle()) {}

    // Wraps a handle known to name a T (the scene loader checks the type before it builds one).
    static Ref fromHandle(Handle h) {
        Ref r;
        r.h_ = h;
        return r;
    }

    T* get() const { return static_cast<T*>(Object::resolve(h_)); }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref dereferenced after its target was destroyed or while empty");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    Handle handle() const { return h_; }
    void reset() { h_ = {}; }

    // Two refs are equal when they name the same live target, or are both empty (a destroyed target
    // compares equal to nothing but empty refs).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    Handle h_;
};

}  // namespace engine
