/*
 * Registers the label's fields by name, bound straight to the members rather than to their
 * setters, followed by those inherited from UiElement.
 */
#include "engine/ui/text.h"

#include "engine/core/reflection.h"

namespace engine {

INDIGO_DEFINE_COMPONENT(Text)

void Text::reflect(Reflector<Text>& r) {
    r.field("text", &Text::text_).field("color", &Text::color_).field("fontSize", &Text::fontSize_);
    r.field("alignment", &Text::alignment_).field("raycastTarget", &Text::raycastTarget);
    r.field("bestFit", &Text::bestFit).field("minFontSize", &Text::minFontSize);
    r.inherit<UiElement>();
}

}  // namespace engine
