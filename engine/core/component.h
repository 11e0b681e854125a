#pragma once
// Base of every behaviour. Components override only the hooks they need; the engine calls them in
// the order written in docs/engine.md:
//   onCreate   once, when the object is first active in the hierarchy (at load, inside instantiate,
//              or at its first activation)
//   onEnable   after onCreate and at every later enable/activation
//   onStart    once, before the first onUpdate, on the first frame the component is enabled and active
//   onUpdate   every frame while enabled and active, in creation order
//   onTriggerEnter / onTriggerExit   after the physics step, for contacts of this object's colliders
//   onDisable  when disabled, deactivated or destroyed while enabled and active
//   onDestroy  at the end of the frame in which the object was destroyed (only if onCreate ran)
//   onQuit     when the application quits, before the settings store is saved
//   onEdit     after a reflected field was edited (inspector, tests)
//
// Trigger hooks. Contacts are delivered after the physics step, one at a time, in the order of the
// pairs (registration order of the colliders); each hook sees what the hooks before it did. Every
// created component of both objects hears the contact, disabled ones too, so a component that must
// not react while disabled checks enabled() itself. The other side may already be inactive or waiting
// for its end-of-frame destruction (an earlier hook of the same step did that): check
// `other.sceneObject().activeInHierarchy()` where it matters. A hook may destroy, deactivate,
// re-parent or instantiate objects and change colliders and bodies: a collider that leaves physics
// hears no further contacts of this step, and other changes take effect at the next step. The
// `Collider&` is valid for the call only: keep a Ref (`engine::Ref<engine::Collider>(&other)`) to use
// it later.
//
// Pointers and references handed out by accessors (sceneObject(), getComponent, parent(), child(),
// Camera::main(), findWithTag, instantiate, Hit::collider) are valid for the call only: a field that
// must outlive the frame keeps a Ref<T>, which reads empty once its target is destroyed.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/core/type_decl.h"
#include "engine/timing/sequence.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual const TypeInfo& typeInfo() const = 0;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onQuit() {}
    virtual void onEdit() {}

    // Timed sequences owned by this component. Starting runs the sequence up to its first wait.
    void startSequence(Sequence sequence);
    // Starts the sequence registered under `name` in the type's reflection; an unknown name is a
    // logged warning. Returns whether a sequence was started.
    bool startSequence(std::string_view name);
    void stopAllSequences();
    size_t runningSequenceCount() const { return sequences_.size(); }

    // Runs `step` once after `delay` seconds of frame time, unless this component is destroyed first.
    void invoke(std::function<void()> step, float delay);
    // Runs the operation registered under `name` after `delay` seconds (unknown names: a warning).
    bool invoke(std::string_view operation, float delay);

    // Hooks a component type overrides; the engine keeps lists of the components with each.
    enum Hook : uint8_t {
        kUpdateHook = kOverridesUpdate,
        kTriggerEnterHook = kOverridesTriggerEnter,
        kTriggerExitHook = kOverridesTriggerExit,
    };
    uint8_t hooks() const { return hooks_; }

    bool created() const { return created_; }
    bool started() const { return started_; }
    uint64_t creationOrder() const { return order_; }

private:
    friend class World;
    friend class Scheduler;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool startQueued_ = false;
    uint8_t hooks_ = 0;  // from the type, set when the component joins an object
    uint64_t order_ = 0;
    std::vector<uint32_t> sequences_;  // scheduler records of live sequences
};

}  // namespace engine
