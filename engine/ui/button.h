#pragma once
// A button: its onClick bindings run when the pointer goes down and up on it (UiInputModule). It
// needs an Image (on its object or a child) to be hit. Not interactable, it still takes the pointer
// (nothing below it is pressed) but runs none of its own bindings.
#include "engine/ui/ui_element.h"

namespace engine {

class Button final : public UiElement {
    INDIGO_COMPONENT(Button)
public:
    bool interactable = true;

    bool runsBindings() const override { return interactable; }

    static void reflect(Reflector<Button>& r);
};

}  // namespace engine
