#pragma once
// A box collider as it stands in the world (turned and scaled with its object), and whether two such
// boxes overlap (separating axis test). For tests that check what moves through what.
#include <algorithm>
#include <array>

#include "engine/core/scene_object.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"

namespace testsupport {

struct WorldBox {
    std::array<engine::Vector3, 8> corners{};
    engine::Vector3 min() const {
        engine::Vector3 m = corners[0];
        for (auto& c : corners) m = {std::min(m.x, c.x), std::min(m.y, c.y), std::min(m.z, c.z)};
        return m;
    }
    engine::Vector3 max() const {
        engine::Vector3 m = corners[0];
        for (auto& c : corners) m = {std::max(m.x, c.x), std::max(m.y, c.y), std::max(m.z, c.z)};
        return m;
    }
    engine::Vector3 centre() const { return (min() + max()) * 0.5f; }
    // The box's own axes: corner 0 to corners 1, 2 and 4.
    std::array<engine::Vector3, 3> axes() const { return {corners[1] - corners[0], corners[2] - corners[0], corners[4] - corners[0]}; }
};

inline WorldBox worldBox(const engine::BoxCollider& box) {
    WorldBox w;
    const engine::Vector3 c = box.center(), s = box.size();
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 local{c.x + ((i & 1) ? 0.5f : -0.5f) * s.x, c.y + ((i & 2) ? 0.5f : -0.5f) * s.y,
                                    c.z + ((i & 4) ? 0.5f : -0.5f) * s.z};
        w.corners[static_cast<size_t>(i)] = box.transform().transformPoint(local);
    }
    return w;
}

// True when the boxes share a volume deeper than `margin` along every separating axis candidate.
inline bool overlaps(const WorldBox& a, const WorldBox& b, float margin = 0.01f) {
    std::array<engine::Vector3, 15> axes{};
    size_t n = 0;
    for (auto& x : a.axes()) axes[n++] = x;
    for (auto& x : b.axes()) axes[n++] = x;
    for (auto& x : a.axes())
        for (auto& y : b.axes()) axes[n++] = engine::cross(x, y);
    for (engine::Vector3 axis : axes) {
        const float len = axis.length();
        if (len < 1e-6f) continue;
        axis = axis / len;
        float aMin = 1e9f, aMax = -1e9f, bMin = 1e9f, bMax = -1e9f;
        for (auto& c : a.corners) aMin = std::min(aMin, engine::dot(c, axis)), aMax = std::max(aMax, engine::dot(c, axis));
        for (auto& c : b.corners) bMin = std::min(bMin, engine::dot(c, axis)), bMax = std::max(bMax, engine::dot(c, axis));
        if (std::min(aMax, bMax) - std::max(aMin, bMin) <= margin) return false;
    }
    return true;
}

}  // namespace testsupport
