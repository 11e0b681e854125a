#pragma once
// Trigger contacts: which pairs of collider volumes overlap, step by step, as begin and end events.
// Standalone: volumes are plain ids chosen by the caller; the collider layer maps them to objects.
//
// Contract shared by TriggerIndex and BruteForceTriggers (they give identical event streams):
// - A pair reports contacts while both volumes are present, at least one is a trigger and at least
//   one has a rigid body (kinematic or not). Pairs of body-less volumes never report.
// - Overlap is open: volumes that only touch do not overlap. Every pair is decided by one
//   float test (bounds, then the exact shape test), whatever path found it, so results never
//   depend on how a pair was reached.
// - step() looks at the poses and flags as they are now and appends the changes since the
//   previous step: a begin for a pair that overlaps now and did not, an end for one that did and
//   no longer does (or no longer qualifies because of its flags).
// - remove() makes every pair of the volume vanish without an end; if the id is added again, its
//   overlapping pairs begin anew at the next step, even when nothing else changed.
// - Events of one step are sorted by pair key (idA, idB) with idA < idB, begins and ends
//   interleaved in that order: with ids allocated in creation order, pairs come by their older
//   volume, then by their younger one. A pair appears at most once per step.
// - `moving` only decides where the index keeps a volume (movers are re-examined every step,
//   statics sit in sorted arrays and are re-placed when updated); it never changes which contacts
//   are reported. Volumes with a body are always kept with the movers.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

// A volume in world space. Signs of half extents and radius are ignored (mirrored scales).
struct TriggerShape {
    enum class Kind : std::uint8_t { Box, Sphere };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
    Quaternion rotation;                    // Box
    float radius = 0.5f;                    // Sphere

    static TriggerShape box(Vector3 center, Vector3 halfExtents, Quaternion rotation = {}) {
        TriggerShape s;
        s.center = center;
        s.halfExtents = halfExtents;
        s.rotation = rotation;
        return s;
    }
    static TriggerShape sphere(Vector3 center, float radius) {
        TriggerShape s;
        s.kind = Kind::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
};

struct TriggerFlags {
    bool isTrigger = false;
    bool hasBody = false;  // the object has a rigid body, kinematic or not
    bool moving = false;   // placement hint for body-less volumes, see above
};

struct ContactEvent {
    std::uint32_t idA = 0;  // idA < idB
    std::uint32_t idB = 0;
    bool begin = false;  // false: the contact ended
    bool operator==(const ContactEvent&) const = default;
};

// The index used by the game: statics sorted by z, movers swept, overlap lists diffed per mover.
// Allocates nothing in step() once its lists have grown. Not thread-safe.
class TriggerIndex {
  public:
    TriggerIndex();
    ~TriggerIndex();
    TriggerIndex(TriggerIndex&&) noexcept;
    TriggerIndex& operator=(TriggerIndex&&) noexcept;

    // False (and nothing changes) when the id is already present or the shape is not finite.
    bool add(std::uint32_t id, const TriggerShape& shape, TriggerFlags flags);
    // New pose or size. False when the id is unknown or the shape is not finite (old shape kept).
    bool update(std::uint32_t id, const TriggerShape& shape);
    // The same by slot, for callers that update many volumes every step: a present id's slot stays
    // the same until the id is removed (kNoSlot for an id that is not present).
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;
    std::uint32_t slotOf(std::uint32_t id) const;
    bool updateSlot(std::uint32_t slot, const TriggerShape& shape);
    // New poses of unrotated boxes by slot, in one call: the common case of a column of moving pants.
    // The same as updateSlot with TriggerShape::box(center, halfExtents) for each; a move whose box
    // is not finite leaves that volume as it was.
    struct BoxMove {
        std::uint32_t slot;
        Vector3 center;
        Vector3 halfExtents;
    };
    void updateBoxes(const BoxMove* moves, std::size_t count);
    bool setFlags(std::uint32_t id, TriggerFlags flags);
    bool setMoving(std::uint32_t id, bool moving);
    // No end events: the volume's pairs vanish. False when the id is unknown.
    bool remove(std::uint32_t id);
    bool contains(std::uint32_t id) const;
    std::size_t size() const;

    // Appends this step's begin and end events to `out` (existing entries are kept).
    void step(std::vector<ContactEvent>& out);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reference implementation for tests: every pair, the same tests, the same rule, the same events.
class BruteForceTriggers {
  public:
    BruteForceTriggers();
    ~BruteForceTriggers();

    bool add(std::uint32_t id, const TriggerShape& shape, TriggerFlags flags);
    bool update(std::uint32_t id, const TriggerShape& shape);
    bool setFlags(std::uint32_t id, TriggerFlags flags);
    bool setMoving(std::uint32_t id, bool moving);
    bool remove(std::uint32_t id);
    bool contains(std::uint32_t id) const;
    std::size_t size() const;
    void step(std::vector<ContactEvent>& out);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
