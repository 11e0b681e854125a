/*
 * Moves its object along one of three fixed world directions and takes up an earlier one again
 * after a halt. The movement flags choose the direction, beginning with the first in onStart;
 * isContinueMovement, raised from outside, switches the one noted in previousMovement back on.
 */
#include "finale/machine_movement_script.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/runtime/game.h"

void MachineMovementScript::onStart() {
    movement1 = true;
}

// If several flags are set, the lowest number wins; 0 means the object stands still.
int32_t MachineMovementScript::currentMovement() const {
    if (movement1) return 1;
    if (movement2) return 2;
    if (movement3) return 3;
    return 0;
}

void MachineMovementScript::onUpdate() {
    engine::Vector3 direction{};
    switch (currentMovement()) {
    case 1: direction = {-1, 0, 0}; break;
    case 2: direction = {0, 0, -1}; break;
    case 3: direction = {1, 0, 0}; break;
    default: break;
    }
    if (currentMovement() != 0) {
        engine::Transform& t = transform();
        t.setPosition(t.position() + direction * (kSpeed * engine::Time::deltaTime()));
    }

    // Runs after the move, so a resumed direction takes effect in the next frame. A
    // previousMovement outside 1 to 3 switches nothing on.
    if (isContinueMovement) {
        if (previousMovement == 3) movement3 = true;
        else if (previousMovement == 2) movement2 = true;
        else if (previousMovement == 1) movement1 = true;
    }
}

INDIGO_DEFINE_COMPONENT(MachineMovementScript)

void MachineMovementScript::reflect(engine::Reflector<MachineMovementScript>& r) {
    r.state("movement1", &MachineMovementScript::movement1)
        .state("movement2", &MachineMovementScript::movement2)
        .state("movement3", &MachineMovementScript::movement3)
        .state("previousMovement", &MachineMovementScript::previousMovement)
        .state("isContinueMovement", &MachineMovementScript::isContinueMovement);
}
