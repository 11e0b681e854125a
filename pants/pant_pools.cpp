// A pant's mud and water reactions and its sprite trail.
#include "pants/pant_script.h"

#include "engine/core/scene_object.h"

// Placeholder until the track engineer's pools land.
void PantScript::EnterMud(engine::SceneObject&) {}
// Placeholder until the track engineer's pools land.
void PantScript::ExitMud() {}
// Placeholder until the track engineer's pools land.
void PantScript::EnterWater(engine::SceneObject&) {}
// Placeholder until the track engineer's pools land.
void PantScript::ExitWater() {}
// Placeholder until the track engineer's sprite trail lands.
engine::Sequence PantScript::SpriteGenerator(int32_t) { co_return; }
