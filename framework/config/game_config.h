#pragma once
// Tuning values of the game, made in the editor (read-only at run time).
#include "engine/core/asset.h"

namespace Reusable {

class GameConfig : public engine::Asset {
    INDIGO_ASSET(GameConfig)
public:
    float playerMovementSpeed = 0;
    float indicatorMoveLeftSpeed = 0;
    float indicatorPushPerTap = 0;
    float indicatorPushMoveDuration = 0;
    float redOnStayFailTime = 0;

    static void reflect(engine::Reflector<GameConfig>& r);
};

}  // namespace Reusable
