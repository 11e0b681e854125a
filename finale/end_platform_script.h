#pragma once
// The end platform: arriving pants are hung on its placeholders and set it spinning.
//
// - While `isSpinning`, every frame: `timer` counts down; each time it runs out it is set back to 1,
//   `isTimerEnd` is set and one more "decreaseSpeed" chain starts. The first spinning frame of a spin
//   applies the start speed of 200 degrees per second (`isCalledEnum` marks it). `spinningObject`
//   turns about its vertical axis, its local Y angle decreasing by rotationSpeed per second.
// - "decreaseSpeed" takes 2 off `rotationSpeed` every 0.02 s (at least a frame); the chain that brings
//   it to 0 or below ends the spin (`isSpinning`, `isCalledEnum` false). Chains run side by side, one
//   more every idle second, so the slow-down steepens.
// - Arriving pants (the hang reaction) set `timer` to 1 and `isSpinning`; during a slow-down that only
//   postpones the next chain, after the halt it starts a new spin at 200.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class EndPlatformScript : public engine::Component {
    INDIGO_COMPONENT(EndPlatformScript)
public:
    static constexpr float kStartSpeed = 200;        // degrees per second
    static constexpr float kSpeedStep = 2;           // taken off per slow-down step
    static constexpr float kSpeedStepSeconds = 0.02f;

    std::vector<engine::Ref<engine::SceneObject>> placeHolders;  // each carries a PlaceHolderScript
    engine::Ref<engine::SceneObject> spinningObject;
    int32_t index = 0;  // editor-visible; nothing reads it
    float rotationSpeed = 0;
    bool isSpinning = false;
    bool isCalledEnum = false;
    bool isTimerEnd = false;
    float timer = 0;

    void onUpdate() override;
    engine::Sequence decreaseSpeed();

    static void reflect(engine::Reflector<EndPlatformScript>& r);
};
