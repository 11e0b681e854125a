#pragma once
// Sets the engine's target frame rate to 300 at creation (headless runs only record it).
#include "engine/core/type_decl.h"
#include "framework/singleton/non_persistent_singleton.h"

namespace Reusable {

class SettingsManager : public NonPersistentSingleton<SettingsManager> {
    INDIGO_COMPONENT(SettingsManager)
public:
    static constexpr int kTargetFrameRate = 300;

    void onCreate() override;

    static void reflect(engine::Reflector<SettingsManager>&);
};

}  // namespace Reusable
