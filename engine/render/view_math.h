#pragma once
// Small geometry the renderer's passes share: an object's world matrix and a view's frustum.
#include "engine/math/matrix4.h"
#include "engine/math/vector.h"

namespace engine {

class Transform;

// The matrix that maps a transform's local points to the world, built from how the transform maps
// points, so that shears under non-uniform parents come out exact.
Matrix4 worldMatrix(const Transform& t);

struct Frustum {
    float planes[6][4];
    // The six planes of a view-projection matrix, normalised (left, right, bottom, top, near, far).
    void fromMatrix(const Matrix4& viewProj);
    // Moves the far plane to `distance` in front of `eye` along `forward`.
    void limitDistance(Vector3 eye, Vector3 forward, float distance);
    bool sphereVisible(Vector3 centre, float radius) const;
};

}  // namespace engine
