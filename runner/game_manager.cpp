#include "runner/game_manager.h"

#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vcam/virtual_camera.h"
#include "runner/player_script.h"

INDIGO_DEFINE_COMPONENT(GameManager)

void GameManager::onCreate() {}
void GameManager::onStart() {}
void GameManager::onUpdate() {}
void GameManager::TouchDown() {}
void GameManager::TouchUp() { isTouched = false; }
PlayerScript* GameManager::playerScript() const { return nullptr; }
engine::SceneObject* GameManager::labelHolder() const { return nullptr; }
void GameManager::ShowMoney() {}
void GameManager::PulseMoneyText(float) {}

void GameManager::reflect(engine::Reflector<GameManager>& r) {
    r.field("OrtoCam", &GameManager::OrtoCam)
        .field("MainCam", &GameManager::MainCam)
        .state("firstPos", &GameManager::firstPos)
        .state("lastPos", &GameManager::lastPos)
        .state("diff", &GameManager::diff)
        .state("dragSens", &GameManager::dragSens)
        .state("isTouched", &GameManager::isTouched)
        .field("PlayerParent", &GameManager::PlayerParent)
        .state("firstPant", &GameManager::firstPant)
        .field("forwardSpeed", &GameManager::forwardSpeed)
        .state("isGameStarted", &GameManager::isGameStarted)
        .state("isForward", &GameManager::isForward)
        .field("moneyText", &GameManager::moneyText)
        .state("totalCash", &GameManager::totalCash)
        .field("StartPanel", &GameManager::StartPanel)
        .state("minClamp", &GameManager::minClamp)
        .state("maxClamp", &GameManager::maxClamp)
        .state("restartForwardSpeed", &GameManager::restartForwardSpeed)
        .state("timer", &GameManager::timer)
        .field("vCam1", &GameManager::vCam1)
        .field("vCam2", &GameManager::vCam2)
        .field("totalMoney", &GameManager::totalMoney)
        .field("InGamePanel", &GameManager::InGamePanel)
        .field("moneyTotalSprite", &GameManager::moneyTotalSprite)
        .field("moneySpritePrefab", &GameManager::moneySpritePrefab)
        .field("TouchPanel", &GameManager::TouchPanel)
        .state("isPassedFinishLine", &GameManager::isPassedFinishLine)
        .state("isSuccess", &GameManager::isSuccess)
        .state("isFailed", &GameManager::isFailed)
        .field("firstMoneyBundle", &GameManager::firstMoneyBundle)
        .field("prevMoney", &GameManager::prevMoney)
        .field("WhiteMat", &GameManager::WhiteMat)
        .state("tempPos", &GameManager::tempPos)
        .state("highScoreMultiplierIndex", &GameManager::highScoreMultiplierIndex)
        .field("multipliers", &GameManager::multipliers)
        .state("instantaitedMoneyCount", &GameManager::instantaitedMoneyCount)
        .state("playerPrefMoney", &GameManager::playerPrefMoney)
        .field("moneyCreateCanvas", &GameManager::moneyCreateCanvas)
        .field("tutArrow", &GameManager::tutArrow)
        .field("finalMoneyAmountToMultiply", &GameManager::finalMoneyAmountToMultiply)
        .field("levels", &GameManager::levels)
        .operation("TouchDown", &GameManager::TouchDown)
        .operation("TouchUp", &GameManager::TouchUp)
        .sequence("MoneyRise", &GameManager::MoneyRise);
}
