#pragma once
// The pointer's horizontal offset from the screen centre in viewport units, through a controller's
// camera: -0.5 at the left edge, 0 at the centre, +0.5 at the right edge.
#include <optional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace Reusable {

// An unset `cam` takes the scene's main camera; so does one whose camera was destroyed, with a
// warning naming `who`. With no camera at all the result is empty and `who` logs one warning for the
// life of `warned`.
std::optional<float> pointerViewportOffset(engine::Ref<engine::Camera>& cam, bool& warned,
                                           std::string_view who);

}  // namespace Reusable
