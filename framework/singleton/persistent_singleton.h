#pragma once
// Base of a singleton that lives across scene loads. Registration at creation is fixed (not
// overridable): the first instance registers in T::Instance, a later one destroys its whole scene
// object, and in every case the object (its root) is marked to survive scene loads. At quit the
// singleton destroys its own object; a derived class that overrides onQuit calls this one too.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace Reusable {

template <class T>
class PersistentSingleton : public engine::Component {
public:
    static inline engine::Ref<T> Instance;

    void onCreate() final {
        engine::SceneObject& self = sceneObject();
        T* own = self.template getComponent<T>();
        if (!Instance)
            Instance = engine::Ref<T>(own);
        else if (Instance.get() != own && self.world())
            self.world()->destroy(self);
        if (self.world()) self.world()->dontDestroyOnLoad(self);
    }
    void onQuit() override {
        if (sceneObject().world()) sceneObject().world()->destroy(sceneObject());
    }

protected:
    PersistentSingleton() = default;
};

}  // namespace Reusable
