#pragma once
// A hanging spot of the end platform. Its own local pose is the pose a hung pant takes, under this
// object's parent; `isPicked` is set when a pant is given this spot by its arrival order.
#include "engine/core/component.h"

class PlaceHolderScript : public engine::Component {
    INDIGO_COMPONENT(PlaceHolderScript)
public:
    bool isPicked = false;

    static void reflect(engine::Reflector<PlaceHolderScript>& r);
};
