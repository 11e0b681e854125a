/*
 * Exposes the sprite, tint and touch flag by name to reflection, along with UiElement's fields.
 */
#include "engine/ui/image.h"

#include "engine/core/reflection.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(Image)

void Image::reflect(Reflector<Image>& r) {
    r.field("sprite", &Image::sprite).field("color", &Image::color_).field("raycastTarget", &Image::raycastTarget);
    r.inherit<UiElement>();
}

}  // namespace engine
