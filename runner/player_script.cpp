#include "runner/player_script.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "runner/game_manager.h"

INDIGO_DEFINE_COMPONENT(PlayerScript)

engine::Ref<engine::SceneObject> PlayerScript::lastMult;

void PlayerScript::onStart() {}
void PlayerScript::onUpdate() {}
void PlayerScript::ReArrange() {}
engine::Sequence PlayerScript::Wave() { co_return; }
void PlayerScript::ObstacleHit(engine::SceneObject&, int32_t) {}
void PlayerScript::MoneyPop(int32_t, const std::string&) {}

void PlayerScript::reflect(engine::Reflector<PlayerScript>& r) {
    r.field("pants", &PlayerScript::pants)
        .state("manager", &PlayerScript::manager)
        .state("index", &PlayerScript::index)
        .state("CollectedTotalMoneyCanvas", &PlayerScript::CollectedTotalMoneyCanvas)
        .field("instantCollectionMoneyCanvas", &PlayerScript::instantCollectionMoneyCanvas)
        .field("CollectedTotalMoneyCanvasPrefab", &PlayerScript::CollectedTotalMoneyCanvasPrefab)
        .state("startTimerForCollection", &PlayerScript::startTimerForCollection)
        .state("collectedTotalMoney", &PlayerScript::collectedTotalMoney)
        .state("mudEffectCount", &PlayerScript::mudEffectCount)
        .state("timer", &PlayerScript::timer)
        .field("isCPI", &PlayerScript::isCPI)
        .operation("ReArrange", &PlayerScript::ReArrange)
        .sequence("Wave", &PlayerScript::Wave);
}
