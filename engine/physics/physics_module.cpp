#include "engine/physics/physics_module.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/application.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// --- components -----------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

void Collider::onEnable() {
    if (PhysicsModule* m = PhysicsModule::current()) m->add(*this);
}

void Collider::onDisable() {
    if (PhysicsModule* m = PhysicsModule::current()) m->remove(*this);
}

Collider::~Collider() {
    if (registered_)
        if (PhysicsModule* m = PhysicsModule::current()) m->remove(*this);
}

void Rigidbody::addExplosionForce(float force, Vector3 position, float radius, float upwardsModifier) {
    Vector3 centre = transform().position();
    if (auto* c = sceneObject().getComponent<Collider>()) centre = transform().transformPoint(c->center);
    pendingImpulses_.push_back(explosionImpulse(centre, force, position, radius, upwardsModifier));
}

// --- module ---------------------------------------------------------------------------------------

namespace {

Vector3 absScale(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

struct WorldShapeData {
    TriggerShape trigger;
    ColliderShape collider;
};

WorldShapeData worldShapeOf(const Collider& c) {
    const Transform& t = c.transform();
    Vector3 s = absScale(t.lossyScale());
    WorldShapeData w;
    Vector3 worldCenter = t.transformPoint(c.center);
    if (c.shape() == Collider::Shape::Box) {
        auto* box = static_cast<const BoxCollider*>(&c);
        Vector3 half = scale(absScale(box->size), s) * 0.5f;
        w.trigger = TriggerShape::box(worldCenter, half, t.rotation());
        w.collider = ColliderShape::box(half, scale(c.center, t.lossyScale()));
    } else {
        auto* sphere = static_cast<const SphereCollider*>(&c);
        float r = std::fabs(sphere->radius) * std::max({s.x, s.y, s.z});
        w.trigger = TriggerShape::sphere(worldCenter, r);
        w.collider = ColliderShape::sphere(r, scale(c.center, t.lossyScale()));
    }
    return w;
}

}  // namespace

Vector3 PhysicsModule::sizeOf(const Collider& c) {
    return c.shape() == Collider::Shape::Box ? static_cast<const BoxCollider&>(c).size : Vector3{};
}

float PhysicsModule::radiusOf(const Collider& c) {
    return c.shape() == Collider::Shape::Sphere ? static_cast<const SphereCollider&>(c).radius : 0.0f;
}


PhysicsModule::PhysicsModule() = default;
PhysicsModule::~PhysicsModule() {
    for (auto& e : pool_)
        if (Collider* c = e.collider.get()) c->registered_ = false;
}

PhysicsModule* PhysicsModule::current() {
    Application* app = Application::currentOrNull();
    return app ? app->module<PhysicsModule>() : nullptr;
}

void PhysicsModule::add(Collider& c) {
    if (c.registered_) return;
    if (c.physicsId_ == 0) c.physicsId_ = nextId_++;
    c.registered_ = true;
    const uint32_t id = c.physicsId_;
    if (slotOfId_.size() <= id) slotOfId_.resize(id + 1, 0);
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    Entry& e = pool_[slot];
    e = Entry{};
    e.collider = Ref<Collider>(&c);
    slotOfId_[id] = slot + 1;
    // New colliders have the highest id; one that comes back keeps its old place in the order.
    if (order_.empty() || order_.back() < id) {
        order_.push_back(id);
    } else {
        auto it = std::lower_bound(order_.begin(), order_.end(), id);
        if (it != order_.end() && *it == id)
            --staleInOrder_;
        else
            order_.insert(it, id);
    }
    ++live_;
}

void PhysicsModule::remove(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    const uint32_t id = c.physicsId_;
    Entry* e = entry(id);
    if (!e) return;
    if (e->inIndex) index_.remove(id);
    if (e->inBullet) bullet_.remove(id);
    *e = Entry{};
    freeSlots_.push_back(slotOfId_[id] - 1);
    slotOfId_[id] = 0;
    ++staleInOrder_;
    --live_;
}

void PhysicsModule::markPoseDirty(uint32_t id, Entry& e) {
    if (e.poseDirty) return;
    e.poseDirty = true;
    dirtyPoses_.push_back(id);
}

Rigidbody* PhysicsModule::syncEntry(uint32_t id, Entry& e) {
    Collider* c = e.collider.get();
    if (!c) return nullptr;
    Transform& t = c->transform();
    // Which body a collider rides with changes only when bodies come or go, or when the collider's
    // object moves in the tree (a re-parenting changes its stamp): other objects made or destroyed
    // along the track leave the cached body alone.
    uint64_t structure = Rigidbody::lifeVersion();
    bool moved = t.changeStamp() != e.stamp;
    bool built = e.inIndex && e.inBullet;
    Rigidbody* rb = e.body.get();
    if (moved || structure != e.structure || !built) {
        rb = c->attachedRigidbody();
        e.structure = structure;
    } else if (c->isTrigger == e.isTrigger && c->center == e.center && sizeOf(*c) == e.size &&
               radiusOf(*c) == e.radius &&
               (!rb || (rb->isKinematic == e.isKinematic && rb->useGravity == e.useGravity && rb->mass == e.mass &&
                        rb->drag == e.drag))) {
        return rb;  // nothing changed: the common case for the static volumes along the track
    }
    bool hasBody = rb != nullptr;
    bool dynamic = rb && !rb->isKinematic;
    Vector3 size = sizeOf(*c);
    float radius = radiusOf(*c);
    bool shapeChanged = size != e.size || radius != e.radius || c->center != e.center;

    bool bodyChanged = built && (hasBody != e.hasBody || (hasBody && e.body.get() != rb));
    if (!built || bodyChanged || shapeChanged) {
        // New collider, a body gained or lost, or a new size: Bullet builds the body anew. The index
        // keeps the volume (removing it would drop its contacts without an end and begin them again).
        auto w = worldShapeOf(*c);
        TriggerFlags flags{c->isTrigger, hasBody, hasBody || e.moving};
        if (e.inIndex) {
            index_.update(id, w.trigger);
            index_.setFlags(id, flags);
        } else {
            e.inIndex = index_.add(id, w.trigger, flags);
        }
        BodySettings settings;
        settings.shape = w.collider;
        settings.pose = {t.position(), t.rotation()};
        settings.hasBody = hasBody;
        if (rb) {
            settings.mass = rb->mass;
            settings.drag = rb->drag;
            settings.isKinematic = rb->isKinematic;
            settings.useGravity = rb->useGravity;
        }
        settings.isTrigger = c->isTrigger;
        settings.owner = rb ? rb->handle().index : 0;
        if (e.inBullet) bullet_.remove(id);
        e.inBullet = bullet_.addBody(id, settings);
        e.hasBody = hasBody;
        e.body = Ref<Rigidbody>(rb);
        e.isTrigger = c->isTrigger;
        e.isKinematic = rb && rb->isKinematic;
        e.useGravity = rb && rb->useGravity;
        e.mass = rb ? rb->mass : 0;
        e.drag = rb ? rb->drag : 0;
        e.size = size;
        e.radius = radius;
        e.center = c->center;
        e.stamp = t.changeStamp();
        // Not in Bullet (its shape or pose is not finite): it is not simulated until it gets in.
        e.dynamic = dynamic && e.inBullet;
        return rb;
    }
    if (c->isTrigger != e.isTrigger) {
        e.isTrigger = c->isTrigger;
        index_.setFlags(id, TriggerFlags{c->isTrigger, hasBody, hasBody || e.moving});
        bullet_.setTrigger(id, c->isTrigger);
    }
    if (rb) {
        if (rb->isKinematic != e.isKinematic) {
            e.isKinematic = rb->isKinematic;
            bullet_.setKinematic(id, rb->isKinematic);
        }
        if (rb->useGravity != e.useGravity) {
            e.useGravity = rb->useGravity;
            bullet_.setGravity(id, rb->useGravity);
        }
        if (rb->mass != e.mass || rb->drag != e.drag) {
            // Mass and drag are read when the body is built.
            e.mass = rb->mass;
            e.drag = rb->drag;
            e.size = {-1, -1, -1};
            return syncEntry(id, e);
        }
        e.dynamic = dynamic;
    }
    if (moved) {
        e.stamp = t.changeStamp();
        index_.update(id, worldShapeOf(*c).trigger);
        markPoseDirty(id, e);
        if (!hasBody && !e.moving) {
            // A static volume that moves is kept with the movers from now on.
            e.moving = true;
            index_.setMoving(id, true);
        }
    }
    return rb;
}

void PhysicsModule::flushPoses() {
    for (uint32_t id : dirtyPoses_) {
        Entry* e = entry(id);
        if (!e || !e->poseDirty) continue;
        e->poseDirty = false;
        if (Collider* c = e->collider.get()) bullet_.setPose(id, {c->transform().position(), c->transform().rotation()});
    }
    dirtyPoses_.clear();
}

void PhysicsModule::sync() {
    if (staleInOrder_ > 64 && staleInOrder_ * 2 > order_.size()) {
        std::erase_if(order_, [this](uint32_t id) { return entry(id) == nullptr; });
        staleInOrder_ = 0;
    }
    anyDynamic_ = false;
    ++passes_;
    impulses_.clear();
    for (uint32_t id : order_) {
        Entry* e = entry(id);
        if (!e) continue;
        Rigidbody* rb = syncEntry(id, *e);
        if (!rb) continue;
        if (!rb->pendingImpulses_.empty()) impulses_.push_back(id);
        if (!e->dynamic) continue;
        anyDynamic_ = true;
        if (rb->driverPass_ != passes_ || (rb->driverIsTrigger_ && !e->isTrigger)) {
            rb->driverPass_ = passes_;
            rb->driver_ = id;
            rb->driverIsTrigger_ = e->isTrigger;
        }
    }
}

void PhysicsModule::writeBack(uint32_t id, Entry& e, bool carried) {
    Collider* c = e.collider.get();
    if (!c) return;
    Transform& t = c->transform();
    if (carried) {
        // Moved with its body by the driver: Bullet hears of that at the next step.
        markPoseDirty(id, e);
    } else if (auto pose = bullet_.getPose(id)) {
        Rigidbody* rb = e.body.get();
        if (!rb || &rb->sceneObject() == &c->sceneObject()) {
            t.setPosition(pose->position);
            t.setRotation(pose->rotation);
        } else {
            // The collider sits below its body's object: that object moves, carrying the collider's
            // object the way it sits now.
            Transform& bt = rb->transform();
            Quaternion toBody = bt.rotation().inverse();
            Quaternion relative = toBody * t.rotation();
            Vector3 offset = toBody * (t.position() - bt.position());
            Quaternion rotation = (pose->rotation * relative.inverse()).normalized();
            bt.setRotation(rotation);
            bt.setPosition(pose->position - rotation * offset);
        }
    }
    e.stamp = t.changeStamp();
    index_.update(id, worldShapeOf(*c).trigger);
}

void PhysicsModule::framePhysics(float dt) {
    sync();
    for (uint32_t id : impulses_) {
        Entry* e = entry(id);
        Rigidbody* rb = e ? e->body.get() : nullptr;
        if (!rb || rb->pendingImpulses_.empty()) continue;  // taken by another collider of the body
        // A dynamic body takes its impulses on its driver collider, the one that moves it.
        uint32_t target = rb->driverPass_ == passes_ ? rb->driver_ : id;
        for (Vector3 impulse : rb->pendingImpulses_) bullet_.applyImpulse(target, impulse);
        rb->pendingImpulses_.clear();
    }
    if (anyDynamic_) {
        flushPoses();
        bullet_.step(dt);
        auto isDriver = [this](uint32_t id, const Entry& e) {
            const Rigidbody* rb = e.body.get();
            return !rb || rb->driverPass_ != passes_ || rb->driver_ == id;
        };
        // Drivers first, so that the colliders they carry are read at their new place.
        for (uint32_t id : order_)
            if (Entry* e = entry(id); e && e->dynamic && isDriver(id, *e)) writeBack(id, *e, false);
        for (uint32_t id : order_)
            if (Entry* e = entry(id); e && e->dynamic && !isDriver(id, *e)) writeBack(id, *e, true);
    }
    events_.clear();
    index_.step(events_);
    for (const ContactEvent& ev : events_) deliver(ev);
}

void PhysicsModule::deliver(const ContactEvent& ev) {
    // A contact is skipped when an earlier contact of this step took either collider out of physics;
    // otherwise both objects hear of it, A's components first.
    Entry* a = entry(ev.idA);
    Entry* b = entry(ev.idB);
    if (!a || !b) return;
    Ref<Collider> ra = a->collider, rb = b->collider;
    auto send = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
        if (!self || !other) return;
        SceneObject& o = self->sceneObject();
        if (!o.hearsTriggers()) return;
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component& comp = *o.components()[i];
            if (!comp.created() || !(comp.hooks() & Component::kTriggerHook)) continue;
            if (ev.begin) comp.onTriggerEnter(*other);
            else comp.onTriggerExit(*other);
        }
    };
    send(ra, rb);
    send(rb, ra);
}

bool PhysicsModule::raycast(Vector3 origin, Vector3 direction, float length, Hit& hit) {
    flushPoses();
    RaycastHit h;
    if (!bullet_.raycast(origin, direction, length, h)) return false;
    Entry* e = entry(h.id);
    if (!e || !e->collider) return false;
    hit.collider = e->collider.get();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

namespace Physics {
bool raycast(Vector3 origin, Vector3 direction, float length, Hit& hit) {
    PhysicsModule* m = PhysicsModule::current();
    return m && m->raycast(origin, direction, length, hit);
}
}  // namespace Physics

}  // namespace engine
