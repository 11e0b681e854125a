/*
 * Checks the contact events that two implementations of one trigger world report, with objects
 * added, moved, reflagged or removed between calls to step. The typed tests build small scenes and
 * compare each step's events with a hand-written list, so both implementations are held to the
 * same answers. The randomised test keeps its own copy of every object, applies each change to
 * both worlds and requires equal event streams, while a separate checker follows which pairs are
 * active. Changes go in first and step comes after them, because the events describe what differs
 * from the previous step.
 */
#include "engine/physics/trigger_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <vector>

namespace engine {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look through the unnamed
// namespace below, so it stands in engine itself. Moved down there, failures would print raw bytes
// instead of ids.
static void PrintTo(const ContactEvent& e, std::ostream* os) {
    *os << (e.begin ? "begin(" : "end(") << e.idA << ", " << e.idB << ")";
}

namespace {

using Events = std::vector<ContactEvent>;

// The fields are isTrigger, hasBody and moving, in that order, here and in every braced flag list
// below.
constexpr TriggerFlags kStaticTrigger{true, false, false};
constexpr TriggerFlags kKinematicMover{false, true, true};
constexpr TriggerFlags kKinematicTrigger{true, true, true};

// Does not sort its ids: events carry the smaller id first, so pass the smaller one as a or the
// comparison fails.
ContactEvent begins(std::uint32_t a, std::uint32_t b) {
    return {a, b, true};
}
ContactEvent ends(std::uint32_t a, std::uint32_t b) {
    return {a, b, false};
}

// Takes the half extent, so the side is 2 * half: cube(0, 0, 10, 1) spans 9 to 11 in z.
TriggerShape cube(float x, float y, float z, float half) {
    return TriggerShape::box({x, y, z}, {half, half, half});
}

// The direct cases run on the index and on the brute force, which must agree on every rule.
template <class T>
class TriggerContacts : public ::testing::Test {
  protected:
    // Starts from an empty vector on each call, so a test sees the events of this step alone,
    // while the world keeps its contacts between calls.
    Events step() {
        Events out;
        world.step(out);
        return out;
    }
    // GoogleTest builds a new fixture for each test, so no objects or contacts carry over from one
    // test to the next.
    T world;
};
using Implementations = ::testing::Types<TriggerIndex, BruteForceTriggers>;
TYPED_TEST_SUITE(TriggerContacts, Implementations);

TYPED_TEST(TriggerContacts, KinematicBoxThroughStaticTriggerEntersThenExits) {
    auto& w = this->world;
    ASSERT_TRUE(w.add(1, cube(0, 0, 10, 1), kStaticTrigger));  // z in (9, 11)
    ASSERT_TRUE(w.add(2, cube(0, 0, 0, 0.5f), kKinematicMover));
    std::vector<std::pair<float, ContactEvent>> seen;
    // Steps of 0.5 are exact in float, so the loop lands precisely on the touching positions. At z
    // = 8.5 the mover's front face is at 9; at z = 11.5 its back face is at 11.
    for (float z = 0; z <= 20; z += 0.5f) {
        ASSERT_TRUE(w.update(2, cube(0, 0, z, 0.5f)));
        for (const ContactEvent& e : this->step()) seen.push_back({z, e});
    }
    // Touching at z = 8.5 and z = 11.5 is not overlapping.
    std::vector<std::pair<float, ContactEvent>> expected{{9.0f, begins(1, 2)}, {11.5f, ends(1, 2)}};
    // Comparing the whole list also proves that the steps in between, such as z = 10 with the
    // mover fully inside, repeat no event.
    EXPECT_EQ(seen, expected);
}

TYPED_TEST(TriggerContacts, TwoMovingTriggersBeginOnOverlapAndEndOnTouch) {
    auto& w = this->world;
    ASSERT_TRUE(w.add(7, cube(0, 0, 100, 0.5f), kKinematicTrigger));
    // Object 7 ends at z = 100.5 and object 3 starts there, so the first step reports nothing.
    ASSERT_TRUE(w.add(3, cube(0, 0, 101, 0.5f), kKinematicTrigger));
    EXPECT_TRUE(this->step().empty());
    ASSERT_TRUE(w.update(3, cube(0, 0, 100.75f, 0.5f)));
    ASSERT_TRUE(w.update(7, cube(0, 0.5f, 100, 0.5f)));
    // Now 3 starts at 100.25, which is 0.25 inside 7, and they share 0.5 in y. The event names 3
    // first although 7 was added first.
    EXPECT_EQ(this->step(), (Events{begins(3, 7)}));
    EXPECT_TRUE(this->step().empty());
    ASSERT_TRUE(w.update(7, cube(0, -0.5f, 100, 0.5f)));  // still overlapping: nothing new
    EXPECT_TRUE(this->step().empty());
    ASSERT_TRUE(w.update(3, cube(1, 0, 100.75f, 0.5f)));  // faces touch in x
    EXPECT_EQ(this->step(), (Events{ends(3, 7)}));
}

// In the test below, a becomes the static trigger and b the kinematic mover.
struct TouchCase {
    const char* name;
    TriggerShape a, b;
    bool overlap;
};

TYPED_TEST(TriggerContacts, TouchingIsNotOverlapping) {
    // Floats near 3000 lie 1/4096 apart. The first cube ends at 3000.5 and the second starts at
    // 3000.5 or, with this value, at 3000.5 - 1/4096, so a tolerance or a lossy bounds sum would
    // get one of the two cases wrong.
    const float below = std::nextafter(3000.75f, 0.0f);  // one float step closer
    // Half extents (2, 1, 1) turned by 90 degrees reach 2 along z. The box at z = 10 then ends at
    // 12, exactly where a unit cube at 13 begins, and rounding in the rotation must not turn that
    // into an overlap.
    const Quaternion turned = Quaternion::angleAxis(90, Vector3::up());
    const TouchCase cases[] = {
        {"faces in z", cube(0, 0, 10, 1), cube(0, 0, 12, 1), false},
        {"faces in x", cube(0, 0, 10, 1), cube(2, 0, 10, 1), false},
        {"faces in y", cube(0, 0, 10, 1), cube(0, -2, 10, 1), false},
        {"edges only", cube(0, 0, 10, 1), cube(2, 2, 10, 1), false},
        {"far along z", cube(0, 0, 3000.25f, 0.25f), cube(0, 0, 3000.75f, 0.25f), false},
        {"far along z, one float step in", cube(0, 0, 3000.25f, 0.25f), cube(0, 0, below, 0.25f), true},
        {"spheres", TriggerShape::sphere({0, 0, 10}, 1), TriggerShape::sphere({0, 2, 10}, 1), false},
        {"spheres overlapping", TriggerShape::sphere({0, 0, 10}, 1), TriggerShape::sphere({0, 1.999f, 10}, 1),
         true},
        {"sphere on a face", cube(0, 0, 10, 1), TriggerShape::sphere({0, 0, 12}, 1), false},
        {"sphere into a face", cube(0, 0, 10, 1), TriggerShape::sphere({0, 0, 11.999f}, 1), true},
        {"quarter-turned box on a face", TriggerShape::box({0, 0, 10}, {2, 1, 1}, turned), cube(0, 0, 13, 1),
         false},
        {"quarter-turned box into a face", TriggerShape::box({0, 0, 10}, {2, 1, 1}, turned),
         cube(0, 0, 12.999f, 1), true},
    };
    std::uint32_t id = 1;
    for (const TouchCase& c : cases) {
        // A world for each case, not the fixture's, so that shapes of earlier cases cannot add
        // events.
        TypeParam w;
        // The two initialisers run left to right, so a is smaller than b, as begins(a, b) needs.
        std::uint32_t a = id++, b = id++;
        ASSERT_TRUE(w.add(a, c.a, kStaticTrigger));
        ASSERT_TRUE(w.add(b, c.b, kKinematicMover));
        Events out;
        w.step(out);
        EXPECT_EQ(out, c.overlap ? Events{begins(a, b)} : Events{}) << c.name;
    }
}

TYPED_TEST(TriggerContacts, RemovalEndsNothingAndReAddBeginsAnew) {
    auto& w = this->world;
    ASSERT_TRUE(w.add(1, cube(0, 0, 0, 1), kStaticTrigger));
    ASSERT_TRUE(w.add(2, cube(0, 0, 0.5f, 1), kKinematicMover));
    ASSERT_TRUE(w.add(3, cube(0, 0, -0.5f, 1), kKinematicMover));
    // Objects 2 and 3 overlap each other too, but neither is a trigger, so that pair is absent.
    EXPECT_EQ(this->step(), (Events{begins(1, 2), begins(1, 3)}));
    // Removing an object drops its contacts without end events. Whoever tracks active pairs must
    // forget those of the removed id, as Protocol::removed does below.
    ASSERT_TRUE(w.remove(1));
    EXPECT_FALSE(w.remove(1));
    EXPECT_TRUE(this->step().empty());
    ASSERT_TRUE(w.add(1, cube(0, 0, 0, 1), kStaticTrigger));
    EXPECT_EQ(this->step(), (Events{begins(1, 2), begins(1, 3)}));
    // Removed and re-added between two steps: the old contact vanished, a new one begins.
    ASSERT_TRUE(w.remove(2));
    ASSERT_TRUE(w.add(2, cube(0, 0, 0.5f, 1), kKinematicMover));
    // Only the pair of the re-added object begins. The contact of 1 and 3 was not touched and must
    // not be reported again.
    EXPECT_EQ(this->step(), (Events{begins(1, 2)}));
    EXPECT_TRUE(this->step().empty());
}

struct RuleCase {
    TriggerFlags a, b;
    bool reports;
};

// A pair reports when at least one side is a trigger and at least one side has a body; one object
// may supply both. The moving flag plays no part in the rule.
TYPED_TEST(TriggerContacts, PairNeedsATriggerAndABody) {
    const RuleCase cases[] = {
        {{true, false, false}, {true, false, false}, false},  // two static triggers
        {{true, false, false}, {false, false, true}, false},  // body-less mover through a trigger
        {{true, false, true}, {true, false, true}, false},    // two body-less moving triggers
        {{false, true, true}, {false, false, false}, false},  // body against a plain collider
        {{false, true, true}, {false, true, true}, false},    // two bodies, no trigger
        {{true, false, false}, {false, true, true}, true},
        {{true, true, true}, {false, false, false}, true},  // trigger with a body, plain collider
        {{true, true, true}, {true, true, true}, true},
        {{true, true, false}, {true, false, false}, true},  // a body not marked moving still counts
    };
    for (const RuleCase& c : cases) {
        TypeParam w;
        ASSERT_TRUE(w.add(1, cube(0, 0, 0, 1), c.a));
        // The cubes overlap by 1.5 in x and z in every case, so the flags alone decide the result.
        ASSERT_TRUE(w.add(2, cube(0.5f, 0, 0.5f, 1), c.b));
        Events out;
        w.step(out);
        EXPECT_EQ(out, c.reports ? Events{begins(1, 2)} : Events{})
            << c.a.isTrigger << c.a.hasBody << c.a.moving << " / " << c.b.isTrigger << c.b.hasBody
            << c.b.moving;
    }
}

TYPED_TEST(TriggerContacts, FlagChangesWhileOverlapping) {
    auto& w = this->world;
    ASSERT_TRUE(w.add(4, cube(0, 0, 0, 1), kStaticTrigger));
    ASSERT_TRUE(w.add(9, cube(0, 0, 1, 1), kKinematicMover));
    // Spans z from 1.75 to 2.75: object 9 ends at 2 and is reached, object 4 ends at 1 and is not.
    ASSERT_TRUE(w.add(2, cube(0, 0, 2.25f, 0.5f), kStaticTrigger));  // overlaps 9 only
    EXPECT_EQ(this->step(), (Events{begins(2, 9), begins(4, 9)}));
    // The static trigger starts moving, the body stops being a mover: the same pairs, no events.
    ASSERT_TRUE(w.setMoving(4, true));
    // With 4 now the moving side and 9 the still one, the active pair has to survive the change of
    // roles without an end or a second begin.
    ASSERT_TRUE(w.setMoving(9, false));
    EXPECT_TRUE(this->step().empty());
    // No shape moves here. Neither pair has a body left, so both end, with events, unlike the
    // silent drop on removal.
    ASSERT_TRUE(w.setFlags(9, {false, false, false}));  // the body goes away
    EXPECT_EQ(this->step(), (Events{ends(2, 9), ends(4, 9)}));
    // The body on the trigger itself satisfies the rule for 4 and 9. The pair 2 and 9 still has
    // none and stays silent.
    ASSERT_TRUE(w.setFlags(4, {true, true, false}));  // the trigger gets one
    EXPECT_EQ(this->step(), (Events{begins(4, 9)}));
    ASSERT_TRUE(w.setFlags(4, {false, true, true}));  // and is no trigger any more
    EXPECT_EQ(this->step(), (Events{ends(4, 9)}));
    // Flag changes on an unknown id are refused with false and do not create the object.
    EXPECT_FALSE(w.setFlags(99, {}));
    EXPECT_FALSE(w.setMoving(99, true));
}

// Each case starts apart and then moves near, so it covers both a false hit from the bounds and a
// missed real one.
struct ExactCase {
    const char* name;
    TriggerShape fixed;        // a static trigger
    TriggerShape apart, near;  // a kinematic mover: bounds overlap in both, shapes only when near
    bool moverFirst;           // the mover gets the smaller id (the test runs in its frame)
};

// Declared ahead because the table of cases below calls both helpers; their definitions follow
// further down.
TriggerShape offFace(Vector3 center, float gap);
TriggerShape crossedEdges(float height, bool upper);

TYPED_TEST(TriggerContacts, RotatedBoxesAndSpheresAreTestedExactly) {
    // Its bounds reach 1.414 in x and z. The small cube at 1.2 has its nearest corner at (1.1,
    // 1.1), within the bounds, but 1.1 + 1.1 = 2.2 is outside the diamond. At 0.6 the corner gives
    // 0.5 + 0.5 = 1, which is inside.
    const Quaternion diamond = Quaternion::angleAxis(45, Vector3::up());  // |x| + |z| < sqrt(2)
    const TriggerShape bigDiamond = TriggerShape::box({0, 0, 0}, {1, 1, 1}, diamond);
    // For the sphere at a box's corner, the corner (1, 1) is 0.57 away from a centre at 1.4 and
    // 0.42 away from one at 1.3, on either side of the radius 0.5.
    const ExactCase cases[] = {
        {"small box in a corner of a diamond's bounds", bigDiamond, cube(1.2f, 0, 1.2f, 0.1f),
         cube(0.6f, 0, 0.6f, 0.1f), false},
        {"diamond beside a small box", cube(1.2f, 0, 1.2f, 0.1f), bigDiamond,
         TriggerShape::box({0.6f, 0, 0.6f}, {1, 1, 1}, diamond), false},
        {"sphere by a diamond's edge", bigDiamond, TriggerShape::sphere({1.2f, 0, 1.2f}, 0.3f),
         TriggerShape::sphere({0.9f, 0, 0.9f}, 0.3f), false},
        {"sphere by a box's corner", cube(0, 0, 0, 1), TriggerShape::sphere({1.4f, 0, 1.4f}, 0.5f),
         TriggerShape::sphere({1.3f, 0, 1.3f}, 0.5f), true},
        // Both turned on all axes: only the big box's face normal separates them.
        {"small box off a big box's face",
         TriggerShape::box({}, {1, 1, 1}, Quaternion::fromEuler({20, 35, 10})), offFace({}, 0.02f),
         offFace({}, -0.02f), false},
        {"small box off a big box's face, small first",
         TriggerShape::box({}, {1, 1, 1}, Quaternion::fromEuler({20, 35, 10})), offFace({}, 0.02f),
         offFace({}, -0.02f), true},
        // Only the axis across both edges separates them.
        {"cubes on crossed edges", crossedEdges(0, false), crossedEdges(2.95f, true),
         crossedEdges(2.7f, true), false},
    };
    for (const ExactCase& c : cases) {
        TypeParam w;
        // Swapping the ids swaps which shape comes first in the pair, while the expected event
        // remains (1, 2) for both orders.
        const std::uint32_t fixedId = c.moverFirst ? 2 : 1, moverId = c.moverFirst ? 1 : 2;
        ASSERT_TRUE(w.add(fixedId, c.fixed, kStaticTrigger));
        ASSERT_TRUE(w.add(moverId, c.apart, kKinematicMover));
        Events out;
        w.step(out);
        EXPECT_EQ(out, Events{}) << c.name;
        ASSERT_TRUE(w.update(moverId, c.near));
        out.clear();
        w.step(out);
        EXPECT_EQ(out, Events{begins(1, 2)}) << c.name;
    }
}

TYPED_TEST(TriggerContacts, StaticTurnedWithinItsBoundsIsTestedAgainstAStillMover) {
    // A long static box turned +30 and -30 degrees has the same bounds, not the same inside: the
    // mover that stands still on its +30 axis is inside one and not the other.
    auto& w = this->world;
    const Quaternion plus = Quaternion::angleAxis(30, Vector3::up()), minus = Quaternion::angleAxis(-30, Vector3::up());
    // A point 1.5 along the +30 axis, within the half length of 2. Seen from the -30 box it lies
    // 1.5 * sin(60) = 1.3 off the axis, well beyond the half width of 0.5 plus the small cube.
    const Vector3 onAxis = plus * Vector3{1.5f, 0, 0};
    ASSERT_TRUE(w.add(1, TriggerShape::box({}, {2, 0.5f, 0.5f}, plus), kStaticTrigger));
    ASSERT_TRUE(w.add(2, cube(onAxis.x, 0, onAxis.z, 0.1f), kKinematicMover));
    EXPECT_EQ(this->step(), Events{begins(1, 2)});
    EXPECT_EQ(this->step(), Events{});
    // Only the static is updated. Testing again just what is marked moving, or just what changed
    // its bounds, would miss this end.
    ASSERT_TRUE(w.update(1, TriggerShape::box({}, {2, 0.5f, 0.5f}, minus)));
    EXPECT_EQ(this->step(), Events{ends(1, 2)});
    ASSERT_TRUE(w.update(1, TriggerShape::box({}, {2, 0.5f, 0.5f}, plus)));
    EXPECT_EQ(this->step(), Events{begins(1, 2)});
}

// A 0.3 cube turned (-15, 70, 40) just off the +x face of a unit cube turned (20, 35, 10).
TriggerShape offFace(Vector3 center, float gap) {
    const Quaternion big = Quaternion::fromEuler({20, 35, 10}), small = Quaternion::fromEuler({-15, 70, 40});
    // The outward normal of the big cube's +x face in world space, the one direction along which
    // the gap is measured.
    Vector3 n = big * Vector3::right();
    // Adds up how far the small cube extends along n: each half extent of 0.3 times the size of
    // its axis's component along n.
    float reach = 0;
    for (Vector3 a : {Vector3::right(), Vector3::up(), Vector3::forward()})
        reach += 0.3f * std::fabs(dot(n, small * a));
    // The face lies 1 from the big cube's centre, so a gap of 0.02 leaves that much space and
    // -0.02 sinks the nearest corner that deep.
    return TriggerShape::box(center + n * (1 + reach + gap), {0.3f, 0.3f, 0.3f}, small);
}

// Unit cubes standing on an edge, the lower one's along z, the upper one's along x, in a tilted
// frame so that no world axis separates them. The edges meet at a height of 2*sqrt(2); below
// about 3.83 no face axis separates them either.
TriggerShape crossedEdges(float height, bool upper) {
    // Applied after the 45-degree turn and to the centre as well, so height runs along the tilted
    // up axis and the two edges stay crossed.
    const Quaternion tilt = Quaternion::fromEuler({30, 0, 20});
    Quaternion onEdge = Quaternion::angleAxis(45, upper ? Vector3::right() : Vector3::forward());
    // The edges meet at 2.83, so the height 2.95 leaves a gap of about 0.12 and 2.7 overlaps by
    // about 0.13.
    return TriggerShape::box(tilt * Vector3{0, height, 0}, {1, 1, 1}, tilt * onEdge);
}

TYPED_TEST(TriggerContacts, RejectsBadInputAndKeepsState) {
    auto& w = this->world;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(w.add(1, cube(nan, 0, 0, 1), kStaticTrigger));
    EXPECT_FALSE(w.add(1, cube(0, 0, 0, inf), kStaticTrigger));
    EXPECT_FALSE(w.add(1, TriggerShape::box({}, {1, 1, 1}, {nan, 0, 0, 1}), kStaticTrigger));
    // Both inputs are finite, but 3e38 + 3e38 exceeds the largest float, about 3.4e38, so checking
    // the inputs alone is not enough.
    EXPECT_FALSE(w.add(1, cube(3e38f, 0, 0, 3e38f), kStaticTrigger));  // bounds overflow
    // A refused add leaves no trace, and the id is still free for the add that follows.
    EXPECT_FALSE(w.contains(1));
    ASSERT_TRUE(w.add(1, cube(0, 0, 0, 1), kStaticTrigger));
    // A duplicate id is refused and the first shape stays. Had this cube at x = 5 replaced it, the
    // begin expected below would not come.
    EXPECT_FALSE(w.add(1, cube(5, 0, 0, 1), kStaticTrigger));
    ASSERT_TRUE(w.add(2, cube(0, 0, 1, 1), kKinematicMover));
    EXPECT_EQ(this->step(), (Events{begins(1, 2)}));
    EXPECT_FALSE(w.update(2, TriggerShape::sphere({0, 0, nan}, 1)));
    EXPECT_FALSE(w.update(1, cube(0, 0, -inf, 1)));
    EXPECT_FALSE(w.update(42, cube(0, 0, 0, 1)));
    // The refused updates left both old shapes in place, so the contact neither ends nor begins
    // again.
    EXPECT_TRUE(this->step().empty());
    EXPECT_EQ(w.size(), 2u);
    // Mirrored sizes count by magnitude.
    ASSERT_TRUE(w.update(2, TriggerShape::box({0, 0, 2.5f}, {-1, -1, -1})));
    EXPECT_EQ(this->step(), (Events{ends(1, 2)}));
}

TYPED_TEST(TriggerContacts, EventsComeSortedByPairKey) {
    auto& w = this->world;
    // Ids deliberately out of creation order.
    ASSERT_TRUE(w.add(50, cube(0, 0, 0, 1), kStaticTrigger));
    ASSERT_TRUE(w.add(8, cube(0, 0, 0.5f, 1), kKinematicTrigger));
    ASSERT_TRUE(w.add(30, cube(0, 0, -0.5f, 1), kKinematicTrigger));
    ASSERT_TRUE(w.add(5, cube(0, 0, 0.25f, 1), kStaticTrigger));
    // All four overlap, yet 5 and 50 form no pair because both are static triggers without a body.
    EXPECT_EQ(this->step(),
              (Events{begins(5, 8), begins(5, 30), begins(8, 30), begins(8, 50), begins(30, 50)}));
    ASSERT_TRUE(w.update(30, cube(0, 0, 100, 1)));
    ASSERT_TRUE(w.add(1, cube(0, 0, 100, 1), kStaticTrigger));
    // Begins and ends share one order by pair; they are not grouped by kind.
    EXPECT_EQ(this->step(), (Events{begins(1, 30), ends(5, 30), ends(8, 30), ends(30, 50)}));
}

// ---------------------------------------------------------------------------------------------
// Randomised: a long track, movers joining and leaving, statics switched off and on, moved,
// flags flipped. The index must give the brute force's stream, step by step.

class Rng {
  public:
    explicit Rng(std::uint32_t seed) : g_(seed) {}
    // Keeps the top 24 bits, which a float holds exactly, and scales by 1/2^24 to a fraction in
    // [0, 1). Standard distributions may differ between libraries, whereas mt19937 gives the same
    // numbers everywhere for a given seed.
    float uniform(float a, float b) { return a + (b - a) * float(g_() >> 8) * (1.0f / 16777216.0f); }
    // Returns 0 to n - 1; n must be positive, since the modulo by zero is undefined.
    int below(int n) { return int(g_() % std::uint32_t(n)); }
    bool chance(float p) { return uniform(0, 1) < p; }
    float lattice(float a, float b) { return std::round(uniform(a, b) * 4) / 4; }  // multiples of 0.25

  private:
    std::mt19937 g_;
};

// The test's own record of an object. Changes are made here first and then passed to both worlds,
// so the record must match what they hold.
struct Body {
    std::uint32_t id;
    TriggerShape shape;
    TriggerFlags flags;
    float vz = 0;     // per step
    float baseX = 0;  // wobbling movers
    bool lattice = false;
    bool spins = false;
    // While false, the object is in neither world, but its shape and flags are kept for adding it
    // back.
    bool present = true;
};

TriggerShape randomShape(Rng& r, Vector3 at, bool lattice) {
    // Centres and half extents in multiples of 0.25 put the faces on multiples of 0.25 too, so
    // exact touches happen often instead of almost never.
    if (lattice) {
        float hx = 0.25f * float(1 + r.below(4)), hy = 0.25f * float(1 + r.below(3)),
              hz = 0.25f * float(1 + r.below(4));
        return TriggerShape::box(at, {hx, hy, hz});
    }
    // Of ten draws, 0 to 2 give a sphere, 3 to 5 an unturned box, 6 and 7 a box turned about the
    // up axis, and 8 and 9 one turned on all axes.
    int kind = r.below(10);
    if (kind < 3) return TriggerShape::sphere(at, r.uniform(0.2f, 1.5f));
    Vector3 half{r.uniform(0.1f, 2), r.uniform(0.1f, 1.5f), r.uniform(0.1f, 3)};
    if (kind < 6) return TriggerShape::box(at, half);
    Quaternion q = kind < 8
                       ? Quaternion::angleAxis(r.uniform(0, 360), Vector3::up())
                       : Quaternion::fromEuler({r.uniform(0, 360), r.uniform(0, 360), r.uniform(0, 360)});
    return TriggerShape::box(at, half, q);
}

// Checks the contact protocol on a stream: a begin only for an inactive pair, an end only for an
// active one, pairs ordered by key within a step.
class Protocol {
  public:
    // A failed ASSERT only returns from this function, so the caller has to look for a fatal
    // failure itself.
    void check(const Events& events, int stepIndex) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            const ContactEvent& e = events[i];
            ASSERT_LT(e.idA, e.idB) << "step " << stepIndex;
            if (i > 0) {
                const ContactEvent& p = events[i - 1];
                // The order is strict, so a pair cannot appear twice in one step, not even as an
                // end followed by a begin.
                ASSERT_TRUE(p.idA < e.idA || (p.idA == e.idA && p.idB < e.idB)) << "step " << stepIndex;
            }
            // The smaller id fills the upper 32 bits, which gives each pair its own key: (3, 7)
            // becomes 3 * 2^32 + 7.
            std::uint64_t key = std::uint64_t(e.idA) << 32 | e.idB;
            if (e.begin) {
                ASSERT_TRUE(active_.insert(key).second) << "double begin at step " << stepIndex;
            } else {
                ASSERT_EQ(active_.erase(key), 1u) << "end without begin at step " << stepIndex;
            }
        }
    }
    // Needed after each removal: the worlds send no end for it, so a begin after adding the object
    // back would otherwise count as a double begin.
    void removed(std::uint32_t id) {
        std::erase_if(active_, [id](std::uint64_t k) {
            return std::uint32_t(k >> 32) == id || std::uint32_t(k) == id;
        });
    }

  private:
    std::set<std::uint64_t> active_;
};

TEST(TriggerIndexRandomised, MatchesBruteForceStepByStep) {
    constexpr float kTrack = 3000;
    constexpr int kSteps = 2000;
    // A fixed seed repeats the same scene on each run, so a failing step number can be reached
    // again.
    Rng r(20240611);
    TriggerIndex index;
    BruteForceTriggers brute;
    Protocol protocol;
    std::vector<Body> statics, movers;
    std::vector<std::size_t> switchedOff;  // statics currently removed
    std::uint32_t nextId = 1;

    // Both worlds must give the same answer, and that answer must be true. The ASSERTs in these
    // lambdas leave only the lambda; the loop below picks the failure up after the step.
    auto addBoth = [&](const Body& b) {
        bool a = index.add(b.id, b.shape, b.flags);
        ASSERT_EQ(a, brute.add(b.id, b.shape, b.flags));
        ASSERT_TRUE(a);
    };
    auto removeBoth = [&](std::uint32_t id) {
        ASSERT_TRUE(index.remove(id));
        ASSERT_TRUE(brute.remove(id));
        protocol.removed(id);
    };
    auto updateBoth = [&](const Body& b) {
        ASSERT_TRUE(index.update(b.id, b.shape));
        ASSERT_TRUE(brute.update(b.id, b.shape));
    };
    auto flagsBoth = [&](const Body& b) {
        ASSERT_TRUE(index.setFlags(b.id, b.flags));
        ASSERT_TRUE(brute.setFlags(b.id, b.flags));
    };

    for (int i = 0; i < 600; ++i) {
        Body b;
        b.id = nextId++;
        b.lattice = r.chance(0.5f);
        Vector3 at = b.lattice ? Vector3{r.lattice(-3, 3), r.lattice(-1, 1), r.lattice(0, kTrack)}
                               : Vector3{r.uniform(-3, 3), r.uniform(-1, 1), r.uniform(0, kTrack)};
        b.shape = randomShape(r, at, b.lattice);
        b.flags = {r.chance(0.8f), r.chance(0.03f), false};
        statics.push_back(b);
        addBoth(b);
    }
    // Only builds the record. The caller still has to store it in movers, add it to both worlds
    // and have its id in moverIds.
    auto newMover = [&](float z) {
        Body b;
        b.id = nextId++;
        b.lattice = r.chance(0.5f);
        b.baseX = b.lattice ? r.lattice(-2, 2) : r.uniform(-2, 2);
        Vector3 at{b.baseX, b.lattice ? r.lattice(-1, 1) : r.uniform(-1, 1),
                   b.lattice ? std::round(z * 4) / 4 : z};
        b.shape = randomShape(r, at, b.lattice);
        b.flags = {r.chance(0.6f), r.chance(0.85f), true};
        // On the lattice the speed is -0.25, 0, 0.25, 0.5 or 0.75, which keeps the faces on
        // multiples of 0.25.
        b.vz = b.lattice ? 0.25f * float(r.below(5) - 1) : r.uniform(-0.3f, 1.2f);
        b.spins = !b.lattice && b.shape.kind == TriggerShape::Kind::Box && r.chance(0.3f);
        return b;
    };
    for (int i = 0; i < 100; ++i) {
        Body b = newMover(r.uniform(0, kTrack));
        movers.push_back(b);
        addBoth(b);
    }
    // Columns: movers one behind the other, overlapping or exactly touching their neighbours.
    for (int c = 0; c < 6; ++c) {
        float z = std::round(r.uniform(0, kTrack) * 4) / 4;
        float x = r.lattice(-2, 2);
        // The spacing is 0.5, so a half extent of 0.25 makes neighbours touch without contact and
        // 0.3 makes them overlap by 0.1.
        float half = c % 2 == 0 ? 0.25f : 0.3f;
        for (int k = 0; k < 8; ++k) {
            Body b;
            b.id = nextId++;
            b.lattice = true;
            b.baseX = x;
            b.shape = TriggerShape::box({x, 0, z + 0.5f * float(k)}, {half, half, half});
            b.flags = {true, true, true};
            b.vz = 0.5f;
            movers.push_back(b);
            addBoth(b);
        }
    }

    long totalBegins = 0, totalEnds = 0, moverPairs = 0;
    std::set<std::uint32_t> moverIds;
    for (const Body& b : movers) moverIds.insert(b.id);
    Events fromIndex, fromBrute;
    for (int s = 0; s < kSteps; ++s) {
        // Movers move; some wrap around to the start of the track.
        for (Body& b : movers) {
            // An absent mover must be skipped, because update returns false for an unknown id and
            // updateBoth asserts true.
            if (!b.present) continue;
            Vector3& c = b.shape.center;
            c.z += b.vz;
            // The wrap is a jump across the whole track in one step, so contacts at one end must
            // end while those at the other begin.
            if (c.z > kTrack) c.z = 0;
            if (c.z < 0) c.z = kTrack;
            if (b.lattice) {
                if (r.chance(0.05f)) c.x += r.chance(0.5f) ? 0.25f : -0.25f;
            } else {
                c.x = b.baseX + 0.5f * std::sin(0.05f * float(s) + float(b.id));
            }
            // Sets the angle from the step number, 7 degrees per step, and replaces whatever
            // rotation the box started with.
            if (b.spins) b.shape.rotation = Quaternion::angleAxis(float(s * 7 % 360), Vector3::up());
            // The flag flips below can clear moving while the body keeps its speed, so objects not
            // marked moving are updated here too.
            updateBoth(b);
        }
        // Movers leave and come back, new ones join.
        if (r.chance(0.08f)) {
            Body& b = movers[std::size_t(r.below(int(movers.size())))];
            if (b.present) {
                removeBoth(b.id);
                b.present = false;
            } else {
                b.present = true;
                addBoth(b);
            }
        }
        if (r.chance(0.05f) && movers.size() < 200) {
            movers.push_back(newMover(r.uniform(0, kTrack)));
            moverIds.insert(movers.back().id);
            addBoth(movers.back());
        }
        // Statics switched off and on again, moved, reshaped.
        if (r.chance(0.5f)) {
            std::size_t k = std::size_t(r.below(int(statics.size())));
            if (statics[k].present) {
                removeBoth(statics[k].id);
                statics[k].present = false;
                switchedOff.push_back(k);
            }
        }
        // At most one static leaves per step, and above 20 one is sure to return, so no more than
        // 20 are off after this block.
        if (switchedOff.size() > 20 || (!switchedOff.empty() && r.chance(0.2f))) {
            std::size_t pick = std::size_t(r.below(int(switchedOff.size())));
            Body& b = statics[switchedOff[pick]];
            switchedOff.erase(switchedOff.begin() + std::ptrdiff_t(pick));
            b.present = true;
            addBoth(b);
        }
        if (r.chance(0.3f)) {
            Body& b = statics[std::size_t(r.below(int(statics.size())))];
            if (b.present) {
                b.shape.center.z += b.lattice ? 0.25f * float(r.below(9) - 4) : r.uniform(-2, 2);
                // This can put a lattice static off the lattice; later shifts then keep its odd
                // offset.
                if (r.chance(0.2f)) b.shape.center.z = r.uniform(0, kTrack);
                updateBoth(b);
            }
        }
        // Flags flip on anything present: bodies come and go, triggers switch, statics start moving.
        if (r.chance(0.15f)) {
            bool pickMover = r.chance(0.5f);
            auto& pool = pickMover ? movers : statics;
            Body& b = pool[std::size_t(r.below(int(pool.size())))];
            if (b.present) {
                int which = r.below(3);
                if (which == 0) b.flags.hasBody = !b.flags.hasBody;
                if (which == 1) b.flags.isTrigger = !b.flags.isTrigger;
                if (which == 2) b.flags.moving = !b.flags.moving;
                // Half of the moving flips go through setMoving and the rest through setFlags,
                // which must have the same effect.
                if (which == 2 && r.chance(0.5f)) {
                    ASSERT_TRUE(index.setMoving(b.id, b.flags.moving));
                    ASSERT_TRUE(brute.setMoving(b.id, b.flags.moving));
                } else {
                    flagsBoth(b);
                }
            }
        }

        fromIndex.clear();
        fromBrute.clear();
        index.step(fromIndex);
        brute.step(fromBrute);
        // Stops at the first step that differs, since later differences may only follow from it.
        ASSERT_EQ(fromIndex, fromBrute) << "step " << s;
        protocol.check(fromBrute, s);
        // Catches failures raised in the lambdas and in check, which could not end the test
        // themselves.
        if (::testing::Test::HasFatalFailure()) return;
        for (const ContactEvent& e : fromBrute) {
            (e.begin ? totalBegins : totalEnds) += 1;
            // Ids are not reused and moverIds gains each new mover, so this counts pairs by how
            // the objects were created, whatever their flags are now.
            if (e.begin && moverIds.count(e.idA) && moverIds.count(e.idB)) ++moverPairs;
        }
    }
    EXPECT_EQ(index.size(), brute.size());
    // The scene must actually exercise the index.
    EXPECT_GT(totalBegins, 5000);
    // Two empty streams would also be equal, so these minimums show that the comparison had
    // something to compare.
    EXPECT_GT(totalEnds, 5000);
    EXPECT_GT(moverPairs, 100);
}

}  // namespace
}  // namespace engine
