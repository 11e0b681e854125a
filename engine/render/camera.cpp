#include "engine/render/camera.h"

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/platform/input.h"

namespace engine {
namespace {

// Enabled cameras of active objects (registered in onEnable, removed in onDisable and on deletion).
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void unregister(Camera* c) {
    auto& v = enabledCameras();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

// Degenerate settings (a zero or straight-angle field of view, a zero orthographic size) would
// collapse the view to a point or turn it inside out: they are used at the nearest workable value.
constexpr float kMinFieldOfView = 1e-3f, kMaxFieldOfView = 179;
constexpr float kMinOrthographicSize = 1e-6f;
constexpr float kMinDepthRange = 1e-4f;

float usableFieldOfView(float fov) {
    if (!(fov > kMinFieldOfView)) return kMinFieldOfView;  // NaN included
    return std::min(fov, kMaxFieldOfView);
}

float usableOrthographicSize(float size) {
    // A negative size is a picture turned upside down, which is kept.
    if (std::fabs(size) >= kMinOrthographicSize) return size;
    return std::signbit(size) ? -kMinOrthographicSize : kMinOrthographicSize;
}

// How much taller the view is made on a screen narrower than the camera's minAspect.
float widening(const Camera& c) {
    float a = c.aspect();
    return c.minAspect > 0 && a < c.minAspect ? c.minAspect / a : 1.0f;
}

// The vertical field of view used, in degrees: minAspect applied, within the usable range.
float verticalFieldOfView(const Camera& c) {
    float fov = usableFieldOfView(c.fieldOfView);
    float k = widening(c);
    if (k == 1.0f) return fov;
    return usableFieldOfView(2 * std::atan(std::tan(fov * kDeg2Rad * 0.5f) * k) / kDeg2Rad);
}

}  // namespace

void Camera::reflect(Reflector<Camera>& r) {
    r.field("orthographic", &Camera::orthographic).field("orthographicSize", &Camera::orthographicSize);
    r.field("fieldOfView", &Camera::fieldOfView).field("nearClip", &Camera::nearClip).field("farClip", &Camera::farClip);
    r.field("main", &Camera::isMain).field("backgroundColor", &Camera::backgroundColor);
    r.field("clearFlags", &Camera::clearFlags).field("depth", &Camera::depth);
    r.field("targetTexture", &Camera::targetTexture).field("minAspect", &Camera::minAspect);
    r.check([](const Camera& c, LoadCheck& at) {
        if (at.scene() && c.isMain && c.enabled()) at.onlyOne("main camera");
    });
}

void Camera::onEnable() { enabledCameras().push_back(this); }
void Camera::onDisable() { unregister(this); }
Camera::~Camera() { unregister(this); }

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : enabledCameras())
        if (c->isMain && (!best || c->creationOrder() < best->creationOrder())) best = c;
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = enabledCameras();
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->creationOrder() < b->creationOrder();
    });
    return out;
}

Vector2 Camera::pixelSize() const {
    Vector2 s;
    if (targetTexture) {
        s = {static_cast<float>(targetTexture->width), static_cast<float>(targetTexture->height)};
    } else if (const Input* input = sceneObject().world() ? sceneObject().world()->service<Input>() : nullptr) {
        s = input->screenSize();
    } else {
        s = Input().screenSize();
    }
    return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

float Camera::halfHeightAt(float distance) const {
    if (orthographic) return usableOrthographicSize(orthographicSize) * widening(*this);
    return distance * std::tan(verticalFieldOfView(*this) * kDeg2Rad * 0.5f);
}

float Camera::aspect() const {
    Vector2 s = pixelSize();
    return s.x / s.y;
}

Vector3 Camera::screenToViewportPoint(Vector3 p) const {
    Vector2 s = pixelSize();
    return {p.x / s.x, p.y / s.y, p.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 v) const {
    Vector2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

Vector3 Camera::viewportToWorldPoint(Vector3 v) const {
    float h = halfHeightAt(v.z);
    Vector3 local{(2 * v.x - 1) * h * aspect(), (2 * v.y - 1) * h, v.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 local = t.rotation().inverse() * (world - t.position());
    float h = halfHeightAt(local.z);
    // A point in the camera's own plane has no perspective projection; keep it finite, on its side.
    if (std::fabs(h) < 1e-20f) h = h < 0 ? -1e-20f : 1e-20f;
    return {local.x / (h * aspect()) * 0.5f + 0.5f, local.y / h * 0.5f + 0.5f, local.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Vector3 Camera::worldToScreenPoint(Vector3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Matrix4 Camera::viewMatrix() const {
    const Transform& t = transform();
    Quaternion inv = t.rotation().inverse();
    // Camera space has +z forward; OpenGL eye space looks down -z.
    return Matrix4::scaling({1, 1, -1}) * Matrix4::rotation(inv) * Matrix4::translation(-t.position());
}

Matrix4 Camera::projectionMatrix() const {
    float n = nearClip, f = farClip;
    if (!orthographic) {
        // A perspective camera needs its near plane in front of it.
        if (!(n >= kMinDepthRange)) n = kMinDepthRange;
        if (!(f - n >= kMinDepthRange * n)) f = n * (1 + kMinDepthRange) + kMinDepthRange;
        return Matrix4::perspective(verticalFieldOfView(*this), aspect(), n, f);
    }
    if (!(std::fabs(f - n) >= kMinDepthRange)) f = n + kMinDepthRange;
    float h = halfHeightAt(0), w = h * aspect();
    return Matrix4::orthographic(-w, w, -h, h, n, f);
}

INDIGO_DEFINE_COMPONENT(Camera)

}  // namespace engine
