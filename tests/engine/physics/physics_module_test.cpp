// Colliders and rigid bodies on scene objects: contacts as the game uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "support/app_fixture.h"
#include "support/contact_recorder.h"

namespace {

using engine::BoxCollider;
using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;
using testsupport::ContactRecorder;

class PhysicsModuleTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ContactRecorder::take();
        start();
        app->addModule(std::make_unique<engine::PhysicsModule>());
    }
    SceneObject& box(const char* name, Vector3 pos, Vector3 size, bool trigger, bool kinematicBody) {
        SceneObject& o = world().createObject(name);
        o.transform().setPosition(pos);
        if (kinematicBody) {
            auto& rb = o.addComponent<Rigidbody>();
            rb.setKinematic(true);
            rb.setUseGravity(false);
        }
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        o.addComponent<ContactRecorder>();
        return o;
    }
    static std::vector<std::string> take() { return ContactRecorder::take(); }
};

using V = std::vector<std::string>;

TEST_F(PhysicsModuleTest, KinematicBoxThroughStaticTriggerEntersThenExits) {
    box("Mud", {0, 0, 5}, {4, 1, 2}, true, false);
    SceneObject& pant = box("Pant", {0, 0, 0}, {1, 1, 1}, true, true);
    std::vector<V> perFrame;
    for (int i = 0; i < 12; ++i) {
        pant.transform().setPosition({0, 0, static_cast<float>(i)});
        frames(1);
        perFrame.push_back(take());
    }
    // Overlap is open: at z = 3.5 the faces would only touch, so the first overlap is at z = 4.
    EXPECT_EQ(perFrame[3], V{});
    EXPECT_EQ(perFrame[4], (V{"Mud+Pant", "Pant+Mud"}));
    EXPECT_EQ(perFrame[6], V{});
    EXPECT_EQ(perFrame[7], (V{"Mud-Pant", "Pant-Mud"}));
    V all;
    for (auto& f : perFrame) all.insert(all.end(), f.begin(), f.end());
    EXPECT_EQ(all.size(), 4u);
}

TEST_F(PhysicsModuleTest, StaticOnlyPairsReportNothingButTwoKinematicTriggersDo) {
    box("StaticA", {0, 0, 0}, {1, 1, 1}, true, false);
    box("StaticB", {0, 0, 0.5f}, {1, 1, 1}, true, false);
    frames(1);
    EXPECT_EQ(take(), V{});
    box("MoverA", {10, 0, 0}, {1, 1, 1}, true, true);
    box("MoverB", {10, 0, 0.9f}, {1, 1, 1}, true, true);
    frames(1);
    EXPECT_EQ(take(), (V{"MoverA+MoverB", "MoverB+MoverA"}));
}

TEST_F(PhysicsModuleTest, LaterContactOfTheSameStepSeesTheEffectOfAnEarlierOne) {
    SceneObject& obstacle = box("Obstacle", {0, 0, 0}, {2, 1, 1}, false, true);
    SceneObject& p1 = box("P1", {-0.5f, 0, 0}, {1, 1, 1}, true, true);
    SceneObject& p2 = box("P2", {0.4f, 0, 0}, {1, 1, 1}, true, true);
    (void)obstacle;
    (void)p2;
    p1.getComponent<ContactRecorder>()->whenEntered = [](engine::Collider& other) { other.setEnabled(false); };
    frames(1);
    // Obstacle-P1 comes first (registration order) and disables the obstacle's collider: the
    // obstacle-P2 contact of the same step is not delivered, and P1-P2 still is.
    EXPECT_EQ(take(), (V{"Obstacle+P1", "P1+Obstacle", "P1+P2", "P2+P1"}));
    frames(3);
    EXPECT_EQ(take(), V{}) << "a disabled collider no longer reports, not even an exit";
}

TEST_F(PhysicsModuleTest, DeactivationSendsNoExitAndThePairBeginsAnewOnReturn) {
    SceneObject& zone = box("Zone", {0, 0, 0}, {3, 3, 3}, true, false);
    box("Pant", {0, 0, 0}, {1, 1, 1}, true, true);
    frames(1);
    take();
    zone.setActive(false);
    frames(2);
    EXPECT_EQ(take(), V{});
    zone.setActive(true);
    frames(1);
    EXPECT_EQ(take(), (V{"Zone+Pant", "Pant+Zone"}));
}

TEST_F(PhysicsModuleTest, VolumeLeftOnAMovedObjectIsReadAfterItsNeighbourGoes) {
    // The transform lists its move under the volume registered last; that volume leaves before the
    // step, and the one left must still be read at its new place.
    box("Gate", {0, 0, 20}, {2, 2, 2}, true, false);
    SceneObject& pant = box("Pant", {0, 0, 0}, {1, 1, 1}, true, true);
    auto& second = pant.addComponent<BoxCollider>();
    second.setTrigger(true);
    frames(1);
    take();
    pant.transform().setPosition({0, 0, 20});
    second.setEnabled(false);
    frames(1);
    EXPECT_EQ(take(), (V{"Gate+Pant", "Pant+Gate"}));
}

TEST_F(PhysicsModuleTest, MovedOrReparentedStaticTriggerIsFoundAtItsNewPlace) {
    SceneObject& gate = box("Gate", {0, 0, 50}, {2, 2, 2}, true, false);
    SceneObject& pant = box("Pant", {0, 0, 0}, {1, 1, 1}, true, true);
    frames(1);
    EXPECT_EQ(take(), V{});
    gate.transform().setPosition({0, 0, 0.5f});
    frames(1);
    EXPECT_EQ(take(), (V{"Gate+Pant", "Pant+Gate"}));
    SceneObject& holder = world().createObject("Holder");
    holder.transform().setPosition({0, 0, 100});
    gate.transform().setParent(&holder.transform(), false);  // local (0, 0, 0.5) under z = 100
    frames(1);
    EXPECT_EQ(take(), (V{"Gate-Pant", "Pant-Gate"}));
    pant.transform().setPosition({0, 0, 100});
    frames(1);
    EXPECT_EQ(take(), (V{"Gate+Pant", "Pant+Gate"}));
}

TEST_F(PhysicsModuleTest, ContactSurvivesABodyOrSizeChangeWithoutASecondBegin) {
    box("Zone", {0, 0, 0}, {3, 3, 3}, true, false);
    SceneObject& loose = box("Loose", {0, 0, 0}, {1, 1, 1}, true, true);
    frames(1);
    EXPECT_EQ(take(), (V{"Zone+Loose", "Loose+Zone"}));
    loose.getComponent<BoxCollider>()->setSize({1.5f, 1.5f, 1.5f});
    loose.getComponent<Rigidbody>()->setMass(3);
    frames(2);
    EXPECT_EQ(take(), V{});
    loose.getComponent<BoxCollider>()->setCenter({0, 0, 10});  // moved out by its centre
    frames(1);
    EXPECT_EQ(take(), (V{"Zone-Loose", "Loose-Zone"}));
}

TEST_F(PhysicsModuleTest, RayCastDownFromInsideAColliderFindsTheSurfaceBelow) {
    SceneObject& fall = box("Drop", {0, -3, 0}, {10, 1, 10}, false, false);
    fall.setTag("Fall");
    box("Pant", {0, 0, 0}, {1, 1, 1}, true, true);  // the ray starts inside the pant's own volume
    frames(1);
    engine::Hit hit;
    ASSERT_TRUE(engine::Physics::raycast({0, 0, 0}, Vector3::down(), 20, hit));
    EXPECT_EQ(hit.collider->sceneObject().tag(), "Fall");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_FALSE(engine::Physics::raycast({0, 0, 0}, Vector3::down(), 2, hit)) << "out of reach";
}

TEST_F(PhysicsModuleTest, BlastedBodyFallsRestsAndBecomesATriggerAgain) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false, false);
    box("Mud", {0, 1, 0}, {20, 0.5f, 20}, true, false);
    SceneObject& pant = box("Pant", {0, 3, 0}, {1, 1, 1}, true, true);
    auto* rb = pant.getComponent<Rigidbody>();
    auto* col = pant.getComponent<BoxCollider>();
    frames(1);
    // Released as a non-trigger dynamic body: it falls and rests on the floor.
    col->setTrigger(false);
    rb->setKinematic(false);
    rb->setUseGravity(true);
    frames(90);
    EXPECT_NEAR(pant.transform().position().y, 0.5f, 0.05f);
    V passed = take();
    EXPECT_NE(std::find(passed.begin(), passed.end(), "Pant+Mud"), passed.end()) << "a dynamic body meets triggers";
    // Coming to rest as a kinematic trigger, it stays where it is and is a trigger of the index again.
    rb->setKinematic(true);
    rb->setUseGravity(false);
    col->setTrigger(true);
    frames(30);
    EXPECT_NEAR(pant.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsModuleTest, ExplosionImpulseFallsOffWithDistanceAndStopsAtTheRadius) {
    // Three bodies on three different axes from the explosion, so that none runs into another.
    auto launch = [&](const char* name, Vector3 at) {
        SceneObject& o = box(name, at, {1, 1, 1}, false, true);
        auto* rb = o.getComponent<Rigidbody>();
        rb->setKinematic(false);
        rb->setUseGravity(false);
        rb->addExplosionForce(10, {0, 0, 0}, 5, 0);
        return &o;
    };
    SceneObject* near = launch("Near", {1, 0, 0});
    SceneObject* far = launch("Far", {0, 0, 3});
    SceneObject* out = launch("Out", {0, 0, -6});
    frames(10, 0.05f);
    float dNear = near->transform().position().x - 1, dFar = far->transform().position().z - 3;
    EXPECT_GT(dNear, dFar);
    EXPECT_GT(dFar, 0.0f);
    EXPECT_NEAR(out->transform().position().z, -6.0f, 1e-5f);
    // Impulse 10 * (1 - 1/5) = 8 on mass 1: 8 units per second for 0.5 s.
    EXPECT_NEAR(dNear, 4.0f, 0.1f);
    EXPECT_NEAR(dFar, 0.5f * 10 * (1 - 3.0f / 5), 0.1f);
}

}  // namespace

namespace {

TEST_F(PhysicsModuleTest, AFlyingBodyKeepsItsMotionWhenItsMassOrDragChanges) {
    // A thrown body given drag as it lands (or a new mass) slows from there on; it does not stop dead.
    const struct { const char* what; float mass, drag, x; } cases[] = {{"ThrownWithDrag", 1, 2, 0}, {"ThrownHeavier", 3, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = box(c.what, {c.x, 0, 0}, {1, 1, 1}, false, true);
        auto* rb = o.getComponent<Rigidbody>();
        rb->setKinematic(false);
        rb->setUseGravity(false);
        rb->addImpulse({0, 0, 10});
        frames(2, 0.05f);
        const float z = o.transform().position().z;
        rb->setMass(c.mass);
        rb->setDrag(c.drag);
        frames(2, 0.05f);
        const float moved = o.transform().position().z - z;
        // 10 units per second for 0.1 s, less what the drag takes: v / (1 + drag * dt) a step.
        const float expected = c.drag > 0 ? 0.05f * 10 / 1.1f * (1 + 1 / 1.1f) : 1.0f;
        EXPECT_NEAR(moved, expected, 0.02f);
    }
}

TEST_F(PhysicsModuleTest, ColliderMetWithANonFinitePoseJoinsOnceItIsFinite) {
    // A NaN position (a division by zero in game code, say) must not lock a collider out for good.
    box("Zone", {0, 0, 0}, {3, 3, 3}, true, false);
    SceneObject& late = box("Late", {NAN, 0, 0}, {1, 1, 1}, true, true);
    frames(2);
    EXPECT_EQ(take(), V{});
    engine::Hit hit;
    EXPECT_FALSE(engine::Physics::raycast({2, 0, -10}, Vector3::forward(), 20, hit));
    late.transform().setPosition({1.8f, 0, 0});
    frames(1);
    EXPECT_EQ(take(), (V{"Zone+Late", "Late+Zone"}));
    ASSERT_TRUE(engine::Physics::raycast({2, 0, -10}, Vector3::forward(), 20, hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Late") << "Bullet has it too";

    // A dynamic body that starts at NaN is simulated once it is somewhere.
    SceneObject& drop = box("Drop", {NAN, 0, 0}, {1, 1, 1}, false, true);
    drop.getComponent<Rigidbody>()->setKinematic(false);
    drop.getComponent<Rigidbody>()->setUseGravity(true);
    frames(1);
    drop.transform().setPosition({40, 10, 0});
    frames(30);
    EXPECT_LT(drop.transform().position().y, 9.0f) << "it falls";
}

TEST_F(PhysicsModuleTest, DynamicBodyMovesItsOwnObjectWhenItsColliderIsOnAChild) {
    SceneObject& body = world().createObject("Body");
    body.transform().setPosition({0, 5, 0});
    body.transform().setEulerAngles({0, 90, 0});
    body.addComponent<Rigidbody>();
    SceneObject& shell = world().createObject("Shell", &body);
    shell.transform().setLocalPosition({1, 0, 0});
    shell.addComponent<BoxCollider>();
    const Vector3 offset = shell.transform().position() - body.transform().position();
    frames(30);
    EXPECT_LT(body.transform().position().y, 4.0f) << "the body's object falls";
    EXPECT_EQ(shell.transform().localPosition(), (Vector3{1, 0, 0})) << "the collider's object is carried, not torn off";
    Vector3 now = shell.transform().position() - body.transform().position();
    EXPECT_NEAR(now.x, offset.x, 1e-4f);
    EXPECT_NEAR(now.y, offset.y, 1e-4f);
    EXPECT_NEAR(now.z, offset.z, 1e-4f);
}

TEST_F(PhysicsModuleTest, BodyWithSeveralCollidersMovesAsOne) {
    // A body with a collider of its own and one on a child that overlaps it: the two never push
    // each other, the body rests on the solid one, and an explosion moves the whole body.
    struct Case {
        const char* what;
        bool rootIsTrigger;
        bool blast;
    };
    const Case cases[] = {
        {"two solid colliders", false, false},
        {"a trigger on the body, a solid child", true, false},
        {"the same, blasted along z", true, true},
    };
    for (const Case& c : cases) {
        app.reset();
        start();
        app->addModule(std::make_unique<engine::PhysicsModule>());
        box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false, false);
        SceneObject& body = world().createObject("Body");
        body.transform().setPosition({0, 3, 0});
        auto& rb = body.addComponent<Rigidbody>();
        body.addComponent<BoxCollider>().setTrigger(c.rootIsTrigger);
        SceneObject& child = world().createObject("Child", &body);
        child.transform().setLocalPosition({0.5f, 0, 0});
        child.addComponent<BoxCollider>();
        if (c.blast) rb.addExplosionForce(10, {0, 3, -2}, 5, 0);
        frames(120);
        Vector3 p = body.transform().position();
        EXPECT_NEAR(p.y, 0.5f, 0.05f) << c.what << ": resting on the floor";
        EXPECT_NEAR(p.x, 0, 0.05f) << c.what << ": not pushed sideways by its own collider";
        if (c.blast)
            EXPECT_GT(p.z, 2.0f) << c.what;
        else
            EXPECT_NEAR(p.z, 0, 0.05f) << c.what;
        EXPECT_EQ(child.transform().localPosition(), (Vector3{0.5f, 0, 0})) << c.what;
        frames(20);
        EXPECT_NEAR(body.transform().position().x, p.x, 0.01f) << c.what << ": and it stays at rest";
    }
}

TEST_F(PhysicsModuleTest, ColliderFollowsTheBodyItIsCarriedByAcrossReparentingAndDestruction) {
    // A static gate picked up by a kinematic carrier starts meeting other static volumes; put down
    // (its carrier destroyed the same frame), it is static again and its contacts end.
    box("Zone", {0, 0, 0}, {3, 3, 3}, true, false);
    SceneObject& gate = box("Gate", {0, 0, 0.5f}, {1, 1, 1}, true, false);
    frames(1);
    EXPECT_EQ(take(), V{}) << "two static volumes";
    SceneObject& carrier = world().createObject("Carrier");
    carrier.addComponent<Rigidbody>().setKinematic(true);
    gate.transform().setParent(&carrier.transform(), true);
    frames(1);
    EXPECT_EQ(take(), (V{"Zone+Gate", "Gate+Zone"}));
    SceneObject& other = world().createObject("Other");
    other.addComponent<Rigidbody>().setKinematic(true);
    gate.transform().setParent(&other.transform(), true);  // from one body to another
    frames(1);
    EXPECT_EQ(take(), V{}) << "still carried: the contact goes on";
    gate.transform().setParent(nullptr, true);
    engine::destroy(other);
    engine::destroy(carrier);
    frames(2);
    EXPECT_EQ(take(), (V{"Zone-Gate", "Gate-Zone"}));
    frames(2);
    EXPECT_EQ(take(), V{});
}

TEST_F(PhysicsModuleTest, VolumeGainsAndLosesABodyWhereItStands) {
    // A loose pant lying in a zone (two static volumes) is given a body where it lies, as the column
    // does when it takes it; other objects made on the way do not hide the change.
    box("Zone", {0, 0, 0}, {3, 3, 3}, true, false);
    SceneObject& pant = box("Pant", {0, 0, 0.5f}, {1, 1, 1}, true, false);
    frames(1);
    box("Elsewhere", {0, 0, 40}, {1, 1, 1}, true, false);
    frames(1);
    EXPECT_EQ(take(), V{}) << "two static volumes";
    auto& rb = pant.addComponent<Rigidbody>();
    rb.setKinematic(true);
    rb.setUseGravity(false);
    frames(1);
    EXPECT_EQ(take(), (V{"Zone+Pant", "Pant+Zone"}));
    SceneObject& holder = world().createObject("Holder");
    holder.addComponent<Rigidbody>().setKinematic(true);
    frames(1);
    EXPECT_EQ(take(), V{}) << "a body elsewhere changes nothing";
    // Its body goes with its object's replacement: put the pant under a bodiless parent, then destroy
    // the parent that held the body.
    SceneObject& shell = world().createObject("Shell");
    shell.addComponent<Rigidbody>().setKinematic(true);
    SceneObject& inner = world().createObject("Inner", &shell);
    inner.transform().setPosition({0, 0, -0.5f});
    auto& c = inner.addComponent<BoxCollider>();
    c.setTrigger(true);
    inner.addComponent<ContactRecorder>();
    frames(1);
    EXPECT_EQ(take(), (V{"Zone+Inner", "Inner+Zone"}));
    inner.transform().setParent(nullptr, true);
    engine::destroy(shell);
    frames(2);
    EXPECT_EQ(take(), (V{"Zone-Inner", "Inner-Zone"})) << "static again once its body is gone";
}

TEST_F(PhysicsModuleTest, RegistrationOrderHoldsWhileCollidersComeAndGoInBulk) {
    // The pairs of a collider that comes back keep its old place; many colliders made and
    // destroyed in between (level after level) change nothing of that.
    SceneObject& first = box("First", {0, 0, 0}, {1, 1, 1}, true, true);
    SceneObject& zone = box("Zone", {0, 0, 0}, {3, 3, 3}, true, false);
    frames(1);
    EXPECT_EQ(take(), (V{"First+Zone", "Zone+First"}));
    first.getComponent<BoxCollider>()->setEnabled(false);
    for (int level = 0; level < 3; ++level) {
        std::vector<SceneObject*> made;
        for (int i = 0; i < 100; ++i) made.push_back(&box("Loose", {0, 0, 50.0f + static_cast<float>(i)}, {1, 1, 1}, true, false));
        frames(1);
        for (SceneObject* o : made) engine::destroy(*o);
        frames(1);
    }
    EXPECT_EQ(app->module<engine::PhysicsModule>()->colliderCount(), 1u);
    SceneObject& later = box("Later", {0, 0, 0}, {1, 1, 1}, true, true);
    first.getComponent<BoxCollider>()->setEnabled(true);
    frames(1);
    EXPECT_EQ(take(), (V{"First+Zone", "Zone+First", "First+Later", "Later+First", "Zone+Later", "Later+Zone"}));
    zone.setActive(false);
    later.transform().setPosition({0, 0, 10});
    frames(1);
    EXPECT_EQ(take(), (V{"First-Later", "Later-First"}));
}

// The sync only visits what reported a change. Random edits of a small world (moves of objects and of
// their ancestors, re-parenting, new sizes and flags, bodies appearing, objects and colliders coming
// and going) must give, step by step, the contacts a brute force finds from every collider as it is.
TEST_F(PhysicsModuleTest, ChangeDrivenSyncMatchesABruteForceOverRandomEdits) {
    using engine::Quaternion;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
        std::vector<SceneObject*> objects;
        for (int i = 0; i < 40; ++i) {
            SceneObject& o = world().createObject("O" + std::to_string(i));
            if (i > 0 && pick(3) == 0) o.transform().setParent(&objects[pick(objects.size())]->transform(), false);
            o.transform().setLocalPosition({uniform(-3, 3), 0, uniform(-3, 3)});
            if (pick(4) == 0) o.addComponent<Rigidbody>().setKinematic(true);
            // Some objects carry two volumes, which their transform reports together.
            for (int k = 0, n = pick(3) == 0 ? 2 : 1; k < n; ++k) {
                auto& c = o.addComponent<BoxCollider>();
                c.setTrigger(pick(2) == 0);
                c.setSize({uniform(0.5f, 2), 1, uniform(0.5f, 2)});
                c.setCenter({0, 0, k * uniform(-1, 1)});
            }
            objects.push_back(&o);
        }
        engine::BruteForceTriggers brute;
        std::vector<engine::ContactEvent> expected;
        for (int frame = 0; frame < 150; ++frame) {
            // Colliders that left physics at some point of the frame's edits: one that is back by its
            // end was taken out and put in again, and its pairs begin anew.
            std::set<uint32_t> left;
            for (int edit = 0; edit < 4; ++edit) {
                SceneObject& o = *objects[pick(objects.size())];
                const auto volumes = o.getComponents<BoxCollider>();
                auto& c = *volumes[pick(volumes.size())];
                switch (pick(8)) {
                    case 0: case 1: o.transform().setLocalPosition({uniform(-3, 3), 0, uniform(-3, 3)}); break;
                    case 2: o.transform().setLocalRotation(pick(2) ? Quaternion{} : Quaternion::angleAxis(uniform(0, 90), {0, 1, 0})); break;
                    case 3: o.transform().setParent(pick(3) ? &objects[pick(objects.size())]->transform() : nullptr, pick(2) == 0); break;
                    case 4: c.setSize({uniform(0.5f, 2), 1, uniform(0.5f, 2)}); break;
                    case 5: c.setTrigger(!c.isTrigger()); break;
                    case 6: if (!o.getComponent<Rigidbody>()) o.addComponent<Rigidbody>().setKinematic(true); break;
                    case 7: if (pick(2)) o.setActive(!o.activeSelf()); else c.setEnabled(!c.enabled()); break;
                }
                for (SceneObject* x : objects)
                    for (BoxCollider* v : x->getComponents<BoxCollider>())
                        if (!v->isActiveAndEnabled() && v->physicsId()) left.insert(v->physicsId());
            }
            frames(1);
            // The brute force sees every collider taking part now, read from its transform.
            std::vector<uint32_t> present;
            for (SceneObject* o : objects) for (BoxCollider* c : o->getComponents<BoxCollider>()) {
                if (!c->isActiveAndEnabled()) continue;
                const engine::Transform& t = o->transform();
                Vector3 s = t.lossyScale(), size = c->size();
                Vector3 half{std::fabs(s.x * size.x) * 0.5f, std::fabs(s.y * size.y) * 0.5f, std::fabs(s.z * size.z) * 0.5f};
                auto shape = engine::TriggerShape::box(t.transformPoint(c->center()), half, t.rotation());
                engine::TriggerFlags flags{c->isTrigger(), c->attachedRigidbody() != nullptr, false};
                uint32_t id = c->physicsId();
                present.push_back(id);
                if (left.count(id) && brute.contains(id)) brute.remove(id);
                if (!brute.contains(id)) brute.add(id, shape, flags);
                brute.update(id, shape);
                brute.setFlags(id, flags);
            }
            for (SceneObject* o : objects) for (BoxCollider* c : o->getComponents<BoxCollider>()) {
                uint32_t id = c->physicsId();
                if (id && brute.contains(id) && std::find(present.begin(), present.end(), id) == present.end()) brute.remove(id);
            }
            expected.clear();
            brute.step(expected);
            ASSERT_EQ(app->module<engine::PhysicsModule>()->lastEvents(), expected) << "frame " << frame;
        }
        for (SceneObject* o : objects) engine::destroy(*o);
        frames(1);
        take();
    }
}

}  // namespace
