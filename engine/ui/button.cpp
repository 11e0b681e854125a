/*
 * Registers the button's one field and a load check that warns when no Image can be found for it.
 */
#include "engine/ui/button.h"

#include "engine/core/load_check.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace engine {
namespace {
// Searches depth first and stops at the first Image, so one nested several levels down satisfies
// the check in reflect() too.
bool hasImage(const SceneObject& o) {
    if (o.getComponent<Image>()) return true;
    for (size_t i = 0; i < o.childCount(); ++i)
        if (hasImage(*o.child(i))) return true;
    return false;
}
}  // namespace

INDIGO_DEFINE_COMPONENT(Button)

void Button::reflect(Reflector<Button>& r) {
    r.field("interactable", &Button::interactable);
    r.check([](const Button& b, LoadCheck& at) {
        if (!hasImage(b.sceneObject())) at.warn("", "this Button has no Image on its object or below it, so nothing can press it");
    });
    r.inherit<UiElement>();
}

}  // namespace engine
