#include "engine/engine_types.h"

#include "engine/core/reflection.h"

namespace engine {

void registerEngineTypes() {
    [[maybe_unused]] TypeRegistry& r = TypeRegistry::instance();
}

}  // namespace engine
