#pragma once
// The machine of a created human (on child 0 of the copy, with its trigger volume). Route zones turn
// and stop it:
// - "MachineMovement2" / "MachineMovement3": this object turns -90 degrees about the up axis over
//   0.0625 s; when the turn ends the mover switches to -Z / +X (until then it keeps its direction).
//   Every entry starts a turn.
// - "StopMachine": every machine of the human machine (the parent of the mover's object) that takes
//   part in stops halts where it is, remembering its movement, and the pending creation of humans is
//   cancelled. Machines with `isDroppedWoman` keep going; when all are such, creation goes on.
// - Released (its figure has stepped off onto a pant): the empty machine takes no more part in stops
//   or turns and heads away along +X at once, the route's way out, so that it leaves the column's
//   lane before the next pant arrives instead of riding on through the column.
#include "engine/core/component.h"

class MachineMovementScript;

class MachineScript : public engine::Component {
    INDIGO_COMPONENT(MachineScript)
public:
    static constexpr float kTurnDegrees = -90;
    static constexpr float kTurnSeconds = 0.0625f;

    engine::Ref<MachineMovementScript> machineMovementScript;
    bool isDroppedWoman = false;  // this machine no longer takes part in stops

    void onTriggerEnter(engine::Collider& other) override;
    // Its rider has left it (the "release" of the machine).
    void Released();
    bool isReleased() const { return released_; }

    static void reflect(engine::Reflector<MachineScript>& r);

private:
    void turnTo(int movement);
    void stopAllMachines();

    bool released_ = false;
    int turnsStarted_ = 0;  // -90 degree turns of this object, finished or not
};
