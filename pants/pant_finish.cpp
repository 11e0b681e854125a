// A pant's finish-line and end-platform reactions.
//
// Finish line (the first column pant to touch it): the money label goes, steering ends, the finale
// camera takes over (priority 15), the lead pant glides to the centre line in 0.25 s and 0.15 s later
// every pant stops following and rides straight on with the player root; the touch surface takes no
// more touches. The crossing is a cue: a success pulse and the finish sound.
//
// Hanging (once per pant): the pant takes the platform's next placeholder in arrival order (past the
// last one, a random one, unmarked), goes under the placeholder's parent and moves onto it in 0.5 s,
// growing to 1.029109; when the move ends it turns as the placeholder, sets the platform spinning and
// leaves the column. The move that empties the column stops the player root, points the detached
// finale camera at the money tower in final mode, hides the money label and starts "MoneyRise" on
// the run controller: only a pant that was still in the column can do that, so it happens once.
#include "pants/pant_script.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/platform/sound.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "engine/ui/image.h"
#include "engine/vcam/virtual_camera.h"
#include "finale/end_platform_script.h"
#include "finale/place_holder_script.h"
#include "framework/utils/haptic.h"
#include "runner/camera_follow.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace {

constexpr int32_t kFinaleCameraPriority = 15;
constexpr float kToCentreSeconds = 0.25f;
constexpr float kStopFollowingDelay = 0.15f;
constexpr float kHangSeconds = 0.5f;
constexpr float kHungScale = 1.029109f;

// The last pant is hung: the column stops and the finale camera turns to the money tower.
void startFinale(GameManager& game) {
    game.isForward = false;
    if (engine::VirtualCamera* finaleCamera = game.vCam2.get()) {
        engine::SceneObject& cameraObject = finaleCamera->sceneObject();
        cameraObject.transform().setParent(nullptr, true);
        if (CameraFollow* follow = cameraObject.getComponent<CameraFollow>()) {
            follow->FollowObject = game.firstMoneyBundle;
            follow->isFollowing = true;
            follow->isFinalGame = true;
            follow->setEnabled(true);
        }
    }
    if (engine::SceneObject* label = game.moneyText.get()) label->setActive(false);
    game.startSequence("MoneyRise");
}

}  // namespace

void PantScript::CrossFinishLine() {
    GameManager* game = manager();
    if (!game || game->isPassedFinishLine) return;
    if (engine::SceneObject* holder = game->labelHolder()) holder->setActive(false);
    game->isPassedFinishLine = true;
    // The run is over: a cue the player feels and hears, before the finale takes the screen.
    Reusable::Haptic::Success();
    engine::playSound(engine::SoundEffect::FinishLine);
    if (engine::VirtualCamera* finaleCamera = game->vCam2.get()) finaleCamera->priority = kFinaleCameraPriority;
    if (engine::SceneObject* lead = game->firstPant.get()) {
        // The run controller owns the glide and the delayed step: it outlives any pant of the column.
        engine::tween::localMoveAxis(*game, *lead, engine::Axis::X, 0, kToCentreSeconds).onComplete([game] {
            game->invoke(
                [game] {
                    PlayerScript* column = game->playerScript();
                    if (!column) return;
                    for (const engine::Ref<engine::SceneObject>& pant : column->pants)
                        if (PantScript* p = pant ? pant->getComponent<PantScript>() : nullptr) p->isAllowedToFollow = false;
                },
                kStopFollowingDelay);
        });
    }
    if (engine::Image* touch = game->TouchPanel.get()) touch->raycastTarget = false;
    game->isTouched = false;
}

void PantScript::EnterHang(engine::SceneObject& platformObject) {
    EndPlatformScript* platform = platformObject.getComponent<EndPlatformScript>();
    GameManager* game = manager();
    PlayerScript* column = playerScript();
    if (!platform || !game || !column || platform->placeHolders.empty()) {
        engine::Log::warning("PantScript: a \"Hang\" volume without an EndPlatformScript and placeholders, or a pant "
                             "without a column; the pant is not hung");
        return;
    }
    engine::SceneObject& self = sceneObject();
    if (game->firstPant.get() == &self)
        if (engine::SceneObject* holder = game->labelHolder()) holder->setActive(false);
    Reusable::Haptic::Light();
    isEnteredHang = true;

    const auto count = static_cast<int32_t>(platform->placeHolders.size());
    engine::SceneObject* spot = nullptr;
    if (column->index < count) {
        spot = platform->placeHolders[static_cast<size_t>(column->index)].get();
        if (PlaceHolderScript* holder = spot ? spot->getComponent<PlaceHolderScript>() : nullptr) holder->isPicked = true;
    } else {
        spot = platform->placeHolders[static_cast<size_t>(engine::Random::range(0, count))].get();
    }
    ++column->index;
    FireAnimatorTrigger("default");
    if (!spot) {
        engine::Log::warning("PantScript: the end platform's placeholder was destroyed; the pant stays where it is");
        return;
    }

    transform().setParent(spot->transform().parent(), true);
    engine::tween::scale(*this, self, {kHungScale, kHungScale, kHungScale}, kHangSeconds);
    engine::Ref<engine::SceneObject> spotRef(spot);
    engine::Ref<EndPlatformScript> platformRef(platform);
    engine::Ref<GameManager> gameRef(game);
    engine::tween::localMove(*this, self, spot->transform().localPosition(), kHangSeconds)
        .onComplete([this, spotRef, platformRef, gameRef] {
            if (engine::SceneObject* s = spotRef.get()) transform().setLocalEulerAngles(s->transform().localEulerAngles());
            if (EndPlatformScript* p = platformRef.get()) {
                p->timer = 1;
                p->isSpinning = true;
            }
            PlayerScript* column = playerScript();
            GameManager* game = gameRef.get();
            if (!column || !game) return;
            const bool wasInColumn = std::erase_if(column->pants, [this](const engine::Ref<engine::SceneObject>& p) {
                                         return p.get() == &sceneObject();
                                     }) > 0;
            if (wasInColumn && column->pants.empty()) startFinale(*game);
        });
}
