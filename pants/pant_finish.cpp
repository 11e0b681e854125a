// A pant's finish-line and end-platform reactions.
#include "pants/pant_script.h"

#include "engine/core/scene_object.h"

// Placeholder until the finale engineer's finish line lands.
void PantScript::CrossFinishLine() {}
// Placeholder until the finale engineer's hanging lands.
void PantScript::EnterHang(engine::SceneObject&) {}
