#pragma once
// An engine module (physics, UI input routing, camera brain, rendering, platform services) plugs
// into fixed steps of the frame without the application knowing it. Modules run in the order they
// were added. A module is installed on a world (World::install), and everything it needs of the
// running game (the frame clock, the input, other modules) it asks of that world: a module works on a
// bare world as well as in the application.
namespace engine {

class World;

class Module {
public:
    virtual ~Module() = default;
    // Called once, when the module is installed on `world`.
    virtual void installed(World& world) { world_ = &world; }
    // The world the module is installed on, or nullptr before it is.
    World* world() const { return world_; }
    // Step 1, after input was sampled: route pointer events and the like.
    virtual void frameInput(float /*dt*/) {}
    // Step 3: physics and contact delivery.
    virtual void framePhysics(float /*dt*/) {}
    // Step 7: cameras, rendering, end-of-render callbacks.
    virtual void frameRender(float /*dt*/) {}
    // Before the objects of a scene are destroyed for a scene load or quit.
    virtual void beforeSceneUnload() {}

private:
    World* world_ = nullptr;
};

}  // namespace engine
