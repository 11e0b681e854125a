#pragma once
// A camera: what part of the world is shown and how. It looks along its object's forward axis (+z
// local), with +x to the right and +y up on screen; the object's scale is ignored.
//
// Screen points are pixels with the origin at the bottom left; the screen is the window
// (Input::screenSize()) unless a target texture is set, then it is the texture. Viewport points run
// from (0, 0) at the bottom left to (1, 1) at the top right. The z of a screen or viewport point is
// the distance from the camera along its forward axis, in world units.
//
// A screen narrower than minAspect (width / height; 0, the default, turns this off) keeps the width the
// camera shows at minAspect: the vertical field of view (or orthographic size) grows instead of the
// sides being cut, so that a portrait level framed for 9:16 keeps its sides on a 9:19.5 phone. Wider
// screens are unchanged. The conversions and the matrices below all use the widened view.
//
// Degenerate settings are used at their nearest workable value, so that conversions and matrices stay
// finite and invertible: fieldOfView within [0.001, 179] degrees, an orthographicSize at least 1e-6
// in size (a negative one turns the picture upside down), a far plane beyond the near one, and for a
// perspective camera a near plane at least 1e-4 in front of it.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4.h"
#include "engine/render/render_texture.h"

namespace engine {

// What a camera clears before it draws.
enum class CameraClear { SolidColor, Depth, Nothing };
template <>
struct EnumNames<CameraClear> {
    static constexpr std::array<const char*, 3> names{"SolidColor", "Depth", "Nothing"};
};

class Camera final : public Component {
    INDIGO_COMPONENT(Camera)
public:
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool isMain = false;  // field "main": the scene's main camera
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    CameraClear clearFlags = CameraClear::SolidColor;
    float depth = 0;  // drawing order: lower depths draw first
    float minAspect = 0;  // narrowest width / height shown whole (see above); 0: off
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

    static void reflect(Reflector<Camera>& r);

    // The first enabled camera of an active object (in creation order) whose `main` is set, or nullptr;
    // valid for the call only (a field keeps a Ref<Camera>).
    static Camera* main();
    // Every enabled camera of an active object, by depth, then creation order: the order they draw in.
    static std::vector<Camera*> allCameras();

    // Size of what the camera draws to, in pixels (each side at least 1).
    Vector2 pixelSize() const;
    float aspect() const;
    // Half the view height at `distance` in front of the camera, minAspect applied (for an orthographic
    // camera the same at every distance).
    float halfHeightAt(float distance) const;

    Vector3 screenToWorldPoint(Vector3 screen) const;
    // (pixel x, pixel y, distance in front of the camera); points behind the camera have a negative z.
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Vector3 worldToViewportPoint(Vector3 world) const;

    // For the renderer: world to OpenGL eye space (looking down -z) and eye space to clip space.
    // projection * view maps a world point to clip coordinates whose x and y, divided by w, are
    // 2 * viewport - 1.
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;

    void onEnable() override;
    void onDisable() override;
    ~Camera() override;
};

}  // namespace engine
