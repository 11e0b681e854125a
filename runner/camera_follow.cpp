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
    if (!isFollowing) {
        followed_ = {};
        return;
    }
    engine::SceneObject* target = FollowObject.get();
    if (!target) return;
    if (!hasOffset_) {
        // No object to follow before the first frame: the offset is taken from the first one given.
        takeOffset(*target);
        return;
    }
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 goal = target->transform().position() + dist;
    // How far the goal moved since the last frame (nothing for an object newly followed): the
    // smoothing keeps the camera's lag the same at any frame rate.
    const engine::Vector3 moved = target->handle() == followed_ ? goal - lastGoal_ : engine::Vector3{};
    followed_ = target->handle();
    lastGoal_ = goal;
    engine::Transform& t = transform();
    engine::Vector3 p = t.position();
    // 1/12 of the gap sideways and 1/3 of it forward per 60 fps frame, as they were tuned.
    const engine::Smoothing side = engine::smoothing(kSideFollowRate, dt);
    const engine::Smoothing forward = engine::smoothing(kForwardFollowRate, dt);
    p.x = side.step(p.x, goal.x, moved.x);
    if (isFinalGame) p.y = side.step(p.y, goal.y, moved.y);
    p.z = forward.step(p.z, goal.z, moved.z);
    t.setPosition(p);
    KeepAlongside();
}

void CameraFollow::KeepAlongside() {
    engine::SceneObject* target = FollowObject.get();
    if (!(maxSideLag > 0) || !isFollowing || !target || !hasOffset_) return;
    engine::Transform& t = transform();
    engine::Vector3 p = t.position();
    const float goal = target->transform().position().x + dist.x;
    p.x = engine::clamp(p.x, goal - maxSideLag, goal + maxSideLag);
    t.setPosition(p);
}

INDIGO_DEFINE_COMPONENT(CameraFollow)

void CameraFollow::reflect(engine::Reflector<CameraFollow>& r) {
    r.state("isFollowing", &CameraFollow::isFollowing);
    r.field("FollowObject", &CameraFollow::FollowObject);
    r.state("dist", &CameraFollow::dist);
    r.state("isFinalGame", &CameraFollow::isFinalGame);
    r.field("maxSideLag", &CameraFollow::maxSideLag);
}
