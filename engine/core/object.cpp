#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays null
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

Object::Object() {
    auto& r = registry();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = this;
    handle_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    auto& r = registry();
    Slot& s = r.slots[handle_.index];
    s.object = nullptr;
    ++s.generation;
    r.freeList.push_back(handle_.index);
    --r.live;
}

Object* Object::resolve(Handle h) {
    auto& r = registry();
    if (h.index == 0 || h.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

size_t Object::liveCount() { return registry().live; }

}  // namespace engine
