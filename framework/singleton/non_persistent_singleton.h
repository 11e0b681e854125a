#pragma once
// Base of a component that is the one instance of its class in a scene, reached through T::Instance.
//
//   class SaveSystem : public Reusable::NonPersistentSingleton<SaveSystem> {
//       void onCreate() override {
//           NonPersistentSingleton::onCreate();  // registration first
//           ...own creation steps (they run on a duplicate too, before it goes)...
//       }
//   };
//
// Registration at creation: when Instance is empty, this object's own T component becomes Instance;
// otherwise, when Instance is another object's T, this whole scene object is destroyed (at the end of
// the frame, as every destruction). Instance is a generational handle: once the registered object is
// destroyed (a scene load destroys it with its scene) it reads empty, so the first instance created in
// the next scene registers. The class never clears Instance itself.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace Reusable {

template <class T>
class NonPersistentSingleton : public engine::Component {
public:
    // The registered instance of this scene; empty before the first registers and after it is destroyed.
    static inline engine::Ref<T> Instance;

    void onCreate() override {
        engine::SceneObject& self = sceneObject();
        T* own = self.template getComponent<T>();
        if (!Instance) {
            Instance = engine::Ref<T>(own);
            return;
        }
        if (Instance.get() != own && self.world()) self.world()->destroy(self);
    }

protected:
    NonPersistentSingleton() = default;
};

}  // namespace Reusable
