#pragma once
// A scene object: name, tag, active flag, a transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation and deactivation run their hooks at once (onCreate/onEnable, onDisable).
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // Valid for the call only (as every pointer an accessor hands out): a field keeps a Ref.
    SceneObject* parent() const;
    SceneObject* child(size_t index) const;
    size_t childCount() const { return transform_.childCount(); }
    // Names from the root down, "Player/Pant0".
    std::string path() const;

    // The first component of type T, or nullptr; valid for the call only (a field keeps a Ref<T>).
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only if asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        std::vector<const SceneObject*> stack{this};
        while (!stack.empty()) {
            const SceneObject* o = stack.back();
            stack.pop_back();
            if (!includeInactive && !o->activeInHierarchy_ && o->live_) continue;
            if (auto* t = o->getComponent<T>()) return t;
            for (size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
        }
        return nullptr;
    }
    Component* findComponent(std::string_view typeName) const;
    // Whether any component of this object overrides the hook for a contact's begin (onTriggerEnter)
    // or its end (onTriggerExit): contact delivery skips the others.
    bool hearsTriggers(bool begin) const { return (begin ? enterListeners_ : exitListeners_) != 0; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Adds a component; on a live object it is created (and enabled) at once if the object is active.
    template <class T>
    T& addComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    // Part of the running world (false for template trees and objects still being loaded).
    bool isLive() const { return live_; }
    bool destroyRequested() const { return destroyRequested_; }
    bool survivesSceneLoad() const { return survivesLoad_; }
    uint64_t creationOrder() const { return order_; }
    World* world() const { return world_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    Component& attach(std::unique_ptr<Component> c);
    // Takes the component's hooks from its type (every attach goes through this).
    void noteHooks(Component& c);
    // Called by the transform after a re-parent: a live object's active state follows its new parent.
    void parentChanged();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;
    bool destroyRequested_ = false;
    bool dying_ = false;  // its destruction hooks are running or have run; nothing brings it up again
    bool survivesLoad_ = false;
    uint32_t enterListeners_ = 0;  // components overriding onTriggerEnter
    uint32_t exitListeners_ = 0;   // components overriding onTriggerExit
    uint64_t order_ = 0;
    World* world_ = nullptr;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
