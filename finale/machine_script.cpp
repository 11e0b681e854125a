/*
 * Steers one created human's machine through route zones and lets it leave once its rider is gone.
 * Zone entries rotate this object and then switch the flags of a separate mover, which does the
 * actual travelling. A stop reaches beyond this machine: it climbs from the mover to the human
 * machine and halts the others in its list too. Once released_ is set, zones are ignored and turns
 * still running no longer touch the mover.
 */
#include "finale/machine_script.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/timing/tween.h"
#include "finale/human_machine_script.h"
#include "finale/machine_movement_script.h"

void MachineScript::onTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& o = other.sceneObject();
    if (released_) return;  // gone its own way
    if (o.compareTag("MachineMovement2")) turnTo(2);
    if (o.compareTag("MachineMovement3")) turnTo(3);
    if (o.compareTag("StopMachine")) stopAllMachines();
}

void MachineScript::Released() {
    if (released_) return;
    released_ = true;
    // Set before the mover is looked up, so that stops pass this machine over even when it has no
    // mover.
    isDroppedWoman = true;
    MachineMovementScript* m = machineMovementScript.get();
    if (!m) return;
    // movement1 and movement2 take precedence over movement3 in the mover, so both must be cleared
    // for +X to take effect. The remembered movement becomes 3 as well, or a resume request would
    // bring the old direction back.
    m->movement1 = m->movement2 = false;
    m->movement3 = true;
    m->previousMovement = 3;
    // Made facing -X, it faces +X after two of its -90 degree turns; those it has started count.
    const int legs = ((2 - turnsStarted_) % 4 + 4) % 4;
    turnsStarted_ += legs;
    if (legs > 0) engine::tween::rotateAround(*this, sceneObject(), {0, 1, 0}, kTurnDegrees * legs, kTurnSeconds * legs);
}

void MachineScript::turnTo(int movement) {
    engine::Ref<MachineMovementScript> mover = machineMovementScript;
    engine::Ref<MachineScript> self(*this);
    // Counted at the start of the turn, so a release in the middle of it does not add that turn
    // again.
    ++turnsStarted_;
    engine::tween::rotateAround(*this, sceneObject(), {0, 1, 0}, kTurnDegrees, kTurnSeconds)
        .onComplete([mover, self, movement] {
            MachineMovementScript* m = mover.get();
            if (!m || (self && self->released_)) return;  // released meanwhile: already on its way out
            m->movement1 = false;
            m->movement2 = movement == 2;
            m->movement3 = movement == 3;
            m->previousMovement = movement;
        });
}

void MachineScript::stopAllMachines() {
    MachineMovementScript* mover = machineMovementScript.get();
    engine::SceneObject* machineObject = mover ? mover->sceneObject().parent() : nullptr;
    HumanMachineScript* humanMachine = machineObject ? machineObject->getComponent<HumanMachineScript>() : nullptr;
    if (!humanMachine) return;
    for (const engine::Ref<engine::SceneObject>& entry : humanMachine->Humans) {
        engine::SceneObject* human = entry.get();
        engine::SceneObject* machineChild = human ? human->child(0) : nullptr;
        MachineScript* machine = machineChild ? machineChild->getComponent<MachineScript>() : nullptr;
        if (machine && machine->isDroppedWoman) continue;
        MachineMovementScript* m = machine ? machine->machineMovementScript.get() : nullptr;
        if (!m) continue;
        // Read before the flags are cleared. A machine that already stands reports 0 and keeps its
        // memory, so a second stop does not erase the direction to resume.
        if (int32_t current = m->currentMovement(); current != 0) m->previousMovement = current;
        // Left set, the request would switch the remembered movement on again in the next frame.
        m->isContinueMovement = false;
        m->movement1 = m->movement2 = m->movement3 = false;
        // Reached only when a machine has been halted; repeating it for further machines cancels
        // nothing more.
        humanMachine->stopAllSequences();
    }
}

INDIGO_DEFINE_COMPONENT(MachineScript)

void MachineScript::reflect(engine::Reflector<MachineScript>& r) {
    r.field("machineMovementScript", &MachineScript::machineMovementScript)
        .field("isDroppedWoman", &MachineScript::isDroppedWoman);
}
