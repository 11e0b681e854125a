/*
 * Publishes the two steering values to reflection; both are plain numbers here, and no range is
 * checked on the way in.
 */
#include "framework/config/runner_touch_config.h"

#include "engine/core/reflection.h"

namespace Reusable {

INDIGO_DEFINE_COMPONENT(RunnerTouchConfig)

void RunnerTouchConfig::reflect(engine::Reflector<RunnerTouchConfig>& r) {
    r.field("sensitivity", &RunnerTouchConfig::sensitivity);
    r.field("horizontalClampValue", &RunnerTouchConfig::horizontalClampValue);
}

}  // namespace Reusable
