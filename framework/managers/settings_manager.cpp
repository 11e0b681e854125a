/*
 * Registers the singleton, then sets the engine-wide frame rate; a duplicate sets the same value
 * before it is destroyed.
 */
#include "framework/managers/settings_manager.h"

#include "engine/runtime/game.h"
#include "engine/core/reflection.h"

namespace Reusable {

void SettingsManager::onCreate() {
    NonPersistentSingleton::onCreate();
    engine::setTargetFrameRate(kTargetFrameRate);
}

INDIGO_DEFINE_COMPONENT(SettingsManager)

void SettingsManager::reflect(engine::Reflector<SettingsManager>&) {}

}  // namespace Reusable
