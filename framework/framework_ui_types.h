#pragma once
namespace Reusable {
// Registers the framework's level canvases, level texts, progress bar and touch controllers by name
// (for scene files).
void registerFrameworkUiTypes();
}  // namespace Reusable
