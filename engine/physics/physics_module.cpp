#include "engine/physics/physics_module.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {
// The physics installed on the world of a component's object (none for a template or a bare world).
PhysicsModule* physicsOf(const Component& c) {
    World* world = c.sceneObject().world();
    return world ? world->service<PhysicsModule>() : nullptr;
}
}  // namespace

// --- components -----------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

void Collider::setCenter(Vector3 c) {
    if (center_ == c) return;
    center_ = c;
    changed();
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    changed();
}

void Collider::changed() {
    if (registered_) registered_->colliderChanged(*this);
}

void Collider::onEnable() {
    if (PhysicsModule* m = physicsOf(*this)) m->add(*this);
}

void Collider::onDisable() {
    if (registered_) registered_->remove(*this);
}

Collider::~Collider() {
    if (registered_) registered_->remove(*this);
}

void Rigidbody::changed() {
    if (created())
        if (PhysicsModule* m = physicsOf(*this)) m->bodyChanged(*this);
}

void Rigidbody::onCreate() { changed(); }

void Rigidbody::addImpulse(Vector3 impulse) {
    pendingImpulses_.push_back({impulse, {}, false});
    if (pendingImpulses_.size() == 1)
        if (PhysicsModule* m = physicsOf(*this)) m->impulsesAdded(*this);
}

void Rigidbody::addImpulseAtPosition(Vector3 impulse, Vector3 point) {
    pendingImpulses_.push_back({impulse, point, true});
    if (pendingImpulses_.size() == 1)
        if (PhysicsModule* m = physicsOf(*this)) m->impulsesAdded(*this);
}

void Rigidbody::addExplosionForce(float force, Vector3 position, float radius, float upwardsModifier) {
    Vector3 centre = transform().position();
    if (auto* c = sceneObject().getComponent<Collider>()) centre = transform().transformPoint(c->center());
    addImpulse(explosionImpulse(centre, force, position, radius, upwardsModifier));
}

// --- module ---------------------------------------------------------------------------------------

namespace {

Vector3 absScale(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 sizeOf(const Collider& c) {
    return c.shape() == Collider::Shape::Box ? static_cast<const BoxCollider&>(c).size() : Vector3{};
}

float radiusOf(const Collider& c) {
    return c.shape() == Collider::Shape::Sphere ? static_cast<const SphereCollider&>(c).radius() : 0.0f;
}

// The collider's volume in world space, from one read of its transform's world pose.
TriggerShape triggerShapeOf(const Collider& c, const Transform& t) {
    Vector3 s = absScale(t.lossyScale());
    Vector3 worldCenter = t.transformPoint(c.center());
    if (c.shape() == Collider::Shape::Box) {
        Vector3 half = scale(absScale(static_cast<const BoxCollider&>(c).size()), s) * 0.5f;
        return TriggerShape::box(worldCenter, half, t.rotation());
    }
    float r = std::fabs(static_cast<const SphereCollider&>(c).radius()) * std::max({s.x, s.y, s.z});
    return TriggerShape::sphere(worldCenter, r);
}

// The collider's shape in its object's frame, as Bullet holds it.
ColliderShape bulletShapeOf(const Collider& c, const Transform& t) {
    Vector3 s = absScale(t.lossyScale());
    Vector3 offset = scale(c.center(), t.lossyScale());
    if (c.shape() == Collider::Shape::Box)
        return ColliderShape::box(scale(absScale(static_cast<const BoxCollider&>(c).size()), s) * 0.5f, offset);
    return ColliderShape::sphere(std::fabs(static_cast<const SphereCollider&>(c).radius()) * std::max({s.x, s.y, s.z}),
                                 offset);
}

}  // namespace

PhysicsModule::PhysicsModule() = default;
PhysicsModule::~PhysicsModule() {
    for (auto& e : pool_) {
        if (!e.collider) continue;
        e.collider->registered_ = nullptr;
        if (e.transform->watcher() == this) e.transform->setWatcher(nullptr, 0);
    }
}

void PhysicsModule::add(Collider& c) {
    if (c.registered_) return;
    if (c.physicsId_ == 0) c.physicsId_ = nextId_++;
    c.registered_ = this;
    const uint32_t id = c.physicsId_;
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
    e.collider = &c;
    e.transform = &c.transform();
    e.id = id;
    e.sphere = c.shape() == Collider::Shape::Sphere;
    // The transform reports its moves to the first entry on it; the others are chained from there.
    assert((!e.transform->watcher() || e.transform->watcher() == this) && "a transform has one watcher");
    if (e.transform->watcher() == this) e.nextOnObject = e.transform->watchToken();
    e.transform->setWatcher(this, slot + 1);
    slotOfId_.set(id, slot + 1);
    queueRebuild(slot);
    ++live_;
}

void PhysicsModule::remove(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = nullptr;
    const uint32_t id = c.physicsId_;
    const uint32_t slot1 = slotOf(id);
    if (!slot1) return;
    Entry& e = pool_[slot1 - 1];
    // Unlink from the transform's chain.
    Transform& t = *e.transform;
    if (t.watchToken() == slot1) {
        if (e.nextOnObject) t.setWatcher(this, e.nextOnObject);
        else t.setWatcher(nullptr, 0);
    } else {
        for (uint32_t s = t.watchToken(); s; s = pool_[s - 1].nextOnObject) {
            if (pool_[s - 1].nextOnObject == slot1) {
                pool_[s - 1].nextOnObject = e.nextOnObject;
                break;
            }
        }
    }
    if (e.inIndex) index_.remove(id);
    if (e.inBullet) bullet_.remove(id);
    if (e.dynamic) setDynamic(e, false);
    // Queued slots are skipped by their flags, which this clears.
    e = Entry{};
    freeSlots_.push_back(slot1 - 1);
    slotOfId_.erase(id);
    --live_;
}

void PhysicsModule::queueRebuild(uint32_t slot) {
    Entry& e = pool_[slot];
    if (e.rebuildQueued) return;
    e.rebuildQueued = true;
    rebuilds_.push_back(e.id);
}

void PhysicsModule::ancestryChanged(uint32_t token) {
    // Another parent may mean another body.
    for (uint32_t s = token; s; s = pool_[s - 1].nextOnObject) queueRebuild(s - 1);
}

void PhysicsModule::colliderChanged(Collider& c) {
    if (uint32_t s = slotOf(c.physicsId_)) queueRebuild(s - 1);
}

void PhysicsModule::queueSubtree(Transform& root) {
    // Iterative: a body may sit above a very deep hierarchy.
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->watcher() == this) ancestryChanged(t->watchToken());
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

void PhysicsModule::bodyChanged(Rigidbody& rb) { queueSubtree(rb.transform()); }

void PhysicsModule::impulsesAdded(Rigidbody& rb) { impulseBodies_.emplace_back(rb); }

void PhysicsModule::markPoseDirty(uint32_t slot, Entry& e) {
    if (e.poseDirty) return;
    e.poseDirty = true;
    dirtyPoses_.push_back(slot);
}

void PhysicsModule::setDynamic(Entry& e, bool dynamic) {
    if (e.dynamic == dynamic) return;
    e.dynamic = dynamic;
    auto it = std::lower_bound(dynamicIds_.begin(), dynamicIds_.end(), e.id);
    if (dynamic) dynamicIds_.insert(it, e.id);
    else if (it != dynamicIds_.end() && *it == e.id) dynamicIds_.erase(it);
}

void PhysicsModule::rebuild(uint32_t slot) {
    Entry& e = pool_[slot];
    Collider& c = *e.collider;
    Transform& t = *e.transform;
    Rigidbody* rb = c.attachedRigidbody();
    const bool built = e.inIndex && e.inBullet;
    const bool hasBody = rb != nullptr;
    const bool dynamic = rb && !rb->isKinematic_;
    const Vector3 size = sizeOf(c);
    const float radius = radiusOf(c);
    const bool shapeChanged = size != e.size || radius != e.radius || c.center_ != e.center;
    const bool bodyChanged = built && (hasBody != e.hasBody || (hasBody && e.body.get() != rb));
    const bool massChanged = rb && (rb->mass_ != e.mass || rb->drag_ != e.drag);
    const bool moved = e.moved;
    e.moved = false;
    if (!built || bodyChanged || shapeChanged) {
        // New collider, a body gained or lost, a new size: Bullet builds the body anew.
        // The index keeps the volume (removing it would drop its contacts without an end and begin
        // them again).
        TriggerShape shape = triggerShapeOf(c, t);
        TriggerFlags flags{c.isTrigger_, hasBody, hasBody || e.moving};
        if (e.inIndex) {
            index_.updateSlot(e.indexSlot, shape);
            index_.setFlags(e.id, flags);
        } else if (index_.add(e.id, shape, flags)) {
            e.inIndex = true;
            e.indexSlot = index_.slotOf(e.id);
        }
        BodySettings settings;
        settings.shape = bulletShapeOf(c, t);
        settings.pose = {t.position(), t.rotation()};
        settings.hasBody = hasBody;
        if (rb) {
            settings.mass = rb->mass_;
            settings.drag = rb->drag_;
            settings.isKinematic = rb->isKinematic_;
            settings.useGravity = rb->useGravity_;
        }
        settings.isTrigger = c.isTrigger_;
        settings.owner = rb ? rb->handle().index : 0;
        if (e.inBullet) bullet_.remove(e.id);
        e.inBullet = bullet_.addBody(e.id, settings);
        e.poseDirty = false;  // built at its current pose
        e.hasBody = hasBody;
        e.body = Ref<Rigidbody>(rb);
        e.isTrigger = c.isTrigger_;
        e.isKinematic = rb && rb->isKinematic_;
        e.useGravity = rb && rb->useGravity_;
        e.mass = rb ? rb->mass_ : 0;
        e.drag = rb ? rb->drag_ : 0;
        e.size = size;
        e.half = absScale(size) * 0.5f;
        e.radius = radius;
        e.center = c.center_;
        // Not in Bullet (its shape or pose is not finite): it is not simulated until it gets in.
        setDynamic(e, dynamic && e.inBullet);
        if (!(e.inIndex && e.inBullet)) retries_.push_back(e.id);
        return;
    }
    if (c.isTrigger_ != e.isTrigger) {
        e.isTrigger = c.isTrigger_;
        index_.setFlags(e.id, TriggerFlags{c.isTrigger_, hasBody, hasBody || e.moving});
        bullet_.setTrigger(e.id, c.isTrigger_);
    }
    if (rb) {
        // A new mass or drag: the body keeps moving as it did (rebuilt, it would stop dead).
        if (massChanged && bullet_.setMassAndDrag(e.id, rb->mass_, rb->drag_)) {
            e.mass = rb->mass_;
            e.drag = rb->drag_;
        }
        if (rb->isKinematic_ != e.isKinematic) {
            e.isKinematic = rb->isKinematic_;
            bullet_.setKinematic(e.id, rb->isKinematic_);
        }
        if (rb->useGravity_ != e.useGravity) {
            e.useGravity = rb->useGravity_;
            bullet_.setGravity(e.id, rb->useGravity_);
        }
        setDynamic(e, dynamic);
    }
    if (moved) refreshPose(slot, e);
}

void PhysicsModule::refreshPose(uint32_t slot, Entry& e) {
    e.moved = false;
    if (e.inIndex) {
        // The shape as last read (setters queue a rebuild for any change) at the new pose.
        Vector3 c;
        if (!e.sphere && e.transform->plainWorldPoint(e.center, c)) {
            addBoxMove({e.indexSlot, c, e.half});
        } else {
            Quaternion q;
            Vector3 s;
            c = e.transform->worldPoint(e.center, q, s);
            s = absScale(s);
            if (e.sphere)
                index_.updateSlot(e.indexSlot, TriggerShape::sphere(c, std::fabs(e.radius) * std::max({s.x, s.y, s.z})));
            else if (q == Quaternion{})
                addBoxMove({e.indexSlot, c, scale(e.half, s)});
            else
                index_.updateSlot(e.indexSlot, TriggerShape::box(c, scale(e.half, s), q));
        }
    }
    markPoseDirty(slot, e);
    if (!e.hasBody && !e.moving) {
        // A static volume that moves is kept with the movers from now on.
        e.moving = true;
        index_.setMoving(e.id, true);
    }
}

void PhysicsModule::flushPoses() {
    for (uint32_t slot : dirtyPoses_) {
        Entry& e = pool_[slot];
        if (!e.poseDirty) continue;
        e.poseDirty = false;
        if (e.collider) bullet_.setPose(e.id, {e.transform->position(), e.transform->rotation()});
    }
    dirtyPoses_.clear();
}

void PhysicsModule::takeMoves() {
    // A column of moved pants is a walk over objects scattered in memory: entries and transforms
    // are fetched a few tokens ahead, so that reading each pose does not wait on memory.
    constexpr size_t kAhead = 8, kFetchAheadFrom = 512;
    const uint32_t* const tokens = movedTokens_.data();
    const size_t n = movedTokens_.size();
    Entry* const pool = pool_.data();
    // Room for one box per token (the common case: one collider per moved transform), so that the
    // walk writes boxes without a check; a second collider on a transform goes through addBoxMove.
    if (boxMoves_.size() < boxMoveCount_ + n) boxMoves_.resize(2 * (boxMoveCount_ + n));
    // From the end of the list: the transforms listed last were the last moved, the likeliest still
    // in cache, while the first ones listed have long been pushed out by the time the walk comes.
    // A short list fits the caches, and fetching ahead would only cost instructions.
    const size_t fetched = n > kFetchAheadFrom ? n : 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = n - 1 - k;
        if (k + 2 * kAhead < fetched) __builtin_prefetch(pool + tokens[i - 2 * kAhead] - 1);
        if (k + kAhead < fetched) {
            const char* ahead = reinterpret_cast<const char*>(pool[tokens[i - kAhead] - 1].transform);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        // A token names the first entry on its transform when it was listed; that entry may be gone
        // since, so the transform's current chain is walked (a stale token finds its flag taken).
        const Entry& first = pool[tokens[i] - 1];
        if (!first.collider || !taken(*first.transform)) continue;
        bool boxWritten = false;
        for (uint32_t s = first.transform->watchToken(); s; s = pool[s - 1].nextOnObject) {
            Entry& e = pool[s - 1];
            if (e.rebuildQueued) {
                e.moved = true;  // its rebuild reads the pose
                continue;
            }
            // The common case in line: an unrotated box of a mover whose move Bullet has yet to hear of
            // (its pose is queued already).
            Vector3 c;
            if (!boxWritten && e.inIndex && !e.sphere && e.poseDirty && (e.hasBody || e.moving) &&
                e.transform->plainWorldPoint(e.center, c)) {
                e.moved = false;
                boxMoves_[boxMoveCount_++] = {e.indexSlot, c, e.half};
                boxWritten = true;
            } else {
                refreshPose(s - 1, e);
                // It may have added a box of its own: keep room for one per token still to come.
                if (boxMoves_.size() < boxMoveCount_ + (n - k)) boxMoves_.resize(2 * (boxMoveCount_ + n - k));
            }
        }
    }
    assert(movedTokens_.size() == n && "a pose refresh listed a move");
    movedTokens_.clear();
}

void PhysicsModule::flushBoxMoves() {
    if (boxMoveCount_ == 0) return;
    index_.updateBoxes(boxMoves_.data(), boxMoveCount_);
    boxMoveCount_ = 0;
}

void PhysicsModule::sync() {
    ++passes_;
    takeMoves();
    // Shapes, flags and bodies first, in registration order (Bullet builds bodies in that order).
    if (!rebuilds_.empty()) {
        std::sort(rebuilds_.begin(), rebuilds_.end());
        for (uint32_t id : rebuilds_) {
            uint32_t s = slotOf(id);
            if (!s || !pool_[s - 1].rebuildQueued) continue;
            pool_[s - 1].rebuildQueued = false;
            rebuild(s - 1);
        }
        rebuilds_.clear();
    }
    flushBoxMoves();
    // What could not be built (a shape that is not finite) is tried again at the next step.
    for (uint32_t id : retries_)
        if (uint32_t s = slotOf(id)) queueRebuild(s - 1);
    retries_.clear();
    // The driver of each dynamic body: its first non-trigger collider, else its first one.
    for (uint32_t id : dynamicIds_) {
        Entry& e = *entry(id);
        Rigidbody* rb = e.body.get();
        if (!rb) continue;
        if (rb->driverPass_ != passes_ || (rb->driverIsTrigger_ && !e.isTrigger)) {
            rb->driverPass_ = passes_;
            rb->driver_ = id;
            rb->driverIsTrigger_ = e.isTrigger;
        }
    }
}

void PhysicsModule::writeBack(uint32_t slot, Entry& e, bool carried) {
    Transform& t = *e.transform;
    if (carried) {
        // Moved with its body by the driver: Bullet hears of that at the next step.
        markPoseDirty(slot, e);
    } else if (auto pose = bullet_.getPose(e.id)) {
        Rigidbody* rb = e.body.get();
        if (!rb || &rb->sceneObject() == &e.collider->sceneObject()) {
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
    if (e.inIndex) index_.updateSlot(e.indexSlot, triggerShapeOf(*e.collider, t));
    // Bullet's own pose: nothing to tell it at the next step (a later move lists the transform again).
    e.moved = false;
    taken(t);
}

void PhysicsModule::framePhysics(float dt) {
    sync();
    for (const Ref<Rigidbody>& ref : impulseBodies_) {
        Rigidbody* rb = ref.get();
        if (!rb || rb->pendingImpulses_.empty()) continue;
        // A dynamic body takes its impulses on its driver collider, the one that moves it; others
        // (kinematic or not in physics) have nothing to take them.
        if (rb->driverPass_ == passes_)
            for (const Rigidbody::PendingImpulse& p : rb->pendingImpulses_) {
                if (p.atPoint)
                    bullet_.applyImpulseAt(rb->driver_, p.impulse, p.point);
                else
                    bullet_.applyImpulse(rb->driver_, p.impulse);
            }
        rb->pendingImpulses_.clear();
    }
    impulseBodies_.clear();
    if (!dynamicIds_.empty()) {
        flushPoses();
        bullet_.step(dt);
        auto isDriver = [this](uint32_t id, const Entry& e) {
            const Rigidbody* rb = e.body.get();
            return !rb || rb->driverPass_ != passes_ || rb->driver_ == id;
        };
        // Drivers first, so that the colliders they carry are read at their new place.
        for (uint32_t id : dynamicIds_)
            if (Entry* e = entry(id); e && isDriver(id, *e)) writeBack(slotOf(id) - 1, *e, false);
        for (uint32_t id : dynamicIds_)
            if (Entry* e = entry(id); e && !isDriver(id, *e)) writeBack(slotOf(id) - 1, *e, true);
    }
    events_.clear();
    index_.step(events_);
    // A contact reads both volumes' entries, colliders and objects, all scattered: fetched in
    // stages ahead of delivery (each stage reads what the one before fetched).
    const size_t count = events_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) prefetchContact(events_[i + 8], 0);
        if (i + 4 < count) prefetchContact(events_[i + 4], 1);
        if (i + 2 < count) prefetchContact(events_[i + 2], 2);
        deliver(events_[i]);
    }
}

void PhysicsModule::prefetchContact(const ContactEvent& ev, int stage) {
    for (uint32_t id : {ev.idA, ev.idB}) {
        const uint32_t slot = slotOf(id);
        if (!slot) continue;
        const Entry& e = pool_[slot - 1];
        if (stage == 0) __builtin_prefetch(&e);
        else if (!e.collider) continue;
        else if (stage == 1) __builtin_prefetch(e.collider);
        else __builtin_prefetch(&e.collider->sceneObject());
    }
}

void PhysicsModule::deliver(const ContactEvent& ev) {
    // A contact is skipped when an earlier contact of this step took either collider out of physics;
    // otherwise both objects hear of it, A's components first.
    Entry* a = entry(ev.idA);
    Entry* b = entry(ev.idB);
    if (!a || !b) return;
    // Most contacts have one side that listens (a pant) and one that does not (an obstacle); when
    // neither does, nothing can run that would make one listen.
    const bool begin = ev.begin;
    if (!a->collider->sceneObject().hearsTriggers(begin) && !b->collider->sceneObject().hearsTriggers(begin)) return;
    const uint8_t hook = begin ? Component::kTriggerEnterHook : Component::kTriggerExitHook;
    Ref<Collider> ra(*a->collider), rb(*b->collider);
    auto send = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
        if (!self || !other) return;
        SceneObject& o = self->sceneObject();
        if (!o.hearsTriggers(begin)) return;
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component& comp = *o.components()[i];
            if (!comp.created() || !(comp.hooks() & hook)) continue;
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
    hit.collider = e->collider;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

}  // namespace engine
