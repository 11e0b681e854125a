#pragma once
namespace engine {
// Registers cameras, renderers, materials, sprites and render textures by name.
void registerRenderTypes();
}  // namespace engine
