#pragma once
// Pins this object to a target at a fixed world offset, every frame:
//   position = target position + followOffset
// or, with keepStartingYPosition, the same in x and z while y stays at this object's own world y taken
// before its first frame (a marker that rides along the track at its designed height).
//
// Editing a field (the inspector) previews the placement at once: target position + followOffset,
// without the starting height. With no target nothing moves.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/vector.h"

namespace engine {
class SceneObject;
}

namespace Reusable {

class TargetFollow : public engine::Component {
    INDIGO_COMPONENT(TargetFollow)
public:
    bool keepStartingYPosition = false;
    engine::Vector3 followOffset;
    engine::Ref<engine::SceneObject> followTarget;
    float startingYPosition = 0;  // own state: this object's world y before its first frame

    void onStart() override;
    void onUpdate() override;
    void onEdit() override;

    static void reflect(engine::Reflector<TargetFollow>& r);
};

}  // namespace Reusable
