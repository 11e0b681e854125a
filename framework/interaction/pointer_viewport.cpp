/*
 * Measures the pointer through the caller's camera reference and repairs that reference on the
 * way: a dead one is cleared, an empty one is filled with the main camera.
 */
#include "framework/interaction/pointer_viewport.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/runtime/game.h"

namespace Reusable {

std::optional<float> pointerViewportOffset(engine::Ref<engine::Camera>& cam, bool& warned,
                                           std::string_view who) {
    engine::Camera* camera = cam.get();
    // No camera behind a non-null handle means it was set once and is gone; the reset keeps this
    // warning from repeating on the next call.
    if (!camera && !cam.handle().isNull()) {
        engine::Log::warning(std::string(who) +
                             ": its camera was destroyed; the main camera is used instead");
        cam.reset();
    }
    if (!camera) {
        camera = engine::Camera::main();
        if (camera) cam = engine::Ref<engine::Camera>(camera);
    }
    if (!camera) {
        if (!warned) {
            warned = true;
            engine::Log::warning(std::string(who) +
                                 ": no camera assigned and no main camera in the scene; the pointer offset "
                                 "is not measured");
        }
        return std::nullopt;
    }
    const engine::Vector2 p = engine::input().pointerPosition();
    // Viewport x runs from 0 to 1 across the screen, so 0.75 gives 0.25.
    return camera->screenToViewportPoint({p.x, p.y, 0}).x - 0.5f;
}

}  // namespace Reusable
