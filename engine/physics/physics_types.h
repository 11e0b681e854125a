#pragma once
namespace engine {
void registerPhysicsTypes();
}  // namespace engine
