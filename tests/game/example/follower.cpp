#include "game/example/follower.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/runtime/game.h"
#include "game/example/leader.h"

INDIGO_DEFINE_COMPONENT(Follower)

void Follower::reflect(engine::Reflector<Follower>& r) {
    r.field("leader", &Follower::leader).field("ahead", &Follower::ahead).field("gap", &Follower::gap);
}

void Follower::onUpdate() {
    engine::SceneObject* a = ahead.get();  // valid for this call only; the field keeps the Ref
    if (!a) return;
    engine::Vector3 p = transform().localPosition();
    const engine::Vector3 target = a->transform().localPosition();
    p.x = engine::lerp(p.x, target.x, engine::Time::deltaTime() * 30.0f);
    p.z = target.z + gap;
    transform().setLocalPosition(p);
}

void Follower::onTriggerEnter(engine::Collider& other) {
    // Heard by disabled components too: react only while enabled.
    if (!enabled()) return;
    if (Leader* l = leader.get()) l->Touched(other.sceneObject());
}
