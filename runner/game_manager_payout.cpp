// The finale's payout: the money rise, the flash of the reached multiplier step and the money flight.
#include "runner/game_manager.h"

#include "engine/core/reflection.h"
#include "engine/render/material.h"

// Placeholder until the finale engineer's payout lands.
void GameManager::markBestMultiplierStep() {}

// Placeholder until the finale engineer's payout lands.
engine::Sequence GameManager::MoneyRise() { co_return; }

// Placeholder until the finale engineer's payout lands.
engine::Sequence GameManager::changeColor(engine::Ref<engine::SceneObject>, std::shared_ptr<engine::Material>, int32_t,
                                          bool) {
    co_return;
}

// Placeholder until the finale engineer's payout lands.
engine::Sequence GameManager::moneyMovement(engine::Vector3, int32_t) { co_return; }
