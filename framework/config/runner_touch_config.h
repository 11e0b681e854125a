#pragma once
// Steering tuning of the runner's drag controller.
#include "engine/core/asset.h"

namespace Reusable {

class RunnerTouchConfig : public engine::Asset {
    INDIGO_ASSET(RunnerTouchConfig)
public:
    float sensitivity = 0;           // multiplier of the drag offset
    float horizontalClampValue = 0;  // bound of the steering value

    static void reflect(engine::Reflector<RunnerTouchConfig>& r);
};

}  // namespace Reusable
