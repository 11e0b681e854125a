#pragma once
namespace engine {
// Registers the engine's own component and asset types (colliders, cameras, UI, ...) by name.
void registerEngineTypes();
}  // namespace engine
