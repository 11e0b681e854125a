/*
 * Gives each object a slot in a shared handle table when it is constructed and takes the slot back
 * when it is destroyed, reusing the last freed slot first. The table's address and size are
 * mirrored in the detail globals that resolve() reads.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {
using Slot = detail::ObjectSlot;
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays null
    std::vector<uint32_t> freeList;
    size_t live = 0;
    ~Registry() {
        detail::objectSlots = nullptr;
        detail::objectSlotCount = 0;
    }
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
        // push_back may move the storage, so the mirrored pointer is refreshed after each growth.
        detail::objectSlots = r.slots.data();
        detail::objectSlotCount = static_cast<uint32_t>(r.slots.size());
    }
    r.slots[index].object = this;
    handle_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() {
    auto& r = registry();
    Slot& s = r.slots[handle_.index];
    s.object = nullptr;
    // A Ref holding slot 5, generation 1 stops matching here, even once a new object takes slot 5
    // as generation 2.
    ++s.generation;
    r.freeList.push_back(handle_.index);
    --r.live;
}

size_t Object::liveCount() { return registry().live; }

}  // namespace engine
