#pragma once
// One money sprite flying from a world point to the banked-total label, shared by the humans' money
// and the finale payout.
//
// A copy of the run controller's moneySpritePrefab is made at `from`; its child 0 (the sprite) goes
// under InGamePanel at the screen point of `from` (main camera), logging "anchor pos = <point>", and
// moves to moneyTotalSprite over 0.5 s while it shrinks to nothing in the last 0.1 s. When it has
// shrunk: the light pulse (with `pulse`), the totalMoney label pulses to 1.2 unless it already is,
// the copy is destroyed, playerPrefMoney gains 1 and totalMoney shows it. From launch to landing the
// one is promised to the banked total (GameManager::PromiseBanked), so a win recorded meanwhile stores it.
//
// The tweens belong to `owner`: if it goes, the sprite stops where it is and pays nothing. Without a
// sprite template, a main camera or a sprite child the flight is skipped with a warning, and the
// money is paid at once so that none is lost.
#include "engine/math/vector.h"

namespace engine {
class Component;
}
class GameManager;

void flyMoneySprite(engine::Component& owner, GameManager& manager, engine::Vector3 from, bool pulse);
