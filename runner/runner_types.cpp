#include "runner/runner_types.h"

#include "engine/core/reflection.h"

void registerRunnerTypes() {
    [[maybe_unused]] auto& r = engine::TypeRegistry::instance();
}
