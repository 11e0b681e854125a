#include "engine/vcam/vcam_module.h"

#include "engine/core/reflection.h"  // typeInfoOf<T> is instantiated here, not left to other files
#include "engine/core/world.h"
#include "engine/vcam/camera_brain.h"

namespace engine {

void CameraBrainModule::refresh() {
    const World& world = *this->world();
    version_ = world.structureVersion();
    cameras_.clear();
    brains_.clear();
    // Both types are final: comparing type descriptions finds them without a dynamic_cast per
    // component, which matters because every copy made or destroyed in play brings us here.
    const TypeInfo& camera = typeInfoOf<VirtualCamera>();
    const TypeInfo& brain = typeInfoOf<CameraBrain>();
    for (Component* c : world.components()) {
        const TypeInfo& type = c->typeInfo();
        if (&type == &camera) cameras_.emplace_back(static_cast<VirtualCamera*>(c));
        else if (&type == &brain) brains_.emplace_back(static_cast<CameraBrain*>(c));
    }
}

void CameraBrainModule::frameRender(float dt) {
    if (!world()) return;
    if (world()->structureVersion() != version_) refresh();
    // Creation order, as the world lists them; pickLive and the loop below skip the inactive ones.
    live_.clear();
    for (const Ref<VirtualCamera>& c : cameras_)
        if (VirtualCamera* v = c.get()) live_.push_back(v);
    VirtualCamera* live = CameraBrain::pickLive(live_);
    for (const Ref<CameraBrain>& b : brains_)
        if (CameraBrain* brain = b.get(); brain && brain->isActiveAndEnabled()) brain->step(live, dt);
}

}  // namespace engine
