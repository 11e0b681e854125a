#pragma once
namespace engine {
// Registers the virtual cameras, their noise stage and the camera brain by name.
void registerVcamTypes();
}  // namespace engine
