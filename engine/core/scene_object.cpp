#include "engine/core/scene_object.h"

#include "engine/core/world.h"
#include "engine/core/reflection.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Components go first (they may still look at their object), then the transform links. The list is
    // emptied before any component is freed, so a destructor that looks up its siblings finds none
    // rather than a freed one.
    std::vector<std::unique_ptr<Component>> components = std::move(components_);
    components_.clear();
    while (!components.empty()) components.pop_back();
    for (Transform* c : transform_.children_) {
        if (!c) continue;
        c->parent_ = nullptr;
        c->markDirty();
    }
    transform_.children_.clear();
    transform_.leaf_ = true;
    transform_.holes_ = 0;
    transform_.detachFromParentList();
}

void SceneObject::setActive(bool active) {
    if (world_ && live_) {
        world_->setActive(*this, active);
        return;
    }
    activeSelf_ = active;
    SceneObject* p = parent();
    activeInHierarchy_ = activeSelf_ && (!p || p->activeInHierarchy_);
}

void SceneObject::parentChanged() {
    // Staged and template trees get their flags when the world adopts them.
    if (world_ && live_) {
        ++world_->hierarchyVersion_;
        world_->refreshActive(*this);
    }
}

SceneObject* SceneObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->sceneObject() : nullptr;
}

SceneObject* SceneObject::child(size_t index) const {
    Transform* c = transform_.child(index);
    return c ? &c->sceneObject() : nullptr;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (SceneObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
    return p;
}

Component* SceneObject::findComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeInfo().name == typeName) return c.get();
    return nullptr;
}

void SceneObject::noteHooks(Component& c) {
    c.hooks_ = c.typeInfo().hooks;
    if (c.hooks_ & Component::kTriggerEnterHook) ++enterListeners_;
    if (c.hooks_ & Component::kTriggerExitHook) ++exitListeners_;
}

Component& SceneObject::attach(std::unique_ptr<Component> c) {
    if (world_ && live_) return world_->attach(*this, std::move(c));
    c->owner_ = this;
    noteHooks(*c);
    components_.push_back(std::move(c));
    return *components_.back();
}

}  // namespace engine
