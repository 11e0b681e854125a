#pragma once
// One pair of jeans, loose on the track or in the column. The pant's object also has a trigger
// collider, a rigid body (kinematic, no gravity, while in the column) and a child 0 with an Animator
// that knows the triggers "run" and "default".
//
// - Trigger contacts are dispatched by the other object's tag, in this fixed order (one tag, so at
//   most one reaction per contact): "Pants" (pickup), "Obstacle" (hit), "MudEnter", "MudExit",
//   "WaterEnter", "WaterExit" (pools; entries only while in no pool), "FinishLine" (only before the
//   run controller has passed it), "Hang" (only once per pant).
// - Every frame, in order: the effect countdown (all effects hidden when `timer` runs out); following
//   (local x closes half its gap to prevPant's per 60 fps frame, the same shape at any frame rate;
//   local z is prevPant's + 1.5, local y 0 unless a pool sequence moves it); the hang pose
//   ("default" fired every frame once hung); the fall test.
// - The fall test casts a ray 20 units down from a column pant outside pools and the platform, on
//   player roots with isCPI set; over a "Fall" surface the pant falls once: effects off, trail list
//   emptied, and 0.2 s later the fall step (-10 money, untagged, detached, dropped, out of the column
//   by PlayerScript::RemovePant: the pants ahead close up behind it, and a fallen lead pant hands the
//   lead and the run camera to the new pants[0], or takes the money label down when none is left).
//
// The pool and paint reactions live in pant_pools.cpp, the finish-line and hang reactions in
// pant_finish.cpp.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/vector.h"
#include "engine/timing/sequence.h"

namespace engine {
class Collider;
class Material;
class Renderer;
class Rigidbody;
class SceneObject;
class Sprite;
}  // namespace engine

class GameManager;
class PlayerScript;

// What the fall test's last downward ray cast found.
struct PantRayHit {
    engine::Ref<engine::SceneObject> object;  // the hit collider's object; empty when nothing was hit
    engine::Vector3 point{};
    float distance = 0;
};

class PantScript : public engine::Component {
    INDIGO_COMPONENT(PantScript)
public:
    using SpriteList = engine::SharedList<std::shared_ptr<engine::Sprite>>;

    static constexpr float kEffectSeconds = 2;
    static constexpr float kFollowRate = 30;
    static constexpr float kFallRayLength = 20;
    static constexpr int32_t kFallCost = 10;
    // A pant that left the column (fallen or blasted off) this far behind the player root (the
    // knock-back takes the column back 10), or fallen this far below the track, can no longer matter
    // and is put away.
    static constexpr float kGoneBelow = -30;
    static constexpr float kLeftBehind = 20;

    engine::Ref<engine::SceneObject> prevPant;
    engine::Ref<engine::SceneObject> PlayerParent;
    bool isAllowedToFollow = false;
    bool isAllowedToStayInStack = false;
    bool isEnteredMud = false;
    bool isEnteredWater = false;
    bool isEnteringPool = false;
    std::vector<engine::Ref<engine::SceneObject>> dirts;
    std::vector<engine::Ref<engine::SceneObject>> waters;
    engine::Ref<engine::SceneObject> leftDirt;
    engine::Ref<engine::SceneObject> rightDirt;
    engine::Ref<engine::SceneObject> Water;
    std::shared_ptr<engine::Material> cleanMat;
    std::shared_ptr<engine::Material> dirtyMat;
    engine::Ref<engine::Renderer> jeanRenderer;
    bool isThisDirty = false;
    bool isEnteredHang = false;
    bool isPainted = false;
    engine::Ref<engine::SceneObject> mudVFX;
    SpriteList MudSprites;
    SpriteList WaterSprites;
    engine::Ref<engine::SceneObject> SpriteCanvas;
    bool isAllowedToCreateSprite = false;
    float timer = kEffectSeconds;

private:
    int32_t spriteCreated = 0;  // trail sprites made in this pant's whole life

public:
    engine::Ref<engine::SceneObject> waterVFX;
    engine::Ref<engine::SceneObject> yellowVFX;
    engine::Ref<engine::SceneObject> greenVFX;
    engine::Ref<engine::SceneObject> orangeVFX;
    engine::Ref<engine::SceneObject> pinkVFX;
    engine::Ref<engine::SceneObject> redVFX;
    // The list the trail draws from: MudSprites, WaterSprites or a gate's sprites (shared, not copied).
    SpriteList sprites;
    bool isVFXActive = false;
    PantRayHit hit;
    bool isFallen = false;

    void onUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    // The sprite trail: drops up to `spriteCount` sprites in the pant's life (pant_pools.cpp).
    engine::Sequence SpriteGenerator(int32_t spriteCount);

    // The player root's PlayerScript and its run controller (nullptr on a loose pant).
    PlayerScript* playerScript() const;
    GameManager* manager() const;
    // Hides every effect object and stops the effect countdown.
    void HideAllEffects();
    // Fires an animator trigger on child 0's Animator.
    void FireAnimatorTrigger(const char* trigger);
    // The pant's rigid body, made kinematic without gravity: the body a column pant rides with. A
    // loose pant lying on the track has none (the trigger index keeps it with the cheap static
    // volumes); it gets one when it joins.
    engine::Rigidbody& RideKinematic();
    int32_t spritesCreated() const { return spriteCreated; }
    // Pool entries so far: a pool's exit steps leave alone what a later entry has set.
    uint32_t poolEntries() const { return poolEntries_; }

    static void reflect(engine::Reflector<PantScript>& r);

private:
    // Reactions of the dispatch (the other object is the one whose collider entered this pant's).
    void PickUp(engine::SceneObject& other);        // "Pants"
    void HitObstacle(engine::Collider& obstacle);     // "Obstacle"
    void EnterMud(engine::SceneObject& volume);     // "MudEnter" (pant_pools.cpp)
    void ExitMud();                                 // "MudExit" (pant_pools.cpp)
    void EnterWater(engine::SceneObject& volume);   // "WaterEnter" (pant_pools.cpp)
    void ExitWater();                               // "WaterExit" (pant_pools.cpp)
    void CrossFinishLine();                         // "FinishLine" (pant_finish.cpp)
    void EnterHang(engine::SceneObject& platform);  // "Hang" (pant_finish.cpp)

    void Follow();
    void FallTest();
    void PutAwayWhenGone();
    void Fall();

    // playerScript() looks the component up again only when PlayerParent names another object.
    mutable engine::Ref<PlayerScript> playerScript_;
    mutable engine::Handle playerScriptOf_;
    // The pant followed in the last frame and its local x then (how far it moved since).
    engine::Handle followed_{};
    float followedX_ = 0;
    uint32_t poolEntries_ = 0;
};
