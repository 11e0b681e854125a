#pragma once
// Eases this object (a virtual camera) towards a fixed offset from FollowObject, every frame while
// isFollowing:
//   x, and in final mode (isFinalGame) y, by frame time * 5 of the remaining distance;
//   z by frame time * 20 (factors clamped to 1, so long frames land on the target);
//   outside final mode the height never changes.
// The offset `dist` = this position - FollowObject's position is taken once, before the first frame
// (for a component that starts disabled: before its first frame after it is first enabled); pointing
// FollowObject at another object later keeps the offset, so the camera settles at the same offset
// from the new object.
//
// The run camera follows the lead pant; the finale camera (disabled until the last pant is hung)
// follows the top money bundle in final mode, rising with the tower. Positions are world positions
// throughout, so a camera that has a parent follows as one without. With no FollowObject nothing
// moves; one that was unset before the first frame gives the offset when it is first set.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/vector.h"

namespace engine {
class SceneObject;
}

class CameraFollow : public engine::Component {
    INDIGO_COMPONENT(CameraFollow)
public:
    static constexpr float kSideFollowRate = 5;      // x and, in final mode, y
    static constexpr float kForwardFollowRate = 20;  // z

    bool isFollowing = true;
    engine::Ref<engine::SceneObject> FollowObject;
    engine::Vector3 dist;  // own state: the offset from FollowObject, taken before the first frame
    bool isFinalGame = false;

    void onStart() override;
    void onUpdate() override;

    static void reflect(engine::Reflector<CameraFollow>& r);

private:
    void takeOffset(const engine::SceneObject& target);
    bool hasOffset_ = false;
};
