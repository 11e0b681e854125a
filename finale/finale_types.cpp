#include "finale/finale_types.h"

#include "engine/core/reflection.h"

void registerFinaleTypes() {
    [[maybe_unused]] auto& r = engine::TypeRegistry::instance();
}
