#include "engine/physics/trigger_index.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// ---------------------------------------------------------------------------------------------
// Geometry and the one overlap test, shared by the index and the brute force.

constexpr std::uint32_t kTriggerBit = 1;
constexpr std::uint32_t kBodyBit = 2;
constexpr std::uint32_t kExactBit = 4;  // the bounds alone do not decide (sphere or rotated box)

struct Bounds {
    float minZ, maxZ, minX, maxX, minY, maxY;
    bool operator==(const Bounds&) const = default;
};

// Open intervals on every axis: touching is not overlapping. Every path to a pair goes through
// this comparison on the same floats, so a pair at the boundary is decided the same way always.
// Evaluated without short-circuits: on candidates the outcome is unpredictable, one branch is cheaper.
inline bool boundsOverlap(const Bounds& a, const Bounds& b) {
    return (int(a.minZ < b.maxZ) & int(b.minZ < a.maxZ) & int(a.minX < b.maxX) & int(b.minX < a.maxX) &
            int(a.minY < b.maxY) & int(b.minY < a.maxY)) != 0;
}

inline bool pairQualifies(std::uint32_t a, std::uint32_t b) {
    std::uint32_t m = a | b;
    return (m & kTriggerBit) && (m & kBodyBit);
}

// Filled in completely by makeGeometry (no default initialisation: it sits on the update path).
// What an update of a moving box reads and writes comes first, in one cache line.
struct alignas(64) Geometry {
    Bounds bounds;
    Vector3 center;
    Vector3 half;  // box: half extents along axis[]
    float radius;
    bool sphere;
    bool exact;
    Vector3 axis[3];
};
constexpr std::uint32_t kNotMover = 0xffffffffu;

inline bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Columns of the rotation matrix of a unit quaternion: the box's local axes in world space.
void rotationColumns(const Quaternion& q, Vector3 col[3]) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    col[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    col[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    col[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
}

// Precomputes what the tests need. A box whose rotation maps axes onto axes (to a few millionths)
// becomes a plain axis-aligned box, so that it takes the bounds-only path. On bad input (not
// finite, or bounds overflowing) returns false and leaves `g` untouched.
bool makeGeometry(const TriggerShape& s, Geometry& g) {
    const Vector3 c = s.center;
    if (!finite(c)) return false;
    Vector3 ext, half;
    Vector3 col[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float radius = 0;
    bool sphere = s.kind == TriggerShape::Kind::Sphere, exact = sphere;
    if (sphere) {
        radius = std::fabs(s.radius);
        if (!std::isfinite(radius)) return false;
        ext = half = {radius, radius, radius};
    } else {
        half = {std::fabs(s.halfExtents.x), std::fabs(s.halfExtents.y), std::fabs(s.halfExtents.z)};
        const Quaternion& q = s.rotation;
        if (!finite(half) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
            !std::isfinite(q.w))
            return false;
        ext = half;
        if (q.x != 0 || q.y != 0 || q.z != 0) {
            rotationColumns(q.normalized(), col);
            constexpr float kAxisTolerance = 1e-5f;
            bool aligned = true;
            int dominant[3] = {0, 1, 2};
            for (int k = 0; k < 3 && aligned; ++k) {
                int d = 0;
                for (int r = 1; r < 3; ++r)
                    if (std::fabs(col[k][r]) > std::fabs(col[k][d])) d = r;
                for (int r = 0; r < 3; ++r)
                    if (r != d && std::fabs(col[k][r]) > kAxisTolerance) aligned = false;
                dominant[k] = d;
            }
            if (aligned) {
                for (int k = 0; k < 3; ++k) ext[dominant[k]] = half[k];
                half = ext;
                col[0] = {1, 0, 0};
                col[1] = {0, 1, 0};
                col[2] = {0, 0, 1};
            } else {
                for (int r = 0; r < 3; ++r)
                    ext[r] = std::fabs(col[0][r]) * half.x + std::fabs(col[1][r]) * half.y +
                             std::fabs(col[2][r]) * half.z;
                exact = true;
            }
        }
    }
    const Bounds b{c.z - ext.z, c.z + ext.z, c.x - ext.x, c.x + ext.x, c.y - ext.y, c.y + ext.y};
    if (!(std::isfinite(b.minX) && std::isfinite(b.maxX) && std::isfinite(b.minY) && std::isfinite(b.maxY) &&
          std::isfinite(b.minZ) && std::isfinite(b.maxZ)))
        return false;
    g.bounds = b;
    g.center = c;
    for (int k = 0; k < 3; ++k) g.axis[k] = col[k];
    g.half = half;
    g.radius = radius;
    g.sphere = sphere;
    g.exact = exact;
    return true;
}

bool sameShape(const Geometry& a, const Geometry& b) {
    return a.bounds == b.bounds && a.center == b.center && a.half == b.half && a.radius == b.radius &&
           a.sphere == b.sphere && a.exact == b.exact && a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] &&
           a.axis[2] == b.axis[2];
}

bool sphereBoxOverlap(const Geometry& s, const Geometry& b) {
    Vector3 d = s.center - b.center;
    float dist2 = 0;
    for (int k = 0; k < 3; ++k) {
        float l = dot(d, b.axis[k]);
        float e = l - std::clamp(l, -b.half[k], b.half[k]);
        dist2 += e * e;
    }
    return dist2 < s.radius * s.radius;
}

// Separating-axis test of two oriented boxes, in the frame of `a`. Touching counts as separated.
// Edge-cross axes of (nearly) parallel edges are skipped: they are degenerate and the face axes
// already decide those cases.
bool boxBoxOverlap(const Geometry& a, const Geometry& b) {
    float R[3][3], AbsR[3][3], t[3];
    Vector3 d = b.center - a.center;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = dot(a.axis[i], b.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]);
        }
        t[i] = dot(d, a.axis[i]);
    }
    const Vector3& ha = a.half;
    const Vector3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        float rb = hb.x * AbsR[i][0] + hb.y * AbsR[i][1] + hb.z * AbsR[i][2];
        if (std::fabs(t[i]) >= ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha.x * AbsR[0][j] + ha.y * AbsR[1][j] + ha.z * AbsR[2][j];
        float dist = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(dist) >= ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i0 = (i + 1) % 3, i1 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            if (1.0f - R[i][j] * R[i][j] < 1e-6f) continue;
            int j0 = (j + 1) % 3, j1 = (j + 2) % 3;
            float ra = ha[i0] * AbsR[i1][j] + ha[i1] * AbsR[i0][j];
            float rb = hb[j0] * AbsR[i][j1] + hb[j1] * AbsR[i][j0];
            float dist = t[i1] * R[i0][j] - t[i0] * R[i1][j];
            if (std::fabs(dist) >= ra + rb) return false;
        }
    }
    return true;
}

// The exact test once the bounds overlap. Callers pass the volume with the smaller id first so
// that a pair is always computed with the same rounding.
bool shapesOverlap(const Geometry& lo, const Geometry& hi) {
    if (lo.sphere && hi.sphere) {
        Vector3 d = hi.center - lo.center;
        float r = lo.radius + hi.radius;
        return d.sqrLength() < r * r;
    }
    if (lo.sphere) return sphereBoxOverlap(lo, hi);
    if (hi.sphere) return sphereBoxOverlap(hi, lo);
    return boxBoxOverlap(lo, hi);
}

bool pairOverlaps(const Geometry& lo, const Geometry& hi) {
    if (!boundsOverlap(lo.bounds, hi.bounds)) return false;
    return !(lo.exact || hi.exact) || shapesOverlap(lo, hi);
}

std::uint32_t flagBits(TriggerFlags f) {
    return (f.isTrigger ? kTriggerBit : 0) | (f.hasBody ? kBodyBit : 0);
}

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
}

ContactEvent eventOf(std::uint64_t key, bool begin) {
    return {std::uint32_t(key >> 32), std::uint32_t(key & 0xffffffffu), begin};
}

// ---------------------------------------------------------------------------------------------
// Id -> slot map: open addressing with linear probing, so that per-step updates by id stay cheap.

class IdMap {
  public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t find(std::uint32_t id) const {
        if (values_.empty()) return kNone;
        for (std::size_t i = home(id);; i = (i + 1) & mask()) {
            if (values_[i] == kNone) return kNone;
            if (keys_[i] == id) return values_[i];
        }
    }
    void insert(std::uint32_t id, std::uint32_t value) {
        if ((count_ + 1) * 2 > values_.size()) grow();
        std::size_t i = home(id);
        while (values_[i] != kNone) i = (i + 1) & mask();
        keys_[i] = id;
        values_[i] = value;
        ++count_;
    }
    void erase(std::uint32_t id) {
        if (values_.empty()) return;
        std::size_t i = home(id);
        while (values_[i] != kNone && keys_[i] != id) i = (i + 1) & mask();
        if (values_[i] == kNone) return;
        // Backward-shift deletion: later entries of the probe run move up, no tombstones needed.
        for (std::size_t j = (i + 1) & mask(); values_[j] != kNone; j = (j + 1) & mask()) {
            std::size_t h = home(keys_[j]);
            if (((j - h) & mask()) >= ((j - i) & mask())) {
                keys_[i] = keys_[j];
                values_[i] = values_[j];
                i = j;
            }
        }
        values_[i] = kNone;
        --count_;
    }

  private:
    std::size_t mask() const { return values_.size() - 1; }
    std::size_t home(std::uint32_t id) const { return std::uint32_t(id * 0x9E3779B1u) >> shift_; }
    void grow() {
        std::vector<std::uint32_t> oldKeys = std::move(keys_), oldValues = std::move(values_);
        std::size_t cap = oldValues.empty() ? 16 : oldValues.size() * 2;
        keys_.assign(cap, 0);
        values_.assign(cap, kNone);
        shift_ = 32;
        for (std::size_t c = cap; c > 1; c >>= 1) --shift_;
        count_ = 0;
        for (std::size_t k = 0; k < oldValues.size(); ++k)
            if (oldValues[k] != kNone) insert(oldKeys[k], oldValues[k]);
    }

    std::vector<std::uint32_t> keys_, values_;  // values_[i] == kNone marks a free cell
    std::size_t count_ = 0;
    unsigned shift_ = 32;
};

// ---------------------------------------------------------------------------------------------
// Index machinery.

constexpr std::uint32_t kDeadSlot = std::numeric_limits<std::uint32_t>::max();
constexpr int kClasses = 32;                 // z-extent classes: (2^(c-5), 2^(c-4)], class 0 below 1/16
constexpr std::uint8_t kPending = kClasses;  // the array of recently placed statics
constexpr std::size_t kPendingMerge = 64;

int zClass(float extent) {
    if (!(extent > 0.0625f)) return 0;
    int e = 0;
    float f = std::frexp(extent, &e);  // extent = f * 2^e, f in [0.5, 1)
    int ceilLog2 = (f == 0.5f) ? e - 1 : e;
    return std::clamp(ceilLog2 + 4, 0, kClasses - 1);
}

// A volume's bounds as stored in the sorted arrays and the mover list: 32 bytes.
// The volume's serial rides with its record (high bits of `tag`), so that a pair found by a scan
// is complete without a look at the volume's other data.
// A mover's record also says whether it changed since the last step (kMovedBit): one that did not,
// among statics that did not, keeps its pairs without a search.
constexpr std::uint32_t kMovedBit = 8;
constexpr std::uint32_t kSerialLimit = 1u << 28;
struct Rec {
    Bounds b;
    std::uint32_t slot;
    std::uint32_t tag;  // serial << 4 | kMovedBit | flag bits
    std::uint32_t bits() const { return tag & 7u; }
    bool moved() const { return (tag & kMovedBit) != 0; }
    std::uint32_t serial() const { return tag >> 4; }
};
static_assert(sizeof(Rec) == 32);

bool byMinZ(const Rec& a, const Rec& b) {
    return a.b.minZ < b.b.minZ;
}

struct SortedArray {
    std::vector<Rec> recs;  // sorted by b.minZ; removed records stay as tombstones until a merge
    float maxExtent = 0;    // no live record is longer in z (may overestimate after removals)
    std::size_t dead = 0;
    std::size_t cursor = 0;  // step scratch: lower bound for the previous mover
};

// First index at or after `from` whose minZ >= lower; galloping, since movers come in z order.
std::size_t seek(const std::vector<Rec>& r, std::size_t from, float lower) {
    std::size_t n = r.size();
    if (from >= n || !(r[from].b.minZ < lower)) return from;
    std::size_t lo = from, stride = 1, hi = from + 1;
    while (hi < n && r[hi].b.minZ < lower) {
        lo = hi;
        stride *= 2;
        hi = lo + stride;
    }
    hi = std::min(hi, n);
    auto it = std::partition_point(r.begin() + std::ptrdiff_t(lo) + 1, r.begin() + std::ptrdiff_t(hi),
                                   [lower](const Rec& x) { return x.b.minZ < lower; });
    return std::size_t(it - r.begin());
}

struct PairRef {
    std::uint32_t slot;
    std::uint32_t serial;
    bool operator==(const PairRef&) const = default;
};
inline bool operator<(PairRef a, PairRef b) {
    return a.slot != b.slot ? a.slot < b.slot : a.serial < b.serial;
}

// A list of pairs whose storage only grows, so that a candidate can be written before it is
// known to be a hit and kept by advancing the count: no branch on the outcome.
class PairList {
  public:
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    PairRef* begin() { return buf_.data(); }
    PairRef* end() { return buf_.data() + n_; }
    const PairRef* begin() const { return buf_.data(); }
    const PairRef* end() const { return buf_.data() + n_; }
    PairRef& operator[](std::size_t i) { return buf_[i]; }
    void clear() { n_ = 0; }
    // Room for `k` more entries at end(); commit(j) keeps the first j of them.
    PairRef* room(std::size_t k) {
        // 16 to start with: a pant in a crowd of loose pants seldom meets more, so lists rarely grow.
        if (n_ + k > buf_.size()) buf_.resize(std::max<std::size_t>(16, 2 * (n_ + k)));
        return buf_.data() + n_;
    }
    void commit(std::size_t j) { n_ += j; }
    void push(PairRef r) {
        *room(1) = r;
        ++n_;
    }
    void swap(PairList& o) noexcept {
        buf_.swap(o.buf_);
        std::swap(n_, o.n_);
    }

  private:
    std::vector<PairRef> buf_;
    std::size_t n_ = 0;
};

void insertionSort(PairRef* first, PairRef* last) {
    for (PairRef* i = first + (first != last); i < last; ++i) {
        PairRef x = *i;
        PairRef* j = i;
        for (; j > first && x < j[-1]; --j) *j = j[-1];
        *j = x;
    }
}

}  // namespace

// =============================================================================================

struct TriggerIndex::Impl {
    // Per slot, split by use: `meta` is read for every candidate pair, `geoms` on updates and
    // exact tests. Movers' pairs live in two shared lists (this step's and the last one's), each
    // mover holding its range of them beside its record, in the movers' order.
    struct Meta {
        std::uint32_t id = 0;
        std::uint32_t serial = 0;  // new for every add (0: free slot), so lists tell a re-added id apart
        bool mover = false;
        std::uint8_t array = 0;  // static: the sorted array holding its record
        TriggerFlags flags;
    };
    struct Range {
        std::uint32_t begin = 0, count = 0;
    };
    // Pairs of a volume that stopped being a mover: they end at the next step unless their new
    // owner finds them again (then the end and the begin cancel).
    struct Orphan {
        PairRef owner, other;
    };
    struct Pending {
        std::uint64_t key;
        bool begin;
    };

    std::vector<Meta> meta;
    std::vector<Geometry> geoms;
    std::vector<std::uint32_t> freeSlots;
    IdMap ids;
    std::uint32_t lastSerial = 0;
    std::size_t count = 0;

    SortedArray arrays[kClasses + 1];  // one per z-extent class, then kPending
    bool pendingSorted = true;         // kPending's records are in minZ order
    bool staticsChanged = true;        // a static came, went or changed since the last step
    // Sorted by minZ during step. A mover's record is kept up to date with its geometry by every
    // update (so a step reads no geometry to refresh it); moverPos[slot] is where it stands.
    // A moving unrotated box is updated here only, in the movers' order (its record and its
    // centre and extents in moverBoxes), and its geometry is brought up to date when read (fresh).
    std::vector<Rec> movers;
    struct MoverBox {
        Vector3 center, half;
        bool geometryStale = false;  // geoms[slot] lags the record and this box
    };
    std::vector<MoverBox> moverBoxes;     // beside movers
    std::vector<std::uint32_t> moverPos;  // per slot: index in movers, or kNotMover
    std::vector<Range> moverPrev;         // movers[i]'s pairs of the last step, in prevPairs
    PairList prevPairs, curPairs;         // sorted per mover; curPairs is step scratch
    std::vector<Range> moverCur;          // step scratch: movers[i]'s pairs of this step
    bool moversMoved = false;             // reordered or shrunk since moverPos were set
    std::vector<Orphan> orphans;

    // Step scratch, kept for its capacity.
    std::uint8_t active[kClasses + 1] = {};
    int activeCount = 0;
    std::vector<Pending> events;
    std::vector<Rec> scratch;
    std::vector<std::uint32_t> order;
    std::vector<Range> scratchRanges;
    std::vector<MoverBox> scratchBoxes;
    std::vector<Rec> staging[kClasses];

    static bool wantsMover(TriggerFlags f) { return f.hasBody || f.moving; }
    std::uint32_t bitsOf(std::uint32_t slot) const {
        return flagBits(meta[slot].flags) | (geoms[slot].exact ? kExactBit : 0);
    }
    Rec recOf(std::uint32_t slot) const { return {geoms[slot].bounds, slot, meta[slot].serial << 4 | bitsOf(slot)}; }
    Rec movedRecOf(std::uint32_t slot) const {
        Rec r = recOf(slot);
        r.tag |= kMovedBit;
        return r;
    }

    void addMover(std::uint32_t slot) {
        moverPos[slot] = std::uint32_t(movers.size());
        movers.push_back(movedRecOf(slot));
        moverBoxes.push_back({geoms[slot].center, geoms[slot].half});
        moverPrev.push_back({});
    }
    void placeMovers() {
        if (!moversMoved) return;
        for (std::size_t i = 0; i < movers.size(); ++i) moverPos[movers[i].slot] = std::uint32_t(i);
        moversMoved = false;
    }
    std::size_t moverIndex(std::uint32_t slot) {
        placeMovers();
        assert(movers[moverPos[slot]].slot == slot);
        return moverPos[slot];
    }
    Rec& moverRec(std::uint32_t slot) { return movers[moverIndex(slot)]; }
    // The volume's geometry, brought up to date first if it is a mover's that updateBox left behind.
    // Everything but updateBox reads a volume's geometry through this.
    Geometry& fresh(std::uint32_t slot) {
        Geometry& g = geoms[slot];
        if (moverPos[slot] == kNotMover) return g;
        const std::size_t i = moverIndex(slot);
        MoverBox& box = moverBoxes[i];
        if (box.geometryStale) {
            g.bounds = movers[i].b;
            g.center = box.center;
            g.half = box.half;
            box.geometryStale = false;
        }
        return g;
    }
    // After a mover's geometry or flags changed other than through updateBox (its geometry is fresh).
    void moverChanged(std::uint32_t slot) {
        const std::size_t i = moverIndex(slot);
        movers[i] = movedRecOf(slot);
        moverBoxes[i] = {geoms[slot].center, geoms[slot].half};
    }

    bool valid(PairRef r) const { return r.serial != 0 && meta[r.slot].serial == r.serial; }

    // --- statics ---------------------------------------------------------------------------

    // New statics are appended to the pending array and sorted when it is next searched: a level's
    // thousands of volumes, met in any order, then cost one sort instead of an insertion each.
    void insertStatic(std::uint32_t slot) {
        SortedArray& p = arrays[kPending];
        Rec r = recOf(slot);
        if (pendingSorted && !p.recs.empty() && r.b.minZ < p.recs.back().b.minZ) pendingSorted = false;
        staticsChanged = true;
        p.recs.push_back(r);
        p.maxExtent = std::max(p.maxExtent, r.b.maxZ - r.b.minZ);
        meta[slot].array = kPending;
    }

    void sortPending() {
        if (pendingSorted) return;
        std::vector<Rec>& recs = arrays[kPending].recs;
        std::sort(recs.begin(), recs.end(),
                  [](const Rec& a, const Rec& b) { return a.b.minZ < b.b.minZ || (a.b.minZ == b.b.minZ && a.slot < b.slot); });
        pendingSorted = true;
    }

    // The record of a static, found by the minZ it was placed with.
    Rec* findStatic(std::uint32_t slot, float minZ, std::size_t* index = nullptr) {
        if (meta[slot].array == kPending) sortPending();
        SortedArray& a = arrays[meta[slot].array];
        Rec key{};
        key.b.minZ = minZ;
        auto it = std::lower_bound(a.recs.begin(), a.recs.end(), key, byMinZ);
        for (; it != a.recs.end() && it->b.minZ == minZ; ++it) {
            if (it->slot == slot) {
                if (index) *index = std::size_t(it - a.recs.begin());
                return &*it;
            }
        }
        assert(false && "static volume missing from its sorted array");
        return nullptr;
    }

    void removeStatic(std::uint32_t slot, float placedMinZ) {
        staticsChanged = true;
        std::size_t index = 0;
        Rec* r = findStatic(slot, placedMinZ, &index);
        if (!r) return;
        SortedArray& a = arrays[meta[slot].array];
        if (meta[slot].array == kPending) {
            a.recs.erase(a.recs.begin() + std::ptrdiff_t(index));
            return;
        }
        // Tombstone: keeps the order, fails every bounds test, dropped at the next merge.
        r->slot = kDeadSlot;
        r->tag = 0;
        r->b.minX = std::numeric_limits<float>::infinity();
        r->b.maxX = -std::numeric_limits<float>::infinity();
        ++a.dead;
    }

    // Moves pending statics into their class arrays and drops tombstones, when worth it.
    void maintainArrays() {
        sortPending();
        SortedArray& p = arrays[kPending];
        if (p.recs.size() > kPendingMerge) {
            for (const Rec& r : p.recs) {  // already in minZ order, so each staging list is too
                int c = zClass(r.b.maxZ - r.b.minZ);
                staging[c].push_back(r);
                meta[r.slot].array = std::uint8_t(c);
            }
            p.recs.clear();
            p.maxExtent = 0;
        }
        for (int c = 0; c < kClasses; ++c) {
            SortedArray& a = arrays[c];
            bool compact = a.dead > 16 && a.dead * 4 > a.recs.size();
            if (staging[c].empty() && !compact) continue;
            scratch.clear();
            float maxExtent = 0;
            auto keep = [&](const Rec& r) {
                scratch.push_back(r);
                maxExtent = std::max(maxExtent, r.b.maxZ - r.b.minZ);
            };
            std::size_t i = 0, j = 0;
            const std::vector<Rec>& s = staging[c];
            while (i < a.recs.size() || j < s.size()) {
                if (j == s.size() || (i < a.recs.size() && !(s[j].b.minZ < a.recs[i].b.minZ))) {
                    if (a.recs[i].slot != kDeadSlot) keep(a.recs[i]);
                    ++i;
                } else {
                    keep(s[j++]);
                }
            }
            std::swap(a.recs, scratch);
            a.maxExtent = maxExtent;
            a.dead = 0;
            staging[c].clear();
        }
    }

    // Collects the statics in `a` that pair with mover `m`.
    void queryStatics(SortedArray& a, const Rec& m, PairList& out) {
        // Any record with maxZ > m.minZ starts after m.minZ - maxExtent; the slack covers the
        // rounding of that difference (a few extra candidates, never a missed one).
        float lower = m.b.minZ - a.maxExtent;
        lower -= (std::fabs(m.b.minZ) + a.maxExtent) * 1e-6f;
        a.cursor = seek(a.recs, a.cursor, lower);
        const Rec* r = a.recs.data();
        const std::size_t first = a.cursor, n = a.recs.size();
        std::size_t last = first;
        while (last < n && r[last].b.minZ < m.b.maxZ) ++last;
        if (last == first) return;
        // Room for every candidate at once, so that the test loop writes without a check.
        PairRef* dst = out.room(last - first);
        std::size_t kept = 0;
        const std::uint32_t mb = m.bits();
        for (std::size_t k = first; k < last; ++k) {
            const Rec& s = r[k];
            // Both tests taken, no branch on the first (the hot loop): as integers, not a bool `&`.
            bool hit = (int(pairQualifies(mb, s.bits())) & int(boundsOverlap(m.b, s.b))) != 0;
            if (((mb | s.bits()) & kExactBit) && hit) hit = exactPair(m.slot, s.slot);
            dst[kept] = {s.slot, s.serial()};
            kept += hit;
        }
        out.commit(kept);
    }

    // The exact test of two volumes whose bounds overlap, always taken in id order (the same floats
    // whichever of the two is searching).
    bool exactPair(std::uint32_t a, std::uint32_t b) {
        const Geometry& ga = fresh(a);
        const Geometry& gb = fresh(b);
        return meta[a].id < meta[b].id ? shapesOverlap(ga, gb) : shapesOverlap(gb, ga);
    }

    // --- movers ----------------------------------------------------------------------------

    // The mover's pairs vanish with it (no end events).
    void removeMover(std::uint32_t slot) {
        const std::size_t i = moverIndex(slot);
        movers.erase(movers.begin() + std::ptrdiff_t(i));
        moverBoxes.erase(moverBoxes.begin() + std::ptrdiff_t(i));
        moverPrev.erase(moverPrev.begin() + std::ptrdiff_t(i));
        moverPos[slot] = kNotMover;
        moversMoved = true;
    }

    void orphanPairs(std::uint32_t slot) {
        Range& r = moverPrev[moverIndex(slot)];
        for (std::uint32_t k = 0; k < r.count; ++k) orphans.push_back({{slot, meta[slot].serial}, prevPairs[r.begin + k]});
        r = {};
    }

    void sortMovers() {
        // Movers keep last step's order, so this is nearly sorted; a big reshuffle (a restart,
        // many joiners) falls back to a full sort.
        std::size_t budget = 8 * movers.size() + 64;
        for (std::size_t i = 1; i < movers.size(); ++i) {
            if (!(movers[i].b.minZ < movers[i - 1].b.minZ)) continue;
            Rec x = movers[i];
            Range xr = moverPrev[i];
            MoverBox xb = moverBoxes[i];
            std::size_t j = i;
            for (; j > 0 && x.b.minZ < movers[j - 1].b.minZ; --j) {
                movers[j] = movers[j - 1];
                moverPrev[j] = moverPrev[j - 1];
                moverBoxes[j] = moverBoxes[j - 1];
            }
            movers[j] = x;
            moverPrev[j] = xr;
            moverBoxes[j] = xb;
            moversMoved = true;
            if ((budget -= std::min(budget, i - j)) == 0) {
                sortMoversFully();
                break;
            }
        }
    }

    // Records and their lists in one permutation; ties keep their order. Scratch keeps its capacity.
    void sortMoversFully() {
        const std::size_t n = movers.size();
        order.resize(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = std::uint32_t(i);
        std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
            return movers[a].b.minZ < movers[b].b.minZ || (!(movers[b].b.minZ < movers[a].b.minZ) && a < b);
        });
        scratch.resize(n);
        scratchRanges.resize(n);
        scratchBoxes.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            scratch[k] = movers[order[k]];
            scratchRanges[k] = moverPrev[order[k]];
            scratchBoxes[k] = moverBoxes[order[k]];
        }
        movers.swap(scratch);
        moverPrev.swap(scratchRanges);
        moverBoxes.swap(scratchBoxes);
        moversMoved = true;
    }

    void pushEvent(std::uint32_t a, std::uint32_t b, bool begin) { events.push_back({pairKey(a, b), begin}); }

    void diff(std::size_t mover) {
        const Range c = moverCur[mover], p = moverPrev[mover];
        moverPrev[mover] = c;  // this step's pairs are the next step's previous ones
        PairRef* cur = curPairs.begin() + c.begin;
        const PairRef* prev = prevPairs.begin() + p.begin;
        if (c.count > 24)
            std::sort(cur, cur + c.count);
        else
            insertionSort(cur, cur + c.count);
        const std::uint32_t slot = movers[mover].slot;
        std::uint32_t i = 0, j = 0;
        while (i < p.count || j < c.count) {
            if (j == c.count || (i < p.count && prev[i] < cur[j])) {
                if (valid(prev[i])) pushEvent(meta[slot].id, meta[prev[i].slot].id, false);
                ++i;
            } else if (i == p.count || cur[j] < prev[i]) {
                pushEvent(meta[slot].id, meta[cur[j].slot].id, true);
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
    }

    // A mover that did not change keeps last step's pairs with movers that did not change either
    // (same shapes, same order, so the same owner and outcome) and, when no static changed, with
    // statics. Pairs with volumes that left are dropped (they end without an event).
    void keepRestingPairs(std::size_t i) {
        const Range p = moverPrev[i];
        for (std::uint32_t k = 0; k < p.count; ++k) {
            const PairRef ref = prevPairs[p.begin + k];
            if (!valid(ref)) continue;
            const std::uint32_t pos = moverPos[ref.slot];
            const bool keep = pos == kNotMover ? !staticsChanged : !movers[pos].moved();
            if (keep) curPairs.push(ref);
        }
    }

    void step(std::vector<ContactEvent>& out) {
        events.clear();
        for (const Orphan& o : orphans)
            if (valid(o.owner) && valid(o.other))
                pushEvent(meta[o.owner.slot].id, meta[o.other.slot].id, false);
        orphans.clear();

        maintainArrays();
        activeCount = 0;
        for (int a = 0; a <= kClasses; ++a) {
            if (arrays[a].recs.empty()) continue;
            arrays[a].cursor = 0;
            active[activeCount++] = std::uint8_t(a);
        }
        sortMovers();

        // Each mover in z order: against the statics, one sorted array at a time (the search in each
        // starts where the previous mover's ended; statics have no body, so only movers with one
        // can pair with them), then against the movers ahead of it, a sweep along z. Its pairs are
        // appended to one list, so that the step writes memory in order.
        const std::size_t n = movers.size();
        curPairs.clear();
        moverCur.resize(n);
        placeMovers();  // partners are looked up by position below
        for (std::size_t i = 0; i < n; ++i) {
            const Rec m = movers[i];
            const std::uint32_t begin = std::uint32_t(curPairs.size());
            const bool resting = !m.moved();
            if (resting) keepRestingPairs(i);
            if ((m.bits() & kBodyBit) && (!resting || staticsChanged))
                for (int k = 0; k < activeCount; ++k) queryStatics(arrays[active[k]], m, curPairs);
            for (std::size_t j = i + 1; j < n && movers[j].b.minZ < m.b.maxZ; ++j) {
                const Rec& o = movers[j];
                if (resting && !o.moved()) continue;  // kept above if it was a pair
                if (!pairQualifies(m.bits(), o.bits()) || !boundsOverlap(m.b, o.b)) continue;
                if (((m.bits() | o.bits()) & kExactBit) && !exactPair(m.slot, o.slot)) continue;
                // A pair of movers belongs to the one further back. When two movers swap places,
                // the pair changes owner: an end from one and a begin from the other, which cancel.
                curPairs.push({o.slot, o.serial()});
            }
            moverCur[i] = {begin, std::uint32_t(curPairs.size()) - begin};
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Most movers touch nothing, before and now: no call for them (their range still moves on,
            // so that it always lies in the list it names).
            if (moverCur[i].count | moverPrev[i].count) diff(i);
            else moverPrev[i] = moverCur[i];
            movers[i].tag &= ~kMovedBit;
        }
        prevPairs.swap(curPairs);
        staticsChanged = false;

        // Sort by pair key. An end and a begin of the same pair in one step come from a change of
        // owner (a volume became or stopped being a mover, or two movers swapped places) and cancel out.
        std::sort(events.begin(), events.end(),
                  [](const Pending& a, const Pending& b) { return a.key < b.key; });
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (i + 1 < events.size() && events[i + 1].key == events[i].key) {
                assert(events[i].begin != events[i + 1].begin);
                ++i;
                continue;
            }
            out.push_back(eventOf(events[i].key, events[i].begin));
        }
    }

    // --- API -------------------------------------------------------------------------------

    bool add(std::uint32_t id, const TriggerShape& shape, TriggerFlags flags) {
        Geometry g;
        if (ids.find(id) != IdMap::kNone || !makeGeometry(shape, g)) return false;
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = std::uint32_t(meta.size());
            meta.emplace_back();
            geoms.emplace_back();
            moverPos.push_back(kNotMover);
        }
        Meta& v = meta[slot];
        v.id = id;
        v.serial = ++lastSerial;
        if (lastSerial == kSerialLimit - 1) lastSerial = 0;  // 0 stays "free"; serials fit a record's tag
        v.flags = flags;
        v.mover = wantsMover(flags);
        geoms[slot] = g;
        moverPos[slot] = kNotMover;
        if (v.mover)
            addMover(slot);
        else
            insertStatic(slot);
        ids.insert(id, slot);
        ++count;
        return true;
    }

    bool update(std::uint32_t id, const TriggerShape& shape) {
        std::uint32_t slot = ids.find(id);
        if (slot == IdMap::kNone) return false;
        return updateSlot(slot, shape);
    }

    // Movers are re-read at every step. An unrotated box that stays one (a pant of the column) only
    // changes its centre, extents and bounds: the same floats makeGeometry would give.
    [[gnu::always_inline]] bool updateBox(std::uint32_t slot, Vector3 c, Vector3 half) {
        if (moverPos[slot] == kNotMover) return updateSlot(slot, TriggerShape::box(c, half));
        const std::size_t i = moverIndex(slot);
        Rec& r = movers[i];
        if (r.tag & kExactBit) return updateSlot(slot, TriggerShape::box(c, half));  // a sphere or a turned box
        const Vector3 h{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
        const Bounds b{c.z - h.z, c.z + h.z, c.x - h.x, c.x + h.x, c.y - h.y, c.y + h.y};
        // x - x is 0 for a finite x and NaN for an infinity or a NaN: one sum checks all six bounds.
        const float zero = (b.minZ - b.minZ) + (b.maxZ - b.maxZ) + (b.minX - b.minX) + (b.maxX - b.maxX) +
                           (b.minY - b.minY) + (b.maxY - b.maxY);
        if (!(zero == 0.0f)) return false;
        MoverBox& box = moverBoxes[i];
        if (r.b == b && box.center == c && box.half == h) return true;  // not moved: its pairs may be kept
        // Field by field: a whole-struct copy is built on the stack and read back wider than it was
        // written, a stall on every moving pant.
        r.b = b;
        r.tag |= kMovedBit;
        box.center = c;
        box.half = h;
        box.geometryStale = true;
        return true;
    }

    bool updateSlot(std::uint32_t slot, const TriggerShape& shape) {
        Geometry& g = fresh(slot);
        if (meta[slot].mover) {
            const Quaternion& q = shape.rotation;
            if (shape.kind == TriggerShape::Kind::Box && !g.sphere && !g.exact && q.x == 0 && q.y == 0 &&
                q.z == 0 && std::isfinite(q.w))
                return updateBox(slot, shape.center, shape.halfExtents);
            const Geometry old = g;
            if (!makeGeometry(shape, g)) return false;
            if (!sameShape(old, g)) moverChanged(slot);
            return true;
        }
        const Geometry old = g;
        if (!makeGeometry(shape, g)) return false;
        if (old.bounds != g.bounds || old.exact != g.exact) {
            removeStatic(slot, old.bounds.minZ);
            insertStatic(slot);
        } else if (!sameShape(old, g)) {
            // Same bounds, another shape (a box turned the other way): resting movers look again.
            staticsChanged = true;
        }
        return true;
    }

    bool setFlags(std::uint32_t id, TriggerFlags flags) {
        std::uint32_t slot = ids.find(id);
        if (slot == IdMap::kNone) return false;
        fresh(slot);
        Meta& v = meta[slot];
        v.flags = flags;
        bool nowMover = wantsMover(flags);
        if (v.mover == nowMover) {
            if (v.mover)
                moverChanged(slot);
            else if (Rec* r = findStatic(slot, geoms[slot].bounds.minZ)) {
                r->tag = (r->tag & ~7u) | bitsOf(slot);
                staticsChanged = true;
            }
            return true;
        }
        if (v.mover) {
            orphanPairs(slot);
            removeMover(slot);
            v.mover = false;
            insertStatic(slot);
        } else {
            removeStatic(slot, geoms[slot].bounds.minZ);
            v.mover = true;
            addMover(slot);
        }
        return true;
    }

    bool remove(std::uint32_t id) {
        std::uint32_t slot = ids.find(id);
        if (slot == IdMap::kNone) return false;
        if (meta[slot].mover)
            removeMover(slot);
        else
            removeStatic(slot, geoms[slot].bounds.minZ);
        meta[slot].serial = 0;
        ids.erase(id);
        freeSlots.push_back(slot);
        --count;
        return true;
    }
};

TriggerIndex::TriggerIndex() : impl_(std::make_unique<Impl>()) {}
TriggerIndex::~TriggerIndex() = default;
TriggerIndex::TriggerIndex(TriggerIndex&&) noexcept = default;
TriggerIndex& TriggerIndex::operator=(TriggerIndex&&) noexcept = default;

bool TriggerIndex::add(std::uint32_t id, const TriggerShape& shape, TriggerFlags flags) {
    return impl_->add(id, shape, flags);
}
bool TriggerIndex::update(std::uint32_t id, const TriggerShape& shape) {
    return impl_->update(id, shape);
}
std::uint32_t TriggerIndex::slotOf(std::uint32_t id) const {
    std::uint32_t slot = impl_->ids.find(id);
    return slot == IdMap::kNone ? kNoSlot : slot;
}
bool TriggerIndex::updateSlot(std::uint32_t slot, const TriggerShape& shape) {
    assert(slot < impl_->meta.size() && impl_->meta[slot].serial != 0 && "updateSlot on a free slot");
    return impl_->updateSlot(slot, shape);
}
void TriggerIndex::updateBoxes(const BoxMove* moves, std::size_t count) {
    Impl& m = *impl_;
    // A short batch fits the caches: fetching ahead would only cost instructions.
    constexpr std::size_t kAhead = 8, kFetchAheadFrom = 512;
    const std::size_t fetched = count > kFetchAheadFrom ? count : 0;
    m.placeMovers();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < fetched) {
            const std::uint32_t pos = m.moverPos[moves[i + kAhead].slot];
            if (pos != kNotMover) __builtin_prefetch(&m.moverBoxes[pos]);
        }
        const BoxMove& b = moves[i];
        assert(b.slot < m.meta.size() && m.meta[b.slot].serial != 0 && "updateBoxes on a free slot");
        m.updateBox(b.slot, b.center, b.halfExtents);
    }
}
bool TriggerIndex::setFlags(std::uint32_t id, TriggerFlags flags) {
    return impl_->setFlags(id, flags);
}
bool TriggerIndex::setMoving(std::uint32_t id, bool moving) {
    std::uint32_t slot = impl_->ids.find(id);
    if (slot == IdMap::kNone) return false;
    TriggerFlags f = impl_->meta[slot].flags;
    f.moving = moving;
    return impl_->setFlags(id, f);
}
bool TriggerIndex::remove(std::uint32_t id) {
    return impl_->remove(id);
}
bool TriggerIndex::contains(std::uint32_t id) const {
    return impl_->ids.find(id) != IdMap::kNone;
}
std::size_t TriggerIndex::size() const {
    return impl_->count;
}
void TriggerIndex::step(std::vector<ContactEvent>& out) {
    impl_->step(out);
}

// =============================================================================================

struct BruteForceTriggers::Impl {
    struct Volume {
        std::uint32_t id = 0;
        TriggerFlags flags;
        Geometry geom;
    };
    std::vector<Volume> vols;                    // dense; order does not matter
    IdMap ids;                                   // id -> index in vols
    std::vector<std::uint64_t> active, current;  // sorted pair keys
    std::vector<std::uint32_t> bits;             // step scratch

    Volume* find(std::uint32_t id) {
        std::uint32_t i = ids.find(id);
        return i == IdMap::kNone ? nullptr : &vols[i];
    }
};

BruteForceTriggers::BruteForceTriggers() : impl_(std::make_unique<Impl>()) {}
BruteForceTriggers::~BruteForceTriggers() = default;

bool BruteForceTriggers::add(std::uint32_t id, const TriggerShape& shape, TriggerFlags flags) {
    Geometry g;
    if (impl_->find(id) || !makeGeometry(shape, g)) return false;
    impl_->ids.insert(id, std::uint32_t(impl_->vols.size()));
    impl_->vols.push_back({id, flags, g});
    return true;
}

bool BruteForceTriggers::update(std::uint32_t id, const TriggerShape& shape) {
    Geometry g;
    Impl::Volume* v = impl_->find(id);
    if (!v || !makeGeometry(shape, g)) return false;
    v->geom = g;
    return true;
}

bool BruteForceTriggers::setFlags(std::uint32_t id, TriggerFlags flags) {
    Impl::Volume* v = impl_->find(id);
    if (!v) return false;
    v->flags = flags;
    return true;
}

bool BruteForceTriggers::setMoving(std::uint32_t id, bool moving) {
    Impl::Volume* v = impl_->find(id);
    if (!v) return false;
    v->flags.moving = moving;
    return true;
}

bool BruteForceTriggers::remove(std::uint32_t id) {
    std::uint32_t i = impl_->ids.find(id);
    if (i == IdMap::kNone) return false;
    auto& vols = impl_->vols;
    impl_->ids.erase(id);
    if (i + 1 != vols.size()) {
        vols[i] = vols.back();
        impl_->ids.erase(vols[i].id);
        impl_->ids.insert(vols[i].id, i);
    }
    vols.pop_back();
    std::erase_if(impl_->active, [id](std::uint64_t k) {
        return std::uint32_t(k >> 32) == id || std::uint32_t(k & 0xffffffffu) == id;
    });
    return true;
}

bool BruteForceTriggers::contains(std::uint32_t id) const {
    return impl_->ids.find(id) != IdMap::kNone;
}
std::size_t BruteForceTriggers::size() const {
    return impl_->vols.size();
}

void BruteForceTriggers::step(std::vector<ContactEvent>& out) {
    auto& vols = impl_->vols;
    auto& cur = impl_->current;
    auto& bits = impl_->bits;
    cur.clear();
    bits.clear();
    for (const Impl::Volume& v : vols) bits.push_back(flagBits(v.flags));
    // Every pair needs a body, so each pair is visited once from its body (from the first of two).
    for (std::size_t i = 0; i < vols.size(); ++i) {
        if (!(bits[i] & kBodyBit)) continue;
        for (std::size_t j = 0; j < vols.size(); ++j) {
            if (j == i || (j < i && (bits[j] & kBodyBit)) || !pairQualifies(bits[i], bits[j])) continue;
            const Impl::Volume& a = vols[i];
            const Impl::Volume& b = vols[j];
            bool overlap = a.id < b.id ? pairOverlaps(a.geom, b.geom) : pairOverlaps(b.geom, a.geom);
            if (overlap) cur.push_back(pairKey(a.id, b.id));
        }
    }
    std::sort(cur.begin(), cur.end());
    const auto& act = impl_->active;
    std::size_t i = 0, j = 0;
    while (i < act.size() || j < cur.size()) {
        if (j == cur.size() || (i < act.size() && act[i] < cur[j])) {
            out.push_back(eventOf(act[i++], false));
        } else if (i == act.size() || cur[j] < act[i]) {
            out.push_back(eventOf(cur[j++], true));
        } else {
            ++i;
            ++j;
        }
    }
    std::swap(impl_->active, impl_->current);
}

}  // namespace engine
