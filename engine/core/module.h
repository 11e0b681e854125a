#pragma once
// An engine module (physics, UI input routing, camera brain, rendering, platform services) plugs
// into fixed steps of the frame without the application knowing it. Modules run in the order they
// were added.
namespace engine {

class Module {
public:
    virtual ~Module() = default;
    // Step 1, after input was sampled: route pointer events and the like.
    virtual void frameInput(float /*dt*/) {}
    // Step 3: physics and contact delivery.
    virtual void framePhysics(float /*dt*/) {}
    // Step 7: cameras, rendering, end-of-render callbacks.
    virtual void frameRender(float /*dt*/) {}
    // Before the objects of a scene are destroyed for a scene load or quit.
    virtual void beforeSceneUnload() {}
};

}  // namespace engine
