#pragma once
// A column member: keeps `gap` units ahead of the object it follows and tells its leader what it
// touched. It and Leader refer to each other; each header needs only a forward declaration.
#include "engine/core/component.h"

class Leader;

class Follower : public engine::Component {
    INDIGO_COMPONENT(Follower)
public:
    engine::Ref<Leader> leader;
    engine::Ref<engine::SceneObject> ahead;  // empty for the first of the column
    float gap = 1.5f;

    void onUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::Reflector<Follower>& r);
};
