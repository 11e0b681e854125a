#pragma once
// What every UI component (Image, Text, Button, Slider) shares: the pointer bindings of the scene
// file ("onPointerDown", "onPointerUp", "onClick", each a list of UiBinding) and the two questions the
// pointer routing asks it. UiInputModule (ui_input_module.h) has the routing rules.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_binding.h"

namespace engine {

enum class PointerEventKind { Down, Up, Click };

class LoadCheck;
// The load-time check of every UI component and of UiRect: in a scene, it must be below a Canvas.
void warnOutsideCanvas(const Component& c, LoadCheck& at);

class UiElement : public Component {
public:
    static constexpr const char* kTypeName = "UiElement";

    std::vector<UiBinding> onPointerDown;
    std::vector<UiBinding> onPointerUp;
    std::vector<UiBinding> onClick;

    const std::vector<UiBinding>& bindings(PointerEventKind kind) const;

    // Touch acceptance: whether the pointer can land on this element (images and labels whose
    // raycastTarget is set). The routing also requires the component enabled and its object active.
    virtual bool acceptsTouch() const { return false; }
    // Whether pointer events run this component's bindings now (a Button that is not interactable
    // takes its events and runs nothing).
    virtual bool runsBindings() const { return true; }

    static void reflect(Reflector<UiElement>& r);
};

inline const std::vector<UiBinding>& UiElement::bindings(PointerEventKind kind) const {
    switch (kind) {
        case PointerEventKind::Down: return onPointerDown;
        case PointerEventKind::Up: return onPointerUp;
        case PointerEventKind::Click: break;
    }
    return onClick;
}

}  // namespace engine
