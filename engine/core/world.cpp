#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/module.h"
#include "engine/timing/scheduler.h"
#include "engine/core/reflection.h"

namespace engine {

World::~World() { clearWithoutHooks(); }

void World::provideAs(std::type_index type, void* service) {
    for (auto& [t, s] : services_)
        if (t == type) {
            s = service;
            return;
        }
    services_.emplace_back(type, service);
}

void* World::findService(std::type_index type) const {
    for (const auto& [t, s] : services_)
        if (t == type) return s;
    return nullptr;
}

void World::installModule(Module& module) { module.installed(*this); }

void World::clearWithoutHooks() {
    components_.clear();
    updaters_.clear();
    pendingStarts_.clear();
    destroyQueue_.clear();
    // The lists are emptied before anything is freed, so that a component destructor that looks at the
    // world sees no freed object. Children first, so that no transform is left pointing at a freed parent.
    std::vector<std::unique_ptr<SceneObject>> dead = std::move(objects_);
    objects_.clear();
    std::stable_sort(dead.begin(), dead.end(), [](auto& a, auto& b) { return a->order_ > b->order_; });
    dead.clear();
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    std::vector<std::unique_ptr<SceneObject>> staged;
    staged.push_back(std::make_unique<SceneObject>(std::move(name)));
    if (parent) staged.back()->transform().setParent(&parent->transform(), false);
    return *adopt(std::move(staged));
}

SceneObject* World::adopt(std::vector<std::unique_ptr<SceneObject>> objects) {
    if (objects.empty()) return nullptr;
    ++structureVersion_;
    std::vector<SceneObject*> order;
    order.reserve(objects.size());
    for (auto& up : objects) {
        SceneObject& o = *up;
        o.live_ = true;
        o.world_ = this;
        o.order_ = nextOrder_++;
        SceneObject* p = o.parent();
        o.activeInHierarchy_ = o.activeSelf_ && (!p || p->activeInHierarchy_);
        for (auto& c : o.components_) {
            c->owner_ = &o;
            c->order_ = nextOrder_++;
            components_.push_back(c.get());
            if (c->hooks_ & Component::kUpdateHook) updaters_.push_back(c.get());
        }
        order.push_back(&o);
        objects_.push_back(std::move(up));
    }
    for (SceneObject* o : order) {
        if (!o->activeInHierarchy_ || o->destroyRequested_) continue;
        // A hook that deactivates the object leaves its later components for its next activation.
        for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) bringUp(*o->components_[i]);
    }
    return order.front();
}

void World::bringUp(Component& c) {
    SceneObject& o = *c.owner_;
    // Once its destruction hooks have begun, nothing of an object is created or enabled again: a
    // component must never hear onEnable after onDisable/onDestroy of its destruction.
    if (o.dying_) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    if (c.enabled_ && !c.enableCalled_ && o.activeInHierarchy_) {
        c.enableCalled_ = true;
        c.onEnable();
        queueStart(c);
    }
}

void World::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(c.handle());
}

Component& World::attach(SceneObject& o, std::unique_ptr<Component> comp) {
    Component& c = *comp;
    c.owner_ = &o;
    o.noteHooks(c);
    o.components_.push_back(std::move(comp));
    if (o.live_) {
        ++structureVersion_;
        c.order_ = nextOrder_++;
        components_.push_back(&c);
        if (c.hooks_ & Component::kUpdateHook) updaters_.push_back(&c);
        if (o.activeInHierarchy_) bringUp(c);
    }
    return c;
}

SceneObject* cloneTree(const SceneObject& source, std::vector<std::unique_ptr<SceneObject>>& out) {
    RemapContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    size_t first = out.size();
    // Pass 1: objects and empty components, so that every reference target exists before fields are copied.
    // Depth first, parents before children, children in order; iterative, since trees built at run
    // time may be deeper than the stack.
    std::vector<std::pair<const SceneObject*, SceneObject*>> stack{{&source, nullptr}};
    while (!stack.empty()) {
        auto [srcp, parent] = stack.back();
        stack.pop_back();
        const SceneObject& src = *srcp;
        auto copy = std::make_unique<SceneObject>(src.name());
        SceneObject& dst = *copy;
        out.push_back(std::move(copy));
        dst.setTag(src.tag());
        dst.setActive(src.activeSelf());
        if (parent) dst.transform().setParent(&parent->transform(), false);
        dst.transform().copyLocalPose(src.transform());
        ctx.map[&src] = &dst;
        for (auto& sc : src.components()) {
            auto dc = sc->typeInfo().createComponent();
            assert(dc && "component type without a factory cannot be copied");
            dc->setEnabled(sc->enabled());
            Component& ref = dst.addComponent(std::move(dc));
            ctx.map[sc.get()] = &ref;
            pairs.emplace_back(sc.get(), &ref);
        }
        for (size_t i = src.childCount(); i-- > 0;) stack.emplace_back(src.child(i), &dst);
    }
    // Pass 2: fields, with references into the copied tree re-pointed.
    for (auto& [src, dst] : pairs) src->typeInfo().copyFields(*dst, *src, ctx);
    return out[first].get();
}

SceneObject& World::instantiate(const SceneObject& source, std::optional<Vector3> position,
                                std::optional<Quaternion> rotation, SceneObject* parent) {
    std::vector<std::unique_ptr<SceneObject>> staged;
    SceneObject* root = cloneTree(source, staged);
    if (parent) root->transform().setParent(&parent->transform(), false);
    if (position) root->transform().setPosition(*position);
    if (rotation) root->transform().setRotation(*rotation);
    adopt(std::move(staged));
    return *root;
}

// Both walks are depth first, parents before children, children in order, and iterative (trees built
// at run time may be deeper than the stack).
void World::collectActivating(SceneObject& root, std::vector<SceneObject*>& out) {
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject& o = *stack.back();
        stack.pop_back();
        // An object whose destruction hooks are running or have run is not brought up again. One whose
        // destruction is only pending is: it lives, and is active, until the end of the frame.
        if (!o.activeSelf_ || o.dying_) continue;
        o.activeInHierarchy_ = true;
        out.push_back(&o);
        for (size_t i = o.childCount(); i-- > 0;) stack.push_back(o.child(i));
    }
}

void World::collectActive(SceneObject& root, std::vector<SceneObject*>& out) {
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject& o = *stack.back();
        stack.pop_back();
        if (!o.activeInHierarchy_) continue;
        out.push_back(&o);
        for (size_t i = o.childCount(); i-- > 0;) stack.push_back(o.child(i));
    }
}

void World::setActive(SceneObject& o, bool active) {
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    refreshActive(o);
}

void World::refreshActive(SceneObject& o) {
    SceneObject* p = o.parent();
    bool active = o.activeSelf_ && (!p || p->activeInHierarchy_);
    if (active == o.activeInHierarchy_) return;
    std::vector<SceneObject*> nodes;
    if (active) {
        collectActivating(o, nodes);
        for (SceneObject* n : nodes) {
            if (!n->activeInHierarchy_) continue;  // a hook deactivated it again
            for (size_t i = 0; i < n->components_.size() && n->activeInHierarchy_; ++i) bringUp(*n->components_[i]);
        }
    } else {
        collectActive(o, nodes);
        for (SceneObject* n : nodes) n->activeInHierarchy_ = false;
        for (SceneObject* n : nodes) {
            // A hook that activated it again has brought its components up; the rest stay as they are.
            for (size_t i = 0; i < n->components_.size() && !n->activeInHierarchy_; ++i) {
                Component& c = *n->components_[i];
                if (c.enableCalled_) {
                    c.enableCalled_ = false;
                    c.onDisable();
                }
                if (!n->activeInHierarchy_) c.stopAllSequences();
            }
        }
    }
}

void World::setEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.owner_ || !c.owner_->live_) return;
    if (enabled) {
        if (c.owner_->activeInHierarchy_) bringUp(c);
    } else if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
}

void World::destroy(SceneObject& o) {
    if (!o.live_ || o.destroyRequested_) return;
    o.destroyRequested_ = true;
    destroyQueue_.push_back(o.handle());
}

void World::dontDestroyOnLoad(SceneObject& o) {
    SceneObject* root = &o;
    while (root->parent()) root = root->parent();
    root->survivesLoad_ = true;
}

void World::beginFrame() { startsBeforeFrame_ = pendingStarts_.size(); }

void World::runPendingStarts() {
    std::vector<Handle> pending;
    pending.swap(pendingStarts_);
    if (startsBeforeFrame_ < pending.size()) {
        // Queued during this frame: they start on the next one.
        pendingStarts_.assign(pending.begin() + static_cast<std::ptrdiff_t>(startsBeforeFrame_), pending.end());
        pending.resize(startsBeforeFrame_);
    }
    startsBeforeFrame_ = SIZE_MAX;
    for (Handle h : pending) {
        auto* c = static_cast<Component*>(Object::resolve(h));
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_) continue;
        if (c->enableCalled_) {
            c->started_ = true;
            c->onStart();
        }
        // A component disabled before its start is queued again by its next onEnable.
    }
}

void World::runUpdates() {
    // Only components whose type overrides onUpdate, in creation order; those added during the step
    // have not started and wait for a later frame anyway.
    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && c->enableCalled_) c->onUpdate();
    }
}

void World::destroyTreeNow(SceneObject& root) {
    std::vector<SceneObject*> doomed;
    // Hooks may put objects into the tree (instantiate under it, re-parent into it): whatever is in it
    // once the hooks have run goes too, with hooks of its own.
    for (;;) {
        // Children before their parents, children in order: the reverse of a walk that visits a parent
        // before its children, last child first. Iterative, for trees deeper than the stack.
        std::vector<SceneObject*> nodes;
        std::vector<SceneObject*> stack{&root};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->dying_) nodes.push_back(o);
            for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
        }
        std::reverse(nodes.begin(), nodes.end());
        if (nodes.empty()) break;
        for (SceneObject* n : nodes) n->destroyRequested_ = n->dying_ = true;
        for (SceneObject* n : nodes) {
            for (size_t i = 0; i < n->components_.size(); ++i) {
                Component& c = *n->components_[i];
                if (c.enableCalled_) {
                    c.enableCalled_ = false;
                    c.onDisable();
                }
            }
            for (size_t i = 0; i < n->components_.size(); ++i) {
                Component& c = *n->components_[i];
                c.stopAllSequences();
                if (c.created_) c.onDestroy();
            }
        }
        doomed.insert(doomed.end(), nodes.begin(), nodes.end());
    }
    root.transform().setParent(nullptr, true);
    for (SceneObject* n : doomed) n->live_ = false;
    needsCompact_ = true;
}

void World::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // A live object that a hook put under an object already destroyed would be left with a freed
    // parent: it becomes a root (keeping its world pose) before anything is freed.
    std::vector<SceneObject*> orphans;
    for (auto& o : objects_)
        if (!o->live_)
            for (size_t i = 0; i < o->childCount(); ++i)
                if (o->child(i)->live_) orphans.push_back(o->child(i));
    for (SceneObject* c : orphans)
        if (c->live_ && c->parent() && !c->parent()->live_) c->transform().setParent(nullptr, true);
    ++structureVersion_;
    auto dead = [](Component* c) { return !c->owner_->live_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), dead), updaters_.end());
    // Children are deleted before their parents so that no transform points at a freed parent.
    std::vector<std::unique_ptr<SceneObject>> doomed;
    auto keep = std::stable_partition(objects_.begin(), objects_.end(), [](auto& o) { return o->live_; });
    for (auto it = keep; it != objects_.end(); ++it) doomed.push_back(std::move(*it));
    objects_.erase(keep, objects_.end());
    std::stable_sort(doomed.begin(), doomed.end(), [](auto& a, auto& b) { return a->order_ > b->order_; });
    doomed.clear();
}

void World::processDestroys() {
    while (!destroyQueue_.empty()) {
        std::vector<Handle> queue;
        queue.swap(destroyQueue_);
        for (Handle h : queue)
            if (auto* o = static_cast<SceneObject*>(Object::resolve(h)); o && o->live_) destroyTreeNow(*o);
    }
    compact();
}

void World::destroyAllExceptSurvivors() { destroyRoots(true); }

void World::destroyRoots(bool keepSurvivors) {
    // Destruction hooks may create objects (an effect spawned in onDestroy): those belong to the scene
    // being unloaded too, so passes repeat until no such root is left.
    constexpr int kMaxPasses = 64;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        std::vector<SceneObject*> roots;
        for (auto& o : objects_) {
            if (!keepSurvivors) o->survivesLoad_ = false;
            if (o->live_ && !o->parent() && !o->survivesLoad_) roots.push_back(o.get());
        }
        if (roots.empty()) return;
        for (SceneObject* r : roots)
            if (r->live_) destroyTreeNow(*r);
        processDestroys();
    }
    Log::warning("Objects kept creating objects while being destroyed; " + std::to_string(objects_.size()) +
                 " objects are left");
}

void World::runQuitHooks() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (components_[i]->created_ && components_[i]->owner_->live_) components_[i]->onQuit();
}

void World::destroyAll() { destroyRoots(false); }

SceneObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->live_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->live_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

SceneObject* World::findByPath(std::string_view path) const {
    for (auto& o : objects_)
        if (o->live_ && o->path() == path) return o.get();
    return nullptr;
}

}  // namespace engine
