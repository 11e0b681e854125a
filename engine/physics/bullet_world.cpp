#include "engine/physics/bullet_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Our own collision groups: Bullet's defaults put static and kinematic bodies in one group that
// ignores itself, and would pair triggers with everything. Static and kinematic colliders only
// need dynamic partners (trigger contacts come from the trigger index); triggers pair with
// nothing and stay in the world for ray casts.
constexpr int kDynamicGroup = 1;
constexpr int kStaticGroup = 2;
constexpr int kKinematicGroup = 4;
constexpr int kTriggerGroup = 8;
constexpr int kDynamicMask = kDynamicGroup | kStaticGroup | kKinematicGroup;
constexpr int kStaticMask = kDynamicGroup;
constexpr int kKinematicMask = kDynamicGroup;
constexpr int kTriggerMask = 0;

constexpr float kMinSize = 1e-4f;  // smaller shapes are grown to this
constexpr float kMinMass = 1e-6f;
constexpr float kDefaultDt = 0.02f;

btVector3 bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Bullet scales velocity by (1 - damping)^dt per step and clamps damping to [0, 1]; this gives
// the 1 / (1 + drag * dt) of our drag for any drag >= 0.
float dampingFor(float drag, float dt) {
    if (!(drag > 0)) return 0;
    double keep = std::pow(1.0 / (1.0 + double(drag) * dt), 1.0 / dt);
    return float(std::clamp(1.0 - keep, 0.0, 1.0));
}

struct Body {
    std::uint32_t id = 0;
    bool inQueryWorld = false;
    bool inWorld = false;        // added to its Bullet world (else waiting in `pending`)
    int pendingIndex = -1;       // place in Impl::pending while waiting
    int group = 0, mask = 0;     // broadphase filter it is added with
    bool gravity = false;
    BodySettings s;
    Vector3 half;  // box half extents as built
    float radius = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;

    bool dynamic() const { return s.hasBody && !s.isKinematic; }
    bool kinematic() const { return s.hasBody && s.isKinematic; }
    // Static and kinematic triggers affect no simulation: they only need to be found by rays.
    bool queryOnly() const { return s.isTrigger && !dynamic(); }
};

btTransform colliderTransform(const Pose& pose, Vector3 center) {
    Quaternion q = pose.rotation.normalized();
    return btTransform(bt(q), bt(pose.position + q * center));
}

// Ray against one collider, in its own frame. Colliders containing the origin are not hit.
bool intersect(const Body& b, const btTransform& t, const btVector3& origin, const btVector3& dir,
               float& dist, btVector3& normal) {
    if (b.s.shape.kind == ColliderShape::Kind::Sphere) {
        btVector3 oc = origin - t.getOrigin();
        float c = oc.length2() - b.radius * b.radius;
        if (c < 0) return false;
        float half = oc.dot(dir);
        float disc = half * half - c;
        if (disc < 0) return false;
        float d = -half - std::sqrt(disc);
        if (d < 0) return false;
        dist = d;
        normal = (oc + dir * d) / b.radius;
        return true;
    }
    btVector3 o = t.invXform(origin);
    btVector3 d = t.getBasis().transpose() * dir;
    const float h[3] = {b.half.x, b.half.y, b.half.z};
    bool inside = true;
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(o[k]) < h[k])) inside = false;
        if (std::fabs(d[k]) < 1e-12f) {
            if (!(std::fabs(o[k]) < h[k])) return false;
            continue;
        }
        float t1 = (-h[k] - o[k]) / d[k], t2 = (h[k] - o[k]) / d[k];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = k;
        }
        tmax = std::min(tmax, t2);
    }
    if (inside || axis < 0 || tmin > tmax || tmin < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;
    dist = tmin;
    normal = t.getBasis() * n;
    return true;
}

// Bullet supplies the candidates from its broadphase; the exact test is ours, so that hits,
// normals and the containment rule are exact for our two shapes.
struct FirstHitOutside : btCollisionWorld::RayResultCallback {
    btVector3 origin, dir;
    float length = 0;
    mutable bool found = false;
    mutable RaycastHit best;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* b = static_cast<const Body*>(obj->getUserPointer());
        float d = 0;
        btVector3 n;
        if (!b || !intersect(*b, obj->getWorldTransform(), origin, dir, d, n) || d > length) return false;
        if (found && (d > best.distance || (d == best.distance && b->id > best.id))) return false;
        found = true;
        best.id = b->id;
        best.distance = d;
        best.point = fromBt(origin + dir * d);
        best.normal = fromBt(n);
        return false;  // nothing for Bullet's own narrow phase to do
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

// Bullet's group and mask test, and no pairs between colliders of one owner.
struct OwnerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* ba = static_cast<const Body*>(static_cast<const btCollisionObject*>(a->m_clientObject)->getUserPointer());
        const auto* bb = static_cast<const Body*>(static_cast<const btCollisionObject*>(b->m_clientObject)->getUserPointer());
        return !(ba && bb && ba->s.owner != 0 && ba->s.owner == bb->s.owner);
    }
};

}  // namespace

struct BulletWorld::Impl {
    OwnerFilter ownerFilter;  // first: the world's pair cache points at it until the end
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Static and kinematic triggers live in a second world that is only ray-tested. In the
    // simulated world, even in a group that pairs with nothing, a column of moving kinematic
    // triggers costs the broadphase a tree search per step for every one of them (measured: over
    // 1 ms a step for 1,000 among 4,000 static triggers); here nothing ever searches for pairs.
    btCollisionDispatcher queryDispatcher{&config};
    btDbvtBroadphase queryBroadphase;
    btCollisionWorld queryWorld{&queryDispatcher, &queryBroadphase, &config};
    std::unordered_map<std::uint32_t, std::unique_ptr<Body>> bodies;
    float dampingDt = kDefaultDt;

    Impl() {
        world.setGravity(bt(kGravity));
        world.getPairCache()->setOverlapFilterCallback(&ownerFilter);
        // Only active objects need new bounds each step; setPose updates the others itself.
        world.setForceUpdateAllAabbs(false);
        queryBroadphase.m_deferedcollide = true;  // moving a proxy does not look for its pairs
        // Leaves stretched ahead of the motion (by twice the extent) need re-inserting only every
        // few steps for pants moving along; rays merely test a few more candidates.
        queryBroadphase.setVelocityPrediction(4);
    }
    ~Impl() {
        for (auto& [id, b] : bodies) detach(*b);
    }

    // Bodies reach their Bullet world only when a step or a ray cast needs them: a frame that builds
    // or rebuilds colliders (a level loading, pants joining) costs no broadphase work, and a big batch
    // is inserted in a shuffled order. Leaves laid out along a track arrive in z order and, inserted
    // one by one, grow the broadphase tree into a spine whose every insertion walks all of it (a track
    // of 20,000 static triggers took seconds to load).
    std::vector<Body*> pending;

    void flush() {
        if (pending.empty()) return;
        if (pending.size() > 256) {
            // Fisher-Yates with a fixed seed: the same scene builds the same trees.
            std::uint64_t state = 0x9e3779b97f4a7c15ull;
            for (std::size_t i = pending.size() - 1; i > 0; --i) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                std::swap(pending[i], pending[state % (i + 1)]);
            }
        }
        for (Body* b : pending) {
            b->pendingIndex = -1;
            b->inWorld = true;
            btRigidBody* rb = b->body.get();
            if (b->inQueryWorld)
                queryWorld.addCollisionObject(rb, b->group, b->mask);
            else
                world.addRigidBody(rb, b->group, b->mask);
            rb->setGravity(b->gravity ? bt(kGravity) : btVector3(0, 0, 0));
        }
        pending.clear();
    }

    btCollisionWorld& worldOf(const Body& b) { return b.inQueryWorld ? queryWorld : world; }
    void detach(Body& b) {
        if (!b.inWorld) {
            if (b.pendingIndex >= 0) {
                Body* last = pending.back();
                pending[static_cast<std::size_t>(b.pendingIndex)] = last;
                last->pendingIndex = b.pendingIndex;
                pending.pop_back();
                b.pendingIndex = -1;
            }
            return;
        }
        b.inWorld = false;
        if (b.inQueryWorld)
            queryWorld.removeCollisionObject(b.body.get());
        else
            world.removeRigidBody(b.body.get());
    }

    Body* find(std::uint32_t id) const {
        auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    // Applies the body's settings to Bullet: mass, flags, activation, gravity, damping, group.
    void configure(Body& b, bool inWorld) {
        btRigidBody* rb = b.body.get();
        if (inWorld) detach(b);
        bool dynamic = b.dynamic();
        if (dynamic) {
            float mass = std::max(b.s.mass, kMinMass);
            btVector3 inertia(0, 0, 0);
            b.shape->calculateLocalInertia(mass, inertia);
            rb->setMassProps(mass, inertia);
        } else {
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        rb->updateInertiaTensor();
        int flags = rb->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (!b.s.hasBody) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (b.kinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb->setCollisionFlags(flags);
        bool gravity = dynamic && b.s.useGravity;
        rb->setFlags(gravity ? (rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                             : (rb->getFlags() | BT_DISABLE_WORLD_GRAVITY));
        rb->setDamping(dynamic ? dampingFor(b.s.drag, dampingDt) : 0, 0);
        if (b.kinematic()) {
            // A sleeping kinematic body teleported onto a dynamic one would not wake it.
            rb->forceActivationState(DISABLE_DEACTIVATION);
            // Its velocity is derived from the motion since this transform: none so far.
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
        } else if (dynamic) {
            rb->forceActivationState(ACTIVE_TAG);
            rb->setDeactivationTime(0);
        } else {
            rb->forceActivationState(ISLAND_SLEEPING);
        }
        int group = b.s.isTrigger   ? kTriggerGroup
                    : dynamic       ? kDynamicGroup
                    : b.kinematic() ? kKinematicGroup
                                    : kStaticGroup;
        int mask = b.s.isTrigger   ? kTriggerMask
                   : dynamic       ? kDynamicMask
                   : b.kinematic() ? kKinematicMask
                                   : kStaticMask;
        b.inQueryWorld = b.queryOnly();
        b.group = group;
        b.mask = mask;
        b.gravity = gravity;
        rb->setGravity(gravity ? bt(kGravity) : btVector3(0, 0, 0));
        b.pendingIndex = static_cast<int>(pending.size());
        pending.push_back(&b);
    }
};

BulletWorld::BulletWorld() : impl_(std::make_unique<Impl>()) {}
BulletWorld::~BulletWorld() = default;

bool BulletWorld::addBody(std::uint32_t id, const BodySettings& s) {
    if (impl_->find(id)) return false;
    const ColliderShape& cs = s.shape;
    if (!finite(s.pose.position) || !finite(s.pose.rotation) || !finite(cs.center) ||
        !finite(cs.halfExtents) || !std::isfinite(cs.radius) || !std::isfinite(s.mass) ||
        !std::isfinite(s.drag))
        return false;
    auto b = std::make_unique<Body>();
    b->id = id;
    b->s = s;
    if (cs.kind == ColliderShape::Kind::Sphere) {
        b->radius = std::max(std::fabs(cs.radius), kMinSize);
        b->shape = std::make_unique<btSphereShape>(b->radius);
    } else {
        b->half = {std::max(std::fabs(cs.halfExtents.x), kMinSize),
                   std::max(std::fabs(cs.halfExtents.y), kMinSize),
                   std::max(std::fabs(cs.halfExtents.z), kMinSize)};
        auto box = std::make_unique<btBoxShape>(bt(b->half));
        // Bullet keeps the margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, 0.25f * std::min({b->half.x, b->half.y, b->half.z})));
        b->shape = std::move(box);
    }
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->shape.get());
    info.m_startWorldTransform = colliderTransform(s.pose, cs.center);
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    impl_->configure(*b, false);
    impl_->bodies.emplace(id, std::move(b));
    return true;
}

bool BulletWorld::remove(std::uint32_t id) {
    auto it = impl_->bodies.find(id);
    if (it == impl_->bodies.end()) return false;
    impl_->detach(*it->second);
    impl_->bodies.erase(it);
    return true;
}

bool BulletWorld::contains(std::uint32_t id) const {
    return impl_->find(id) != nullptr;
}

bool BulletWorld::setPose(std::uint32_t id, const Pose& pose) {
    Body* b = impl_->find(id);
    if (!b || !finite(pose.position) || !finite(pose.rotation)) return false;
    b->s.pose = pose;
    btRigidBody* rb = b->body.get();
    btTransform t = colliderTransform(pose, b->s.shape.center);
    rb->setWorldTransform(t);
    // A kinematic body keeps last step's transform as the start of its motion, from which Bullet
    // derives its velocity; anything else is teleported.
    if (!b->kinematic()) rb->setInterpolationWorldTransform(t);
    if (b->dynamic()) rb->activate(true);
    if (b->inWorld) impl_->worldOf(*b).updateSingleAabb(rb);
    return true;
}

std::optional<Pose> BulletWorld::getPose(std::uint32_t id) const {
    const Body* b = impl_->find(id);
    if (!b) return std::nullopt;
    const btTransform& t = b->body->getWorldTransform();
    Quaternion q = fromBt(t.getRotation());
    return Pose{fromBt(t.getOrigin()) - q * b->s.shape.center, q};
}

std::optional<Vector3> BulletWorld::centerOfMass(std::uint32_t id) const {
    const Body* b = impl_->find(id);
    if (!b) return std::nullopt;
    return fromBt(b->body->getCenterOfMassPosition());
}

bool BulletWorld::setKinematic(std::uint32_t id, bool kinematic) {
    Body* b = impl_->find(id);
    if (!b || !b->s.hasBody) return false;
    if (b->s.isKinematic != kinematic) {
        b->s.isKinematic = kinematic;
        impl_->configure(*b, true);
    }
    return true;
}

bool BulletWorld::setGravity(std::uint32_t id, bool useGravity) {
    Body* b = impl_->find(id);
    if (!b || !b->s.hasBody) return false;
    if (b->s.useGravity != useGravity) {
        b->s.useGravity = useGravity;
        impl_->configure(*b, true);
    }
    return true;
}

bool BulletWorld::setMassAndDrag(std::uint32_t id, float mass, float drag) {
    Body* b = impl_->find(id);
    if (!b || !b->s.hasBody || !std::isfinite(mass) || !std::isfinite(drag)) return false;
    if (b->s.mass != mass || b->s.drag != drag) {
        b->s.mass = mass;
        b->s.drag = drag;
        impl_->configure(*b, true);
    }
    return true;
}

bool BulletWorld::setTrigger(std::uint32_t id, bool isTrigger) {
    Body* b = impl_->find(id);
    if (!b) return false;
    if (b->s.isTrigger != isTrigger) {
        b->s.isTrigger = isTrigger;
        impl_->configure(*b, true);
    }
    return true;
}

bool BulletWorld::applyImpulse(std::uint32_t id, Vector3 impulse) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic() || !finite(impulse)) return false;
    b->body->activate(true);
    b->body->applyCentralImpulse(bt(impulse));
    return true;
}

bool BulletWorld::applyImpulseAt(std::uint32_t id, Vector3 impulse, Vector3 point) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic() || !finite(impulse) || !finite(point)) return false;
    b->body->activate(true);
    b->body->applyImpulse(bt(impulse), bt(point) - b->body->getCenterOfMassPosition());
    return true;
}

bool BulletWorld::addExplosionForce(std::uint32_t id, float force, Vector3 position, float radius,
                                    float upwardsModifier) {
    Body* b = impl_->find(id);
    if (!b || !b->dynamic()) return false;
    Vector3 center = fromBt(b->body->getCenterOfMassPosition());
    return applyImpulse(id, explosionImpulse(center, force, position, radius, upwardsModifier));
}

void BulletWorld::step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (dt != impl_->dampingDt) {
        impl_->dampingDt = dt;
        for (auto& [id, b] : impl_->bodies)
            if (b->dynamic()) b->body->setDamping(dampingFor(b->s.drag, dt), 0);
    }
    impl_->flush();
    impl_->world.stepSimulation(dt, 0);  // no sub-steps: the caller runs a fixed step
    // What the simulated world's broadphase does for its own tree each step.
    btDbvt& moving = impl_->queryBroadphase.m_sets[0];
    moving.optimizeIncremental(1 + moving.m_leaves / 100);
}

bool BulletWorld::raycast(Vector3 origin, Vector3 direction, float length, RaycastHit& hit) const {
    Vector3 dir = direction.normalized();
    if (!finite(origin) || !finite(dir) || !(length > 0) || dir.sqrLength() == 0) return false;
    FirstHitOutside cb;
    cb.origin = bt(origin);
    cb.dir = bt(dir);
    cb.length = length;
    // Bullet needs a finite segment; the exact test still honours `length`.
    float reach = std::min(length, 1e7f);
    impl_->flush();
    impl_->world.rayTest(cb.origin, cb.origin + cb.dir * reach, cb);
    impl_->queryWorld.rayTest(cb.origin, cb.origin + cb.dir * reach, cb);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

Vector3 explosionImpulse(Vector3 bodyCenter, float force, Vector3 position, float radius,
                         float upwardsModifier) {
    Vector3 from = position;
    from.y -= upwardsModifier;
    Vector3 d = bodyCenter - from;
    float dist = d.length();
    if (!(radius > 0) || !(dist < radius) || !(dist > 0)) return {};
    return d / dist * (force * (1 - dist / radius));
}

}  // namespace engine
