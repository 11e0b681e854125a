#pragma once
// The entry volume of a mud or water pool (tagged "MudEnter" or "WaterEnter"). It only carries the
// steering bounds that hold while the column is inside: a pant entering the pool gives them to the run
// controller, and the rise of the column's lead pant after the exit puts the usual bounds back. It has
// no behaviour of its own.
#include "engine/core/component.h"
#include "engine/core/type_decl.h"

class PoolScript : public engine::Component {
    INDIGO_COMPONENT(PoolScript)
public:
    float minClamp = -3.8f;  // lowest local x of the lead pant while the column is in this pool
    float maxClamp = 3.8f;   // highest local x

    static void reflect(engine::Reflector<PoolScript>& r);
};
