#pragma once
// End-of-render notifications: after a camera has drawn its picture (and, with a target texture, the
// pixels were read back into it), every subscriber hears of it, in subscription order. Headless no
// camera draws, so nothing is heard.
//
// A subscriber may unsubscribe itself or others from inside the call; those removed are not called
// afterwards in the same round, those added are first called in the next one.
#include <cstdint>
#include <functional>

namespace engine {

class Camera;

namespace RenderPipeline {

using CameraRendered = std::function<void(Camera&)>;
// Returns a token for unsubscribe (never 0).
uint64_t subscribeEndCameraRendering(CameraRendered callback);
void unsubscribeEndCameraRendering(uint64_t token);
// Called by the renderer after each camera.
void endCameraRendering(Camera& camera);
size_t subscriberCount();

}  // namespace RenderPipeline
}  // namespace engine
