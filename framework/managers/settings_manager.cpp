#include "framework/managers/settings_manager.h"

#include "engine/core/application.h"

namespace Reusable {

void SettingsManager::onCreate() {
    NonPersistentSingleton::onCreate();
    if (engine::Application* app = engine::Application::currentOrNull())
        app->setTargetFrameRate(kTargetFrameRate);
}

}  // namespace Reusable
