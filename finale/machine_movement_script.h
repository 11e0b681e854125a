#pragma once
// Moves a created human (the root of the copy) along world axes at 8 units per second: along -X
// while `movement1`, else -Z while `movement2`, else +X while `movement3`; with none set it stands.
//
// A stop (MachineScript) clears all three and remembers the one that was set in `previousMovement`.
// A resume request (`isContinueMovement`, set when a human takes a pant) sets the remembered flag
// again every frame until the next stop clears the request.
#include <cstdint>

#include "engine/core/component.h"

class MachineMovementScript : public engine::Component {
    INDIGO_COMPONENT(MachineMovementScript)
public:
    static constexpr float kSpeed = 8;

    bool movement1 = false;
    bool movement2 = false;
    bool movement3 = false;
    int32_t previousMovement = 0;  // 1, 2 or 3: the movement to resume after a stop; 0: none
    bool isContinueMovement = false;

    void onStart() override;
    void onUpdate() override;

    // Number of the movement flag that is set (1, 2, 3), or 0 when the machine stands.
    int32_t currentMovement() const;

    static void reflect(engine::Reflector<MachineMovementScript>& r);
};
