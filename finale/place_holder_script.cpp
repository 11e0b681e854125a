/*
 * Registers the spot's picked flag with reflection; it has no behaviour.
 */
#include "finale/place_holder_script.h"

#include "engine/core/reflection.h"

INDIGO_DEFINE_COMPONENT(PlaceHolderScript)

void PlaceHolderScript::reflect(engine::Reflector<PlaceHolderScript>& r) {
    r.state("isPicked", &PlaceHolderScript::isPicked);
}
