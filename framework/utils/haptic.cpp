/*
 * Six one-line wrappers send a fixed feedback kind through a shared helper, so the test for absent
 * haptics sits in one place.
 */
#include "framework/utils/haptic.h"

#include "engine/core/reflection.h"

#include "engine/platform/haptics.h"
#include "engine/runtime/game.h"

namespace Reusable {
namespace {
void pulse(engine::HapticKind kind) {
    // Looked up on every pulse and not stored, so no pointer can outlive the installed haptics.
    if (engine::Haptics* h = engine::haptics()) h->play(kind);
}
}  // namespace

void Haptic::Light() {
    pulse(engine::HapticKind::Light);
}
void Haptic::Medium() {
    pulse(engine::HapticKind::Medium);
}
void Haptic::Heavy() {
    pulse(engine::HapticKind::Heavy);
}
void Haptic::Success() {
    pulse(engine::HapticKind::Success);
}
void Haptic::Warning() {
    pulse(engine::HapticKind::Warning);
}
void Haptic::Failure() {
    pulse(engine::HapticKind::Failure);
}

INDIGO_DEFINE_COMPONENT(Haptic)

void Haptic::reflect(engine::Reflector<Haptic>&) {}

}  // namespace Reusable
