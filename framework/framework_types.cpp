/*
 * Fills the engine's shared type registry with the framework's concrete types, so that scene and
 * asset files can refer to them by name. Components are added first, then assets, and a nested
 * call adds the UI and touch types. The registration has to run before a file that names one of
 * these types is read. A new type needs its header included above and its own add line as well as
 * its definition macro.
 */
#include "framework/framework_types.h"
#include "framework/framework_ui_types.h"

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/actions/test_actions.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/camera/target_follow.h"
#include "framework/config/boolean_list.h"
#include "framework/config/color_list.h"
#include "framework/config/game_config.h"
#include "framework/config/game_config_behaviour.h"
#include "framework/config/game_object_list.h"
#include "framework/config/level/level_type1.h"
#include "framework/config/prefab_holder.h"
#include "framework/config/runner_touch_config.h"
#include "framework/config/string_list.h"
#include "framework/config/swipe_config.h"
#include "framework/managers/level2_creator.h"
#include "framework/managers/level2_manager.h"
#include "framework/managers/level3_creator.h"
#include "framework/managers/level3_manager.h"
#include "framework/managers/level_creator.h"
#include "framework/managers/level_loader.h"
#include "framework/managers/level_manager.h"
#include "framework/managers/settings_manager.h"
#include "framework/misc/disable_on_fail.h"
#include "framework/misc/disable_on_level_complete.h"
#include "framework/misc/disable_on_level_start.h"
#include "framework/misc/test_control_behaviour.h"
#include "framework/save/save_system.h"
#include "framework/tutorial/tutorial_hand_swipe_ab.h"
#include "framework/utils/background_color_change.h"
#include "framework/utils/haptic.h"
#include "framework/utils/shared_material_color_changer.h"

namespace Reusable {

// Only concrete classes are listed: interfaces such as ILevelCreator and template bases such as
// LevelManagerBase have no entry, because a file names the derived type.
void registerFrameworkTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::instance();
    // Components.
    r.add<GameFlowActions>();
    r.add<TestActions>();
    r.add<Haptic>();
    r.add<SaveSystem>();
    r.add<LevelManager>();
    r.add<Level2Manager>();
    r.add<Level3Manager>();
    r.add<LevelCreator>();
    r.add<Level2Creator>();
    r.add<Level3Creator>();
    r.add<AnalyticsManager>();
    r.add<LevelLoader>();
    r.add<SettingsManager>();
    // Belongs with the components although it sits among the config assets: it derives from
    // NonPersistentSingleton and merely points at the assets.
    r.add<GameConfigBehaviour>();
    r.add<DisableOnLevelStart>();
    r.add<DisableOnLevelComplete>();
    r.add<DisableOnFail>();
    r.add<TestControlBehaviour>();
    r.add<TargetFollow>();
    r.add<TutorialHandSwipeAB>();
    r.add<SharedMaterialColorChanger>();
    r.add<BackgroundColorChange>();
    // Assets.
    r.add<LevelType1>();
    r.add<GameConfig>();
    r.add<RunnerTouchConfig>();
    r.add<SwipeConfig>();
    r.add<PrefabHolder>();
    r.add<ColorList>();
    r.add<StringList>();
    r.add<BooleanList>();
    r.add<GameObjectList>();
    // The callee fetches the same registry itself. Since it is called from here, a separate call
    // at start-up would add the UI types a second time.
    registerFrameworkUiTypes();
}

}  // namespace Reusable
