#pragma once
// The developer inspector (Dear ImGui), toggled with F1 in a window: the scene tree, every component's
// reflected fields, editable through Application::editField (so onEdit runs: the editor switches of the
// game work while it plays), the haptic pulses and analytics events of the last seconds, the frame
// time and the GL errors the renderer has seen. Desktop only (the page is built without it); never in
// offscreen or headless runs.
#include <memory>

#include "app/screen.h"

namespace engine {
class Application;
class Display;
namespace gl {
class GlRenderer;
}
}  // namespace engine

namespace app {

class Inspector final : public WindowOverlay {
public:
    // Needs the window's GL context current. `renderer` (may be null) gives the GL errors it shows.
    Inspector(engine::Application& app, engine::Display& display, const engine::gl::GlRenderer* renderer = nullptr);
    ~Inspector() override;
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    void toggle() override { visible_ = !visible_; }
    bool visible() const { return visible_; }
    // Sees each native event first; true when the inspector took it (the game does not get it).
    bool handleEvent(const void* nativeEvent) override;
    // Draws over the frame's picture, before it is presented; a scene load that failed is shown
    // (at the bottom of the window) even while the inspector is closed.
    void draw(float dt) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool visible_ = false;
};

}  // namespace app
