/*
 * Places the object at its target plus an offset, both per frame and on edits. The frame update
 * can replace the height with the one captured at the start.
 */
#include "framework/camera/target_follow.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Reusable {

void TargetFollow::onStart() { startingYPosition = transform().position().y; }

void TargetFollow::onUpdate() {
    engine::SceneObject* target = followTarget.get();
    if (!target) return;
    engine::Vector3 p = target->transform().position() + followOffset;
    // Replaces y after the offset is added, so followOffset.y has no effect in this mode: target
    // 2, offset 3 and start 0.5 give 0.5, not 5.
    if (keepStartingYPosition) p.y = startingYPosition;
    transform().setPosition(p);
}

void TargetFollow::onEdit() {
    if (engine::SceneObject* target = followTarget.get())
        transform().setPosition(target->transform().position() + followOffset);
}

INDIGO_DEFINE_COMPONENT(TargetFollow)

void TargetFollow::reflect(engine::Reflector<TargetFollow>& r) {
    r.field("keepStartingYPosition", &TargetFollow::keepStartingYPosition);
    r.field("followOffset", &TargetFollow::followOffset);
    r.field("followTarget", &TargetFollow::followTarget);
    r.state("startingYPosition", &TargetFollow::startingYPosition);
}

}  // namespace Reusable
