#pragma once
// The world: every live scene object and component, and the lifecycle rules that create, enable,
// start, update and destroy them (docs/engine.md has the rules in one place).
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Module;

// Where the world is in time: the frame being run (or the last one run, between frames), the game time
// at its start and its length. The loop owner sets it as each frame begins. A frame that is not drawn
// (one of several run to catch a slow screen up with the clock) still runs every step; the renderer
// draws nothing in it and takes its time into the next drawn frame.
struct FrameClock {
    int64_t frame = 0;
    double time = 0;
    float deltaTime = 0;
    bool drawn = true;
};

class World {
public:
    World() = default;
    ~World();
    World(const World&) = delete;

    // A new empty, active object, live at once.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Makes a staged tree live: `objects` lists every object, parents before children. All are
    // registered first, then every component of every object active in the hierarchy gets onCreate
    // and, if enabled, onEnable, object by object in that order. Returns the first object.
    SceneObject* adopt(std::vector<std::unique_ptr<SceneObject>> objects);
    // Copies a live object or a template tree with every component and field; references inside the
    // copied tree point to the copies. The copy is created (onCreate/onEnable) before this returns.
    SceneObject& instantiate(const SceneObject& source, std::optional<Vector3> position = std::nullopt,
                             std::optional<Quaternion> rotation = std::nullopt, SceneObject* parent = nullptr);

    void setActive(SceneObject& object, bool active);
    void setEnabled(Component& component, bool enabled);
    // Destruction takes effect at the end of the frame (processDestroys).
    void destroy(SceneObject& object);
    void dontDestroyOnLoad(SceneObject& object);

    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* findByPath(std::string_view path) const;
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && c->sceneObject().activeInHierarchy()) out.push_back(t);
        return out;
    }

    // Frame steps. beginFrame marks the starts queued before the frame: only those run in this frame's
    // start step, so that a component created during the frame (in input routing, say) starts on a later one.
    void beginFrame();
    void runPendingStarts();
    void runUpdates();
    void processDestroys();
    // Scene change: destroys every object not marked to survive loads, with their hooks.
    void destroyAllExceptSurvivors();
    // Quit: onQuit on every created component in creation order.
    void runQuitHooks();
    void destroyAll();
    // Teardown without a quit: objects are deleted and no hook runs.
    void clearWithoutHooks();

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    const std::vector<Component*>& components() const { return components_; }
    // Changes whenever components are added to or removed from live objects (caches key on it).
    uint64_t structureVersion() const { return structureVersion_; }
    // Changes whenever a live object is re-parented (caches of who is above whom key on it, with
    // structureVersion).
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // Attaches a component to an object; on a live, active object it is created and enabled at once.
    Component& attach(SceneObject& object, std::unique_ptr<Component> component);

    // What the world hands out to its components and modules: the modules installed on it and the
    // services the loop owner provides (the input, the platform's haptics and sound), each by its type.
    // Engine code below the application finds what it needs here, never through the application.
    template <class T>
    void provide(T& service) {
        provideAs(std::type_index(typeid(T)), &service);
    }
    template <class T>
    T* service() const {
        return static_cast<T*>(findService(std::type_index(typeid(T))));
    }
    // Provides the module under its own type and tells it its world (Module::installed). The caller
    // keeps the module alive for as long as the world runs it.
    template <class M>
    M& install(M& module) {
        provide<M>(module);
        installModule(module);
        return module;
    }
    const FrameClock& clock() const { return clock_; }
    void setClock(const FrameClock& clock) { clock_ = clock; }

private:
    friend class SceneObject;
    void bringUp(Component& c);
    void queueStart(Component& c);
    // Brings activeInHierarchy of `o` and its subtree in line with its own flag and its parent's,
    // running the hooks of whatever became active or inactive (setActive, re-parenting).
    void refreshActive(SceneObject& o);
    void collectActivating(SceneObject& o, std::vector<SceneObject*>& out);
    void collectActive(SceneObject& o, std::vector<SceneObject*>& out);
    void destroyTreeNow(SceneObject& root);
    void destroyRoots(bool keepSurvivors);
    void compact();
    void provideAs(std::type_index type, void* service);
    void* findService(std::type_index type) const;
    void installModule(Module& module);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> updaters_;  // the components whose type overrides onUpdate, in creation order
    std::vector<Handle> pendingStarts_;
    size_t startsBeforeFrame_ = SIZE_MAX;
    std::vector<Handle> destroyQueue_;
    uint64_t nextOrder_ = 1;
    bool needsCompact_ = false;
    uint64_t structureVersion_ = 1;
    uint64_t hierarchyVersion_ = 1;
    std::vector<std::pair<std::type_index, void*>> services_;  // a handful: a walk beats a hash
    FrameClock clock_;
};

// Copies `source` and its subtree into `out` (parents first) without making anything live; fields
// are copied through reflection with references inside the tree re-pointed to the copies.
SceneObject* cloneTree(const SceneObject& source, std::vector<std::unique_ptr<SceneObject>>& out);

}  // namespace engine
