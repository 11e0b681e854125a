/*
 * Ties the three pointer binding lists to their scene-file keys and supplies a load check that
 * searches an object's ancestors for a Canvas.
 */
#include "engine/ui/ui_element.h"

#include "engine/ui/ui_binding_field.h"

#include "engine/core/load_check.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void UiElement::reflect(Reflector<UiElement>& r) {
    r.field("onPointerDown", &UiElement::onPointerDown).field("onPointerUp", &UiElement::onPointerUp);
    r.field("onClick", &UiElement::onClick);
    r.check(warnOutsideCanvas);
}

void warnOutsideCanvas(const Component& c, LoadCheck& at) {
    if (!at.scene()) return;  // a template is placed under a canvas when it is copied
    // The walk begins at the object itself, so a component beside the Canvas passes too.
    for (const SceneObject* p = &c.sceneObject(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return;
    at.warn("", "this " + c.typeInfo().name + " is not below any Canvas: it is neither laid out nor drawn");
}

}  // namespace engine
