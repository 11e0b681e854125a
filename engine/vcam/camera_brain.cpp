/*
 * Chooses the live virtual camera and moves the brain's own transform to that camera's pose, at
 * once or through a timed blend. step takes the result of pickLive each frame: it first handles a
 * change of camera by setting up the blend state, then works out the pose and writes it. A blend
 * starts either from a camera still followed through from_ or from a frozen pose in fromPosition_
 * and fromRotation_.
 */
#include "engine/vcam/camera_brain.h"

#include "engine/core/reflection.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {

float easeInOut(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

Quaternion slerp(Quaternion a, Quaternion b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {  // the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - t, wb = t;
    // For nearly equal rotations sin(angle) comes close to 0, so the division is skipped and the
    // linear weights stand; normalized() below restores unit length.
    if (d < 0.9995f) {
        float angle = std::acos(d);
        float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

}  // namespace

VirtualCamera* CameraBrain::pickLive(const std::vector<VirtualCamera*>& cameras) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationStamp() > best->activationStamp()))
            best = c;
    }
    return best;
}

void CameraBrain::step(VirtualCamera* live, float dt) {
    Transform& t = transform();
    if (live != live_.get()) {
        if (live && hadLive_ && blendTime > 0) {
            // An interrupted blend must start from the pose shown now: starting at the old
            // target's own pose would make the picture jump.
            if (blending_ || !live_) {
                from_.reset();
                fromPosition_ = t.position();
                fromRotation_ = t.rotation();
            } else {
                from_ = live_;
            }
            blending_ = true;
            elapsed_ = 0;
        } else {
            blending_ = false;
        }
        // Stays set when the live camera is lost, so a camera that turns up later is blended to,
        // not cut to.
        if (live) hadLive_ = true;
        live_ = Ref<VirtualCamera>(live);
    }
    if (!live) {
        // The camera a blend was heading for is gone and nothing else is live: the blend is over
        // (a camera that turns up later is blended to from wherever the camera stands then).
        blending_ = false;
        return;
    }

    Vector3 position = live->finalPosition();
    Quaternion rotation = live->finalRotation();
    if (blending_) {
        // Read again each frame, so the start of the blend follows an outgoing camera that still
        // moves; if it is destroyed midway, the last pose stored here serves on.
        if (VirtualCamera* from = from_.get()) {
            fromPosition_ = from->finalPosition();
            fromRotation_ = from->finalRotation();
        }
        elapsed_ += dt;
        // The tolerance absorbs rounding in the summed frame times. Testing before the division
        // also ends the blend if blendTime was set to 0 midway.
        if (elapsed_ >= blendTime - 1e-6f) {
            blending_ = false;  // land exactly on the live camera
        } else {
            float k = easeInOut(elapsed_ / blendTime);
            position = fromPosition_ + (position - fromPosition_) * k;
            rotation = slerp(fromRotation_, rotation, k);
        }
    }
    t.setPosition(position);
    t.setRotation(rotation);
}

INDIGO_DEFINE_COMPONENT(CameraBrain)

void CameraBrain::reflect(Reflector<CameraBrain>& r) { r.field("blendTime", &CameraBrain::blendTime); }

}  // namespace engine
