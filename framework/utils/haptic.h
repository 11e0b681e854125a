#pragma once
// Haptic pulses. The six operations are static so that any component can pulse without looking the
// singleton up; each asks the platform's haptics (engine::haptics()) for one feedback kind.
// Whether the device can play it is the platform's matter; with no haptics installed nothing happens.
#include "engine/core/type_decl.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class Haptic : public NonPersistentSingleton<Haptic> {
    INDIGO_COMPONENT(Haptic)
public:
    static void Light();
    static void Medium();
    static void Heavy();
    static void Success();
    static void Warning();
    static void Failure();

    static void reflect(engine::Reflector<Haptic>&);
};

}  // namespace Reusable
