/*
 * An asset with a single float threshold, zero until a value is assigned.
 */
#pragma once
#include "engine/core/asset.h"

namespace Reusable {

class SwipeConfig : public engine::Asset {
    INDIGO_ASSET(SwipeConfig)
public:
    float dragDistanceThreshold = 0;

    static void reflect(engine::Reflector<SwipeConfig>& r);
};

}  // namespace Reusable
