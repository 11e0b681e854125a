#include "pants/pants_types.h"

#include "engine/core/reflection.h"

void registerPantsTypes() {
    [[maybe_unused]] auto& r = engine::TypeRegistry::instance();
}
