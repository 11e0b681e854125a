#pragma once
// A pointer binding: "when this element is pressed, call operation X of component T on object O".
// In a scene file a binding is {"target": "#id", "component": "TypeName", "operation": "Name"}; the
// operation is one the component type declared in its reflect() (r.operation("TouchDown", ...)).
//
// Loading is strict: an unknown type, a target object without a component of that type, or an
// operation the type does not declare is a load error at the binding's JSON pointer. The first
// component of the exact type named is the one called. A binding whose target has been destroyed does
// nothing; a live target is called whether or not it is enabled, as a direct call would be.
// Copies of a template re-point targets inside the copied tree to the copies.
#include <string>

#include "engine/core/component.h"

namespace engine {

struct UiBinding {
    Ref<Component> target;
    std::string component;  // the target's type name, as written in the file
    std::string operation;

    // Calls the operation on the target if it still lives (an operation its type lacks, possible
    // only for bindings made in code, is a logged warning).
    void invoke() const;
};

}  // namespace engine
