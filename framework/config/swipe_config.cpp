/*
 * Publishes the drag threshold to reflection under its member name, without checking its range.
 */
#include "framework/config/swipe_config.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(SwipeConfig)

void SwipeConfig::reflect(engine::Reflector<SwipeConfig>& r) {
    r.field("dragDistanceThreshold", &SwipeConfig::dragDistanceThreshold);
}

}  // namespace Reusable
