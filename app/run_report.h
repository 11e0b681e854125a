#pragma once
// What a run report shows of live components (--dump TYPE): one entry per component with its object's
// whole transform, its reflected fields and, for renderers and animators, what the player sees of them
// (the material drawn and its colours, whether particles play, the animation state and the triggers
// fired). docs/run-report.md describes the report key by key.
#include <string_view>

#include "engine/core/reflection.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace app {

// The dump entry of one component.
engine::Json dumpComponent(const engine::Component& c);
// The entries of every live component whose type is named `type`, in creation order.
engine::Json dumpType(const engine::World& world, std::string_view type);
// Every number of a report comes from a 32-bit value: writes each with the fewest digits that read
// back as that value (0.3, not 0.30000001192092896).
void shortenFloats(engine::Json& report);

}  // namespace app
