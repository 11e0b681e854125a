/*
 * Ends a level on demand by two separate routes. The key polled each frame goes through
 * GameFlowActions, while the editor switches go through TestActions and act only when an edit is
 * reported.
 */
#include "framework/misc/test_control_behaviour.h"

#include "engine/core/reflection.h"

#include "engine/platform/input.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/actions/test_actions.h"
#include "framework/managers/level2_manager.h"
#include "framework/managers/level3_manager.h"
#include "framework/managers/level_manager.h"
#include "engine/runtime/game.h"

namespace Reusable {

void TestControlBehaviour::onUpdate() {
    if (!engine::input().keyDown("N")) return;
    // Looked up only after the key press, so frames without one never ask for the instance.
    GameFlowActions* flow = GameFlowActions::instanceFor(kTypeName);
    if (!flow) return;
    // Read each Instance just before its raise: a handler of an earlier raise may change the scene.
    if (LevelManager* m = LevelManager::Instance.get()) flow->LevelCompleted(m->levelType);
    if (Level2Manager* m = Level2Manager::Instance.get()) flow->LevelCompleted(m->levelType);
    if (Level3Manager* m = Level3Manager::Instance.get()) flow->LevelCompleted(m->levelType);
}

void TestControlBehaviour::onEdit() {
    TestActions* actions = TestActions::Instance.get();
    if (!actions) return;
    if (simulateWin) {
        // Cleared before the raise, so a handler already sees the switch off and one tick gives
        // one raise.
        simulateWin = false;
        // The type is fixed here, whereas the key passes the levelType of each live manager.
        actions->RaiseLevelCompleted(LevelType::LevelType_1);
    }
    if (simulateFail) {
        simulateFail = false;
        actions->RaiseLevelFailed();
    }
}

INDIGO_DEFINE_COMPONENT(TestControlBehaviour)

void TestControlBehaviour::reflect(engine::Reflector<TestControlBehaviour>& r) {
    r.field("simulateWin", &TestControlBehaviour::simulateWin);
    r.field("simulateFail", &TestControlBehaviour::simulateFail);
}

}  // namespace Reusable
