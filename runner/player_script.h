#pragma once
// The pant column on the player root.
//
// - `pants` is the column, lead pant (the one the drag steers) first; each later pant follows the one
//   before it, 1.5 units further along +z, so pants join at the front.
// - Before the first frame: finds the run controller (the object tagged "GameManager"), names pants[0]
//   as its firstPant and links the chain (prevPant, PlayerParent, isAllowedToFollow,
//   isAllowedToStayInStack). The lead pant's prevPant is the player root itself.
// - Every frame: an empty column stops the run (the controller's flags are set again each frame and
//   TouchUp is called); if it empties before the finish line, GameFlowActions::LevelFailed is raised
//   once. The collection label fades in (+0.2 alpha per 60 fps frame up to 1.2) while `timer` runs
//   and out (-0.1 per 60 fps frame) once it has run out, and is destroyed at alpha 0 with its sum
//   reset; the steps scale with the frame time, so the fade takes as long at any frame rate.
// - ReArrange re-links the chain after pants left and hands the lead on when the lead left;
//   RemovePant takes a pant out and re-arranges. "Wave" pulses the column front to back.
// - ObstacleHit blasts pants[index..] off the column, knocks the root back 10 units for 1 s and,
//   0.1 s later, takes the lost pants' share of totalCash (none while totalCash is below 0).
// - MoneyPop shows a gain on the collection label (creating it, or a "+$N" pop label that rises above
//   the money label's plate, clear of both, and fades out in kPopLife seconds, then goes). A gain
//   within kPopMerge seconds of the newest pop's birth merges into it (its figure becomes the sum; it
//   rises on); a later one starts a new pop under the older ones, each older one held at least a
//   line and a gap above the next.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/timing/sequence.h"

namespace engine {
class SceneObject;
}

class GameManager;

class PlayerScript : public engine::Component {
    INDIGO_COMPONENT(PlayerScript)
public:
    static constexpr float kPantSpacing = 1.5f;

    std::vector<engine::Ref<engine::SceneObject>> pants;
    engine::Ref<GameManager> manager;
    // The last multiplier step the money tower entered; one value for the whole program.
    static engine::Ref<engine::SceneObject> lastMult;
    int32_t index = 0;  // pants hung on the end platform so far
    engine::Ref<engine::SceneObject> CollectedTotalMoneyCanvas;
    engine::Ref<engine::SceneObject> instantCollectionMoneyCanvas;  // no behaviour reads it
    engine::Ref<engine::SceneObject> CollectedTotalMoneyCanvasPrefab;
    bool startTimerForCollection = false;
    int32_t collectedTotalMoney = 0;
    int32_t mudEffectCount = 0;
    float timer = 1;
    bool isCPI = false;

    void onStart() override;
    void onUpdate() override;

    // Re-links the chain (pants[0] follows nothing, each later pant the one before it) and, when the
    // lead pant has left, hands the lead to pants[0]: it stops following, stands at local z 0, becomes
    // the run controller's firstPant and the run camera's target.
    void ReArrange();
    // The one way a pant leaves the column mid-run (a fall, a human): out of `pants`, then ReArrange.
    // False when it was not in the column.
    bool RemovePant(engine::SceneObject& pant);
    engine::Sequence Wave();
    void ObstacleHit(engine::SceneObject& Obstacle, int32_t index);
    // Shows a gain of `amount` on the collection label; the caller has already added it to totalCash.
    void MoneyPop(int32_t amount, const std::string& popText);

    static void reflect(engine::Reflector<PlayerScript>& r);

    static constexpr float kPopLife = 0.45f;   // seconds a pop label rises and fades
    static constexpr float kPopMerge = 0.25f;  // a gain this soon after the newest pop joins it

private:
    void risePops(float dt);
    struct Pop {
        engine::Ref<engine::SceneObject> label;
        float age = 0;
        int32_t amount = 0;
    };
    std::vector<Pop> pops_;  // the pop labels showing, oldest first
};
