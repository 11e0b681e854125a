/*
 * Pays one unit of money to the banked total, normally at the end of a short sprite flight. Each
 * call first promises the unit and then hands it to landMoney, either at once when no sprite can
 * be shown or when the shrinking tween completes. The promise and the landing must stay paired,
 * one for one.
 */
#include "finale/money_flight.h"

#include <string>

#include "engine/platform/sound.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "engine/ui/text.h"
#include "framework/utils/haptic.h"
#include "runner/game_manager.h"

namespace {

void landMoney(GameManager& manager, bool pulse) {
    if (pulse) Reusable::Haptic::Light();
    engine::playSound(engine::SoundEffect::MoneyLanding);
    if (engine::Text* label = manager.totalMoney.get()) {
        engine::SceneObject& labelObject = label->sceneObject();
        // Several sprites can land close together; a pulse still running is left to finish rather
        // than overlaid with a second one.
        if (!engine::tween::isTweening(labelObject))
            engine::tween::scale(manager, labelObject, {1.2f, 1.2f, 1.2f}, 0.1f).loops(2);
    }
    manager.LandBanked(1);
    // Set after LandBanked so that the text includes the unit just paid.
    if (engine::Text* label = manager.totalMoney.get()) label->setText(std::to_string(manager.playerPrefMoney));
}

}  // namespace

void flyMoneySprite(engine::Component& owner, GameManager& manager, engine::Vector3 from, bool pulse) {
    // Comes before the template check because the path without a sprite also ends in
    // LandBanked(1).
    manager.PromiseBanked(1);
    engine::SceneObject* prefab = manager.moneySpritePrefab.get();
    engine::Camera* camera = engine::Camera::main();
    if (!prefab || !camera || prefab->childCount() == 0) {
        engine::Log::warning("Money flight: no money sprite template with a sprite child, or no main camera; the money is paid without a sprite");
        landMoney(manager, pulse);
        return;
    }
    const engine::Vector3 screen = camera->worldToScreenPoint(from);
    engine::SceneObject& copy = engine::instantiate(*prefab, from, engine::Quaternion{});
    engine::SceneObject& sprite = *copy.child(0);
    engine::SceneObject* panel = manager.InGamePanel.get();
    // Parenting comes first, since the scale and position set below are meant for the sprite under
    // its new parent. Without a panel the sprite has no parent.
    sprite.transform().setParent(panel ? &panel->transform() : nullptr, false);
    sprite.transform().setLocalScale({1, 1, 1});
    engine::Log::info("anchor pos = " + engine::toString(engine::Vector2{screen.x, screen.y}));
    sprite.transform().setPosition({screen.x, screen.y, 0});

    engine::SceneObject* target = manager.moneyTotalSprite.get();
    // Without a target the sprite stays in place, but it still shrinks and pays.
    engine::tween::move(owner, sprite, target ? target->transform().position() : sprite.transform().position(), 0.5f);
    engine::Ref<GameManager> managerRef(manager);
    engine::Ref<engine::SceneObject> copyRef(copy);
    // The 0.4 s delay plus 0.1 s of shrinking ends together with the 0.5 s move. Both references
    // are resolved only now, as either object may be gone by then; without the manager nothing is
    // paid.
    engine::tween::scale(owner, sprite, {0, 0, 0}, 0.1f).delay(0.4f).onComplete([managerRef, copyRef, pulse] {
        if (engine::SceneObject* c = copyRef.get()) engine::destroy(*c);
        if (GameManager* m = managerRef.get()) landMoney(*m, pulse);
    });
}
