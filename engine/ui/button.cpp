/*
 * Exposes the button's interactable flag by name to reflection, along with UiElement's fields.
 */
#include "engine/ui/button.h"

#include "engine/core/reflection.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(Button)

void Button::reflect(Reflector<Button>& r) {
    r.field("interactable", &Button::interactable);
    r.inherit<UiElement>();
}

}  // namespace engine
