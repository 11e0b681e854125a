/*
 * Adds the seven component types of the finale to the shared TypeRegistry. This has to run before
 * a scene that names them is loaded, or their names would not be found.
 */
#include "finale/finale_types.h"

#include "engine/core/reflection.h"
#include "finale/dropped_human_script.h"
#include "finale/end_platform_script.h"
#include "finale/human_machine_script.h"
#include "finale/machine_movement_script.h"
#include "finale/machine_script.h"
#include "finale/multiplier_script.h"
#include "finale/place_holder_script.h"

void registerFinaleTypes() {
    auto& r = engine::TypeRegistry::instance();
    r.add<HumanMachineScript>();
    r.add<MachineScript>();
    r.add<MachineMovementScript>();
    r.add<DroppedHumanScript>();
    r.add<EndPlatformScript>();
    r.add<PlaceHolderScript>();
    r.add<MultiplierScript>();
}
