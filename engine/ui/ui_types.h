#pragma once
namespace engine {
// Registers canvases, UI rectangles, images, text labels, buttons and sliders by name.
void registerUiTypes();
}  // namespace engine
