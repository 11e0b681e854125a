#pragma once
namespace Reusable {
// Registers every component and asset type of the framework by name (for scene and asset files).
void registerFrameworkTypes();
}  // namespace Reusable
