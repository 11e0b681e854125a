#pragma once
namespace engine {
// Registers the animation components by name.
void registerAnimTypes();
}  // namespace engine
