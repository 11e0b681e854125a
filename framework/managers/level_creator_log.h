#pragma once
namespace Reusable {
// The line every level creator writes when it is asked to create its level.
void logCreateLevelPlaceholder();
}  // namespace Reusable
