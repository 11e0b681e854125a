#include "engine/physics/bullet_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kDt = 0.02f;

// Takes half extents, so {10, 0.5, 10} centred at y = -0.5 gives a floor whose top is at y = 0.
// With hasBody false this is a bare collider, which is why calls that need a body return false for
// it.
BodySettings staticBox(Vector3 at, Vector3 half, bool trigger = false) {
    BodySettings s;
    s.shape = ColliderShape::box(half);
    s.pose.position = at;
    s.hasBody = false;
    s.isTrigger = trigger;
    return s;
}

// Gravity, kinematic and trigger flags keep their BodySettings defaults, and the tests count on
// those meaning a solid body that falls.
BodySettings dynamicBox(Vector3 at, float half, float mass = 1) {
    BodySettings s;
    s.shape = ColliderShape::box({half, half, half});
    s.pose.position = at;
    s.mass = mass;
    return s;
}

// GoogleTest builds a new fixture for each test, so the world starts empty and ids can begin at 1
// again.
class BulletWorldTest : public ::testing::Test {
  protected:
    void run(float seconds) {
        // Rounds instead of truncating: if 0.3f / 0.02f came out just under 15, a plain cast would
        // lose a step.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world.step(kDt);
    }
    Vector3 position(std::uint32_t id) const { return world.getPose(id).value().position; }
    BulletWorld world;
};

TEST_F(BulletWorldTest, DynamicBoxFallsAndRestsOnStaticFloor) {
    ASSERT_TRUE(world.addBody(1, staticBox({0, -0.5f, 0}, {10, 0.5f, 10})));  // top at y = 0
    ASSERT_TRUE(world.addBody(2, dynamicBox({0.5f, 3, -1}, 0.5f)));
    run(0.3f);
    EXPECT_LT(position(2).y, 2.8f);  // falling
    run(4);
    Vector3 rest = position(2);
    EXPECT_NEAR(rest.y, 0.5f, 0.02f);
    EXPECT_NEAR(rest.x, 0.5f, 1e-3f);
    EXPECT_NEAR(rest.z, -1, 1e-3f);
    run(1);
    EXPECT_NEAR(position(2).y, rest.y, 1e-3f);
}

TEST_F(BulletWorldTest, ColliderCentreOffsetCarriesThePose) {
    ASSERT_TRUE(world.addBody(1, staticBox({0, -0.5f, 0}, {10, 0.5f, 10})));
    BodySettings s = dynamicBox({0, 3, 0}, 0.5f);
    s.shape.center = {0, 0.5f, 0};  // pivot at the bottom of the box
    ASSERT_TRUE(world.addBody(2, s));
    run(4);
    // The pose belongs to the pivot, not to the box centre. At rest the bottom face lies on y = 0,
    // so the pivot reads 0 while the centre of mass reads 0.5.
    EXPECT_NEAR(position(2).y, 0.0f, 0.02f);
    EXPECT_NEAR(world.centerOfMass(2).value().y, 0.5f, 0.02f);
}

TEST_F(BulletWorldTest, CollidersOfOneOwnerNeverPushEachOther) {
    // Two overlapping boxes without gravity: of one owner they stay put, of two they fly apart.
    for (std::uint32_t secondOwner : {7u, 8u}) {
        BulletWorld w;
        // The boxes are 1 wide with centres 0.5 apart, so they overlap by half their width from
        // the first step.
        BodySettings a = dynamicBox({0, 0, 0}, 0.5f), b = dynamicBox({0.5f, 0, 0}, 0.5f);
        a.useGravity = b.useGravity = false;
        a.owner = 7;
        b.owner = secondOwner;
        ASSERT_TRUE(w.addBody(1, a));
        ASSERT_TRUE(w.addBody(2, b));
        for (int i = 0; i < 25; ++i) w.step(kDt);
        float gap = w.getPose(2).value().position.x - w.getPose(1).value().position.x;
        if (secondOwner == 7)
            EXPECT_NEAR(gap, 0.5f, 1e-5f) << "one owner";
        else
            EXPECT_GT(gap, 0.6f) << "two owners";
    }
}

TEST_F(BulletWorldTest, TriggersPairWithNothingButRaysSeeThem) {
    ASSERT_TRUE(world.addBody(1, staticBox({0, -0.5f, 0}, {10, 0.5f, 10}, /*trigger=*/true)));
    ASSERT_TRUE(world.addBody(2, dynamicBox({0, 3, 0}, 0.5f)));
    BodySettings kinematicTrigger = dynamicBox({5, 0, 0}, 1);
    kinematicTrigger.isKinematic = true;
    kinematicTrigger.isTrigger = true;
    ASSERT_TRUE(world.addBody(3, kinematicTrigger));
    run(2);
    EXPECT_LT(position(2).y, -5);  // fell through the trigger floor
    RaycastHit hit;
    // Box 2 has already dropped below the floor, so the first surface under the origin is the
    // trigger's top at y = 0, 5 units down.
    ASSERT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.id, 1u);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    ASSERT_TRUE(world.raycast({5, 5, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.id, 3u);

    // The floor becomes solid and a new box rests on it.
    ASSERT_TRUE(world.setTrigger(1, false));
    ASSERT_TRUE(world.setPose(2, {{0, 3, 0}, {}}));
    run(4);
    EXPECT_NEAR(position(2).y, 0.5f, 0.02f);
    // A resting body whose collider turns into a trigger falls again.
    ASSERT_TRUE(world.setTrigger(2, true));
    // After 4 seconds the box may be asleep, so the flag change has to act on an idle body too.
    run(1);
    EXPECT_LT(position(2).y, -1);
}

TEST_F(BulletWorldTest, RaycastIgnoresCollidersContainingTheOrigin) {
    ASSERT_TRUE(world.addBody(1, staticBox({0, 0, 0}, {2, 0.5f, 2})));                 // top at 0.5
    ASSERT_TRUE(world.addBody(2, staticBox({0, 4, 0}, {1, 1, 1}, /*trigger=*/true)));  // holds the origin
    BodySettings ball = dynamicBox({3, 4, 0}, 1);
    ball.shape = ColliderShape::sphere(1);
    ball.useGravity = false;
    ASSERT_TRUE(world.addBody(3, ball));

    RaycastHit hit;
    // Distance is measured in world units, not in multiples of the direction: from y = 4 to the
    // top at 0.5 is 3.5, although the direction has length 2.
    ASSERT_TRUE(world.raycast({0, 4, 0}, {0, -2, 0}, 50, hit));  // direction need not be unit
    EXPECT_EQ(hit.id, 1u);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);

    EXPECT_FALSE(world.raycast({0, 4, 0}, {0, -1, 0}, 3.4f, hit));  // too short
    ASSERT_TRUE(world.raycast({0, 4, 0}, {1, 0, 0}, 50, hit));      // sideways into the ball
    EXPECT_EQ(hit.id, 3u);
    EXPECT_NEAR(hit.distance, 2, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);
    // From outside, the box that held the origin is hit first.
    ASSERT_TRUE(world.raycast({0, 10, 0}, {0, -1, 0}, std::numeric_limits<float>::infinity(), hit));
    EXPECT_EQ(hit.id, 2u);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, 1, 0}, 100, hit));
    // A zero direction is reported as a miss.
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, 0, 0}, 100, hit));

    // Moved colliders are seen at their new place at once, rotated ones exactly.
    ASSERT_TRUE(world.setPose(2, {{0, 4, 20}, Quaternion::angleAxis(45, Vector3::up())}));
    // No step is run after setPose. Turned by 45 degrees, the box points an edge at the ray,
    // sqrt(2) before its centre at z = 20; unturned, the distance would be 9.
    ASSERT_TRUE(world.raycast({0, 4, 10}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.id, 2u);
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);
}

struct ExplosionCase {
    Vector3 body;
    float upwards;
    Vector3 expected;
};

TEST(ExplosionImpulse, FallsOffWithDistanceAndStopsAtTheRadius) {
    const float force = 10, radius = 4;
    const ExplosionCase cases[] = {
        {{0, 0, 1}, 0, {0, 0, 7.5f}},  // 10 * (1 - 1/4)
        {{0, 0, 2}, 0, {0, 0, 5}},    {{-3, 0, 0}, 0, {-2.5f, 0, 0}},
        {{0, 0, 4}, 0, {0, 0, 0}},  // at the radius
        {{0, 0, 9}, 0, {0, 0, 0}},  // beyond it
        {{0, 0, 0}, 0, {0, 0, 0}},  // no direction
        {{0, 0, 0}, 2, {0, 5, 0}},  // lowered point pushes up
        {{0, 0, 0}, -2, {0, -5, 0}},
    };
    for (const ExplosionCase& c : cases) {
        // The explosion sits at the origin, so body is also the offset from it. With upwards = 2
        // the point drops to y = -2, the distance becomes 2, and 10 * (1 - 2/4) gives 5 along +y.
        Vector3 got = explosionImpulse(c.body, force, {0, 0, 0}, radius, c.upwards);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
    }
    // A zero radius must give exactly no impulse, not the result of a division by zero.
    EXPECT_EQ(explosionImpulse({0, 0, 1}, force, {}, 0, 0), Vector3{});
}

TEST_F(BulletWorldTest, ImpulsesMoveOnlyDynamicBodies) {
    BodySettings s = dynamicBox({0, 0, 0}, 0.5f, /*mass=*/2);
    s.useGravity = false;
    ASSERT_TRUE(world.addBody(1, s));
    ASSERT_TRUE(world.applyImpulse(1, {0, 0, 4}));  // 2 units per second
    run(1);
    EXPECT_NEAR(position(1).z, 2, 1e-3f);
    EXPECT_NEAR(position(1).y, 0, 1e-5f);

    s.isKinematic = true;
    s.pose.position = {10, 0, 0};
    ASSERT_TRUE(world.addBody(2, s));
    EXPECT_FALSE(world.applyImpulse(2, {0, 0, 4}));
    ASSERT_TRUE(world.addBody(3, staticBox({20, 0, 0}, {1, 1, 1})));
    EXPECT_FALSE(world.addExplosionForce(3, 10, {20, 0, -1}, 5, 0));
    run(1);
    // Compared exactly, because a kinematic body must not drift at all.
    EXPECT_EQ(position(2), (Vector3{10, 0, 0}));

    // An explosion behind the dynamic body pushes it on along z.
    ASSERT_TRUE(world.setPose(1, {{0, 0, 0}, {}}));
    // setPose leaves the velocity alone: the body still moves at 2 along z, and -4 on mass 2
    // cancels that. Had the speed been dropped, this impulse and the explosion's 8 * (1 - 2/4) = 4
    // would cancel out and the body would stay at z = 0.
    ASSERT_TRUE(world.applyImpulse(1, {0, 0, -4}));                // stop it
    ASSERT_TRUE(world.addExplosionForce(1, 8, {0, 0, -2}, 4, 0));  // impulse 4 along +z
    run(1);
    EXPECT_NEAR(position(1).z, 2, 1e-3f);
}

TEST_F(BulletWorldTest, AnImpulseStruckOffCentreAlsoSpinsTheBody) {
    // A plank 2 long along x, struck along +z: at its end it turns about y, through its centre it does not.
    // Either way its centre moves the same (impulse / mass).
    const struct { const char* what; float strikeX; bool spins; } cases[] = {{"at its end", 1, true}, {"at its centre", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BulletWorld plankWorld;
        BodySettings s = dynamicBox({0, 0, 0}, 0.5f);
        s.shape = ColliderShape::box({1, 0.1f, 0.1f});
        s.useGravity = false;
        ASSERT_TRUE(plankWorld.addBody(1, s));
        ASSERT_TRUE(plankWorld.applyImpulseAt(1, {0, 0, 1}, {c.strikeX, 0, 0}));
        for (int i = 0; i < 15; ++i) plankWorld.step(kDt);
        const Pose pose = plankWorld.getPose(1).value();
        EXPECT_NEAR(pose.position.z, 0.3f, 1e-3f);
        EXPECT_NEAR(pose.position.x, 0, 1e-3f);
        const Vector3 along = pose.rotation * Vector3{1, 0, 0};
        // The struck end goes along the blow: (r x J) / I = 1 / (4.04 / 12) per second, 0.3 s of it.
        const float turned = std::atan2(along.z, along.x);
        if (c.spins)
            EXPECT_NEAR(turned, 0.3f * 12 / 4.04f, 0.02f);
        else
            EXPECT_NEAR(turned, 0, 1e-4f);
    }
    BulletWorld other;
    ASSERT_TRUE(other.addBody(1, staticBox({0, 0, 0}, {1, 1, 1})));
    EXPECT_FALSE(other.applyImpulseAt(1, {0, 0, 1}, {1, 0, 0})) << "a static collider takes no impulse";
    EXPECT_FALSE(other.applyImpulseAt(7, {0, 0, 1}, {1, 0, 0}));
}

TEST_F(BulletWorldTest, DragDividesVelocityEveryStep) {
    BodySettings s = dynamicBox({0, 0, 0}, 0.5f);
    s.useGravity = false;
    s.drag = 5;  // beyond Bullet's own damping range
    ASSERT_TRUE(world.addBody(1, s));
    ASSERT_TRUE(world.applyImpulse(1, {0, 0, 10}));
    double z = 0, v = 10;
    for (int i = 0; i < 50; ++i) {
        world.step(kDt);
        // Velocity is divided by 1.1 before the position advances, and the order matters: this way
        // z ends near 1.98, the other way near 2.18, well outside the 1% tolerance.
        v /= 1 + 5 * kDt;
        z += v * kDt;
    }
    EXPECT_NEAR(position(1).z, z, 0.01 * z);
}

TEST_F(BulletWorldTest, FlagChangesTakeEffect) {
    ASSERT_TRUE(world.addBody(1, staticBox({0, -0.5f, 0}, {10, 0.5f, 10})));
    BodySettings s = dynamicBox({0, 5, 0}, 0.5f);
    s.isKinematic = true;
    ASSERT_TRUE(world.addBody(2, s));
    run(1);
    EXPECT_EQ(position(2), (Vector3{0, 5, 0}));  // kinematic: held where it was put

    ASSERT_TRUE(world.setKinematic(2, false));
    run(3);
    EXPECT_NEAR(position(2).y, 0.5f, 0.02f);  // fell and landed

    ASSERT_TRUE(world.setGravity(2, false));
    ASSERT_TRUE(world.setPose(2, {{0, 5, 0}, {}}));
    run(1);
    EXPECT_NEAR(position(2).y, 5, 1e-3f);  // floats without gravity

    ASSERT_TRUE(world.setGravity(2, true));
    // The box has hung motionless for a second, so turning gravity on must also set an idle body
    // moving.
    run(0.5f);
    EXPECT_LT(position(2).y, 4.5f);

    // A kinematic trigger let go falls through the floor, and rays find it where it is.
    BodySettings pant = dynamicBox({3, 5, 0}, 0.5f);
    pant.isKinematic = true;
    pant.isTrigger = true;
    ASSERT_TRUE(world.addBody(3, pant));
    run(0.5f);
    EXPECT_EQ(position(3), (Vector3{3, 5, 0}));
    ASSERT_TRUE(world.setKinematic(3, false));
    run(1.5f);
    float y = position(3).y;
    EXPECT_LT(y, -1);
    RaycastHit hit;
    // Cast upwards so that the box, now under the floor, is met first and on its lower face, half
    // a unit below its centre. At x = 3 the ray also misses body 2.
    ASSERT_TRUE(world.raycast({3, -100, 0}, {0, 1, 0}, 200, hit));  // from below the floor
    EXPECT_EQ(hit.id, 3u);
    EXPECT_NEAR(hit.point.y, y - 0.5f, 1e-3f);

    EXPECT_FALSE(world.setKinematic(1, true));  // a static collider has no body
    EXPECT_FALSE(world.setGravity(1, false));
    EXPECT_FALSE(world.setKinematic(99, true));
}

TEST_F(BulletWorldTest, KinematicBodyPushesDynamicOne) {
    ASSERT_TRUE(world.addBody(1, staticBox({0, -0.5f, 0}, {50, 0.5f, 50})));
    BodySettings pusher = dynamicBox({0, 0.5f, -2}, 0.5f);
    pusher.isKinematic = true;
    ASSERT_TRUE(world.addBody(2, pusher));
    ASSERT_TRUE(world.addBody(3, dynamicBox({0, 0.5f, 0}, 0.5f)));
    run(3);  // let the box settle and fall asleep
    for (int i = 1; i <= 100; ++i) {
        // Moves 0.05 per step, or 2.5 units per second, so the faces meet gradually instead of the
        // pusher jumping into the box. Contact starts around z = -1 for the pusher, and the
        // sleeping box has to wake up.
        ASSERT_TRUE(world.setPose(2, {{0, 0.5f, -2 + 0.05f * float(i)}, {}}));
        world.step(kDt);
    }
    EXPECT_GT(position(3).z, 2.5f);  // pushed ahead of the pusher, which reached z = 3
}

TEST_F(BulletWorldTest, RejectsBadInputAndUnknownIds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(world.addBody(1, dynamicBox({nan, 0, 0}, 0.5f)));
    EXPECT_FALSE(world.contains(1));
    // The refused add must leave nothing behind, so the same id is still free here; the repeat on
    // the next line is refused because the id is now taken.
    ASSERT_TRUE(world.addBody(1, dynamicBox({0, 0, 0}, 0.5f)));
    EXPECT_FALSE(world.addBody(1, dynamicBox({0, 0, 0}, 0.5f)));
    EXPECT_FALSE(world.setPose(1, {{0, nan, 0}, {}}));
    EXPECT_FALSE(world.applyImpulse(1, {nan, 0, 0}));
    EXPECT_FALSE(world.getPose(7).has_value());
    EXPECT_TRUE(world.remove(1));
    EXPECT_FALSE(world.remove(1));
    RaycastHit hit;
    // The ray runs through the spot where body 1 stood, so a miss shows that removal took the
    // collider out as well as the id.
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
}

}  // namespace
}  // namespace engine
