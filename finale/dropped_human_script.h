#pragma once
// The figure of a created human. When a pant of the column touches it, the figure leaves its machine,
// steps onto the pant (0.25 s), takes it off the column and wears it, pays, turns to a world Y angle
// of 90 (0.15 s) and runs along its own forward at 8 units per second for the rest of the level.
//
// Taking a pant: the pant's collider is disabled; the machine plays "release"; the column slows to 7.5
// (the run controller restores 9 after 0.5 s); the human machine resumes creating humans if fewer were
// made than planned, and every halted machine moves on. A taken lead pant hands the lead, and the run
// camera, to the next pant. When the figure reaches the pant: the money label pulses, "moneyMovement"
// moves 3 to 6 from the run money to the banked total as 3 to 6 flying sprites (+1 each), the banked
// total gains 17, the money label shows the run money, the pant is hidden and its jeans' look goes
// onto `jean`.
//
// Only pants of the column are taken, one per figure, and never the column's last pant nor one already
// on its way onto the end platform: those ride on and are hung, so every level reaches its payout.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector.h"

class GameManager;
class PantScript;

class DroppedHumanScript : public engine::Component {
    INDIGO_COMPONENT(DroppedHumanScript)
public:
    static constexpr float kRunSpeed = 8;
    static constexpr float kSlowSpeed = 7.5f;

    engine::Ref<engine::SceneObject> jean;  // worn once a pant is taken; inactive until then
    bool isEnteredPants = false;
    bool isRunning = false;
    engine::Ref<engine::SceneObject> Parent;  // root of the created human, child of the human machine
    engine::Ref<GameManager> manager;

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Moves 3 to 6 from the run money and flies 3 to 6 sprites from `P` to the banked total.
    engine::Sequence moneyMovement(engine::Vector3 P);

    static void reflect(engine::Reflector<DroppedHumanScript>& r);

private:
    void takePant(engine::SceneObject& pant, PantScript& pantScript, engine::Collider& collider);
    void takeOffColumn(engine::SceneObject& pant);
    void wearPant(engine::Ref<engine::SceneObject> pant);
};
