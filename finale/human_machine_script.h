#pragma once
// The human machine past the finish line. The first pant that touches it plans one human per pant of
// the column less three (at least one is always made) and starts "humanCreator": every 0.25 s a copy
// of `humanPrefab` appears under this object at local (4.97, 2.94, 0.067), facing (0, 0, 0), and
// joins `Humans`. A stop zone cancels the pending creation (stopAllSequences); a human that takes a
// pant starts it again while fewer than planned were made. Humans are never removed from the list.
//
// The human template: its root carries a MachineMovementScript (and a kinematic body); child 0 carries
// a MachineScript with its trigger volume; below sits the figure with its DroppedHumanScript.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class HumanMachineScript : public engine::Component {
    INDIGO_COMPONENT(HumanMachineScript)
public:
    static constexpr float kCreateSeconds = 0.25f;
    static constexpr engine::Vector3 kHumanLocalPosition{4.97f, 2.94f, 0.067f};

    std::vector<engine::Ref<engine::SceneObject>> Humans;
    engine::Ref<engine::SceneObject> humanPrefab;
    int32_t instantiateNumb = 0;
    int32_t instantiatedNumb = 0;
    bool calledCoroutine = false;

    void onTriggerEnter(engine::Collider& other) override;
    engine::Sequence humanCreator();

    static void reflect(engine::Reflector<HumanMachineScript>& r);
};
