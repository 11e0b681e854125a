#pragma once
// Eases this object (a virtual camera) towards a fixed offset from FollowObject, every frame while
// isFollowing:
//   x, and in final mode (isFinalGame) y, closing 1/12 of the remaining distance per 60 fps frame;
//   z closing 1/3 of it (lerp by frame time * 5 and * 20 at 60 fps, in the frame-rate independent
//   form of engine::smoothingFactor, so the camera lags the same at any frame rate);
//   outside final mode the height never changes.
// maxSideLag (0: none) bounds how far x may trail its goal: a fast swipe moves the camera with the
// followed object beyond that, so a column steered to the road's edge and its money label stay in
// the picture instead of running off the side while the camera eases after them. What moves the
// followed object after this camera's update (the run controller steering the lead) calls
// KeepAlongside() so that the bound holds in the frame drawn, whatever the update order.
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
    float maxSideLag = 0;  // metres; 0 leaves x unbounded

    void onStart() override;
    void onUpdate() override;
    void KeepAlongside();

    static void reflect(engine::Reflector<CameraFollow>& r);

private:
    void takeOffset(const engine::SceneObject& target);
    bool hasOffset_ = false;
    // The object followed in the last frame and where its goal was then.
    engine::Handle followed_{};
    engine::Vector3 lastGoal_{};
};
