// A pant's mud and water reactions: sinking into a pool and rising after it, dirt and washing with
// their money, decals and splashes, the pool's steering bounds and the trail after the exit.
//
// Times are counted from the entry contact. Mud: -3 at 0.45 s (at most three pants throw decals
// between two resets of the column's mudEffectCount, 1.5 s after an entry), muddy material at 0.5 s.
// Water: splashes at 0.35 s, +5 at 0.55 s for a dirty pant, clean material at 0.5 s unless painted.
// Only pants with a player root react (a loose pant lying in a pool volume is left alone).
#include "engine/platform/sound.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "framework/utils/haptic.h"
#include "pants/pant_script.h"
#include "pants/pool_script.h"
#include "pants/sprite_generator.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace {

constexpr float kSinkDepth = 2.5f;
constexpr float kSinkDelay = 0.1f;
constexpr float kSinkSeconds = 0.5f;
constexpr float kRiseSeconds = 0.5f;
constexpr float kPoolEndDelay = 0.5f;  // after the rise, before the pant may fall again
constexpr float kSplashDelay = 0.35f;
constexpr float kMaterialDelay = 0.5f;

constexpr int32_t kMudCost = 3;
constexpr float kMudCostDelay = 0.1f;  // after the splash
constexpr int32_t kMudDecalPants = 3;  // pants that throw decals between two resets
constexpr float kDecalCleanUpDelay = 1.5f;
constexpr float kDecalOffset = 0.35f;
constexpr float kDecalWorldY = -0.63f;
constexpr engine::Vector3 kLeftDecalAngles{40.665f, -270, -4.588f};
constexpr engine::Vector3 kRightDecalAngles{40.665f, -90, -4.588f};

constexpr int32_t kWashReward = 5;
constexpr float kWashRewardDelay = 0.2f;  // after the splash
constexpr float kSplashCleanUpDelay = 2.5f;
constexpr engine::Vector3 kSplashAngles{-90, 0, 0};

constexpr float kMoneyPulse = 1.25f;

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}

// A copy of `source` at `position` with no rotation, moved to world height `worldY` and turned to
// `angles`; nothing when the template is unset.
engine::Ref<engine::SceneObject> placeCopy(const engine::Ref<engine::SceneObject>& source, engine::Vector3 position,
                                           float worldY, engine::Vector3 angles) {
    if (!source) return {};
    engine::SceneObject& copy = engine::instantiate(*source, position, engine::Quaternion{});
    engine::Vector3 p = copy.transform().position();
    copy.transform().setPosition({p.x, worldY, p.z});
    copy.transform().setEulerAngles(angles);
    return engine::Ref<engine::SceneObject>(&copy);
}

// Hides what a list refers to (decals or splashes; some may have been destroyed meanwhile) and forgets it.
void hideAll(std::vector<engine::Ref<engine::SceneObject>>& objects) {
    for (auto& o : objects) setActive(o, false);
    objects.clear();
}

// Takes the bounds of the pool's entry volume; a volume without a PoolScript keeps the current ones.
void narrowSteering(GameManager& manager, engine::SceneObject& volume) {
    if (PoolScript* pool = volume.getComponent<PoolScript>()) {
        manager.minClamp = pool->minClamp;
        manager.maxClamp = pool->maxClamp;
        ++manager.poolBoundsSerial;
    } else {
        engine::Log::warning("Pool entry " + volume.path() + " has no PoolScript; the steering bounds stay as they are");
    }
}

// What both entries share: no trail while in the pool, the pool sequence (no fall, following leaves y
// alone), the effect countdown, the pool's steering bounds, and the sink: down by 2.5 from where the
// pant stands now, from 0.1 s to 0.6 s after the entry.
void beginPool(PantScript& pant, GameManager& manager, engine::SceneObject& volume) {
    pant.isAllowedToCreateSprite = false;
    pant.isEnteringPool = true;
    pant.timer = PantScript::kEffectSeconds;
    pant.isVFXActive = true;
    narrowSteering(manager, volume);
    float y = pant.transform().localPosition().y;
    engine::tween::localMoveAxis(pant, pant.sceneObject(), engine::Axis::Y, y - kSinkDepth, kSinkSeconds).delay(kSinkDelay);
}

// What both exits share: a light pulse and the rise back to local y 0; then the trail from `trail`, the
// usual bounds once the lead pant is up, and 0.5 s later the end of the pool sequence.
// A pool's exit only undoes what no later pool entry has set: a water pool a few units after a mud
// pool is entered before the mud's delayed steps land, and they must not lift the pant out of the
// water, start its trail in it or widen the water's bounds.
void riseFromPool(PantScript& pant, PantScript::SpriteList trail, bool showPoolEffects) {
    Reusable::Haptic::Light();
    const uint32_t entries = pant.poolEntries();
    const uint32_t bounds = pant.manager() ? pant.manager()->poolBoundsSerial : 0;
    engine::tween::localMoveAxis(pant, pant.sceneObject(), engine::Axis::Y, 0, kRiseSeconds)
        .onComplete([&pant, trail, showPoolEffects, entries, bounds] {
            if (pant.poolEntries() != entries) return;  // in the next pool already
            pant.invoke([&pant, entries] {
                if (pant.poolEntries() == entries) pant.isEnteringPool = false;
            }, kPoolEndDelay);
            if (showPoolEffects) {
                setActive(pant.mudVFX, true);
                setActive(pant.waterVFX, true);
            }
            pant.isAllowedToCreateSprite = true;
            pant.sprites = trail;
            // A pant taken off the track meanwhile (deactivated) drops no trail.
            if (pant.sceneObject().activeInHierarchy()) pant.startSequence(pant.SpriteGenerator(kSpriteTrailLength));
            // The lead pant stands at the back of the column and leaves the pool last.
            PlayerScript* player = pant.playerScript();
            GameManager* gm = pant.manager();
            if (player && gm && !player->pants.empty() && player->pants.front().get() == &pant.sceneObject() &&
                gm->poolBoundsSerial == bounds) {
                gm->minClamp = -GameManager::kDefaultClamp;
                gm->maxClamp = GameManager::kDefaultClamp;
            }
        });
}

// 0.35 s after a mud entry: the cost (0.1 s later), the pulse and, for the first three pants since the
// last reset, a dirt decal on each side.
void mudSplash(PantScript& pant) {
    pant.invoke([&pant] {
        if (GameManager* gm = pant.manager()) {
            gm->AddCash(-kMudCost);
            gm->ShowMoney();
        }
    }, kMudCostDelay);
    if (GameManager* gm = pant.manager()) gm->PulseMoneyText(kMoneyPulse);
    Reusable::Haptic::Medium();
    engine::playSound(engine::SoundEffect::Mud);

    PlayerScript* player = pant.playerScript();
    if (!player || player->mudEffectCount >= kMudDecalPants) return;
    engine::Vector3 at = pant.transform().position();
    if (auto left = placeCopy(pant.leftDirt, at + engine::Vector3{-kDecalOffset, 0, 0}, kDecalWorldY, kLeftDecalAngles))
        pant.dirts.push_back(left);
    if (auto right = placeCopy(pant.rightDirt, at + engine::Vector3{kDecalOffset, 0, 0}, kDecalWorldY, kRightDecalAngles))
        pant.dirts.push_back(right);
    ++player->mudEffectCount;
}

// 0.35 s after a water entry: two splashes and, for a dirty pant, the washing reward 0.2 s later.
void waterSplash(PantScript& pant) {
    Reusable::Haptic::Medium();
    engine::playSound(engine::SoundEffect::Wash);
    engine::Vector3 at = pant.transform().position();
    for (float side : {-kDecalOffset, kDecalOffset})
        if (auto splash = placeCopy(pant.Water, at + engine::Vector3{side, 0, 0}, 0, kSplashAngles))
            pant.waters.push_back(splash);
    if (!pant.isThisDirty) return;
    pant.isThisDirty = false;
    pant.invoke([&pant] {
        PlayerScript* player = pant.playerScript();
        GameManager* gm = pant.manager();
        if (!player || !gm) return;
        gm->AddCash(kWashReward);
        player->MoneyPop(kWashReward, "+$5");
    }, kWashRewardDelay);
    if (GameManager* gm = pant.manager()) gm->PulseMoneyText(kMoneyPulse);
}

}  // namespace

void PantScript::EnterMud(engine::SceneObject& volume) {
    GameManager* gm = manager();
    if (!gm || isEnteredMud || isEnteredWater) return;
    isEnteredMud = true;
    ++poolEntries_;
    isThisDirty = true;
    setActive(mudVFX, true);
    beginPool(*this, *gm, volume);
    invoke([this] { mudSplash(*this); }, kSplashDelay);
    invoke([this] {
        if (PlayerScript* player = playerScript()) player->mudEffectCount = 0;
        hideAll(dirts);
    }, kDecalCleanUpDelay);
    invoke([this] {
        if (jeanRenderer) jeanRenderer->setMaterial(dirtyMat);
    }, kMaterialDelay);
}

void PantScript::ExitMud() {
    if (!manager()) return;
    isEnteredMud = false;
    riseFromPool(*this, MudSprites, false);
}

void PantScript::EnterWater(engine::SceneObject& volume) {
    GameManager* gm = manager();
    if (!gm || isEnteredWater || isEnteredMud) return;
    isEnteredWater = true;
    ++poolEntries_;
    if (PlayerScript* player = playerScript()) player->mudEffectCount = 0;
    setActive(mudVFX, false);
    setActive(waterVFX, true);
    beginPool(*this, *gm, volume);
    invoke([this] { waterSplash(*this); }, kSplashDelay);
    invoke([this] { hideAll(waters); }, kSplashCleanUpDelay);
    invoke([this] {
        // A painted pant keeps its colour (or the mud it has picked up since).
        if (!isPainted && jeanRenderer) jeanRenderer->setMaterial(cleanMat);
    }, kMaterialDelay);
}

void PantScript::ExitWater() {
    if (!manager()) return;
    isEnteredWater = false;
    riseFromPool(*this, WaterSprites, true);
}
