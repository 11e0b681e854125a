#pragma once
// Leads a column of followers: counts the loose pieces they touch and, when the level starts, pulses
// each follower in turn.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/timing/sequence.h"

class Follower;

class Leader : public engine::Component {
    INDIGO_COMPONENT(Leader)
public:
    std::vector<engine::Ref<Follower>> followers;
    int32_t picked = 0;
    bool started = false;

    void onCreate() override;
    void OnLevelStarted();
    void Touched(engine::SceneObject& what);
    engine::Sequence Pulse();

    static void reflect(engine::Reflector<Leader>& r);
};
