/*
 * Eases its own object towards a target plus a fixed offset. The offset is taken once, and each
 * update then closes part of the remaining gap, with separate rates for sideways and forward
 * movement.
 */
#include "runner/camera_follow.h"

#include "engine/core/reflection.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/runtime/game.h"

void CameraFollow::onStart() {
    if (engine::SceneObject* target = FollowObject.get()) takeOffset(*target);
}

void CameraFollow::takeOffset(const engine::SceneObject& target) {
    // Camera minus target, so adding it to the target's position gives the goal: camera z -6 and
    // target z 2 store -8.
    dist = transform().position() - target.transform().position();
    hasOffset_ = true;
}

void CameraFollow::onUpdate() {
    if (!isFollowing) return;
    engine::SceneObject* target = FollowObject.get();
    if (!target) return;
    if (!hasOffset_) {
        // No object to follow before the first frame: the offset is taken from the first one given.
        takeOffset(*target);
        return;
    }
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 goal = target->transform().position() + dist;
    engine::Transform& t = transform();
    engine::Vector3 p = t.position();
    // Moves by a share of the gap: if dt times the rate is 0.1, a gap of 5 shrinks by 0.5.
    p.x = engine::lerp(p.x, goal.x, dt * kSideFollowRate);
    // Otherwise the height stays as it is, even when the target rises or falls.
    if (isFinalGame) p.y = engine::lerp(p.y, goal.y, dt * kSideFollowRate);
    p.z = engine::lerp(p.z, goal.z, dt * kForwardFollowRate);
    t.setPosition(p);
}

INDIGO_DEFINE_COMPONENT(CameraFollow)

void CameraFollow::reflect(engine::Reflector<CameraFollow>& r) {
    r.state("isFollowing", &CameraFollow::isFollowing);
    r.field("FollowObject", &CameraFollow::FollowObject);
    r.state("dist", &CameraFollow::dist);
    r.state("isFinalGame", &CameraFollow::isFinalGame);
}
