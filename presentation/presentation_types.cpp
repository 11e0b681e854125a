#include "presentation/presentation_types.h"

#include "engine/core/reflection.h"

void registerPresentationTypes() {
    [[maybe_unused]] auto& r = engine::TypeRegistry::instance();
}
