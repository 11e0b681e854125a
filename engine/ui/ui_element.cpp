/*
 * Registers the three pointer binding lists, which Slider and Text take over through
 * inherit<UiElement>().
 */
#include "engine/ui/ui_element.h"

#include "engine/ui/ui_binding_field.h"

namespace engine {

void UiElement::reflect(Reflector<UiElement>& r) {
    r.field("onPointerDown", &UiElement::onPointerDown).field("onPointerUp", &UiElement::onPointerUp);
    r.field("onClick", &UiElement::onClick);
}

}  // namespace engine
