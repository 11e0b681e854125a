/*
 * Drives one level from its set-up to the watch that ends a run which can no longer progress.
 * onStart switches on the chosen level object, resets the steering bounds and loads the banked
 * money; the first TouchDown then sets the column running. onUpdate steers the lead pant, moves
 * the player root forward and places the labels before the stuck watch looks at the result. The
 * run's cash (totalCash) and the banked total (playerPrefMoney) are separate amounts.
 */
#include "runner/game_manager.h"

#include <algorithm>
#include <string>

#include "engine/platform/sound.h"
#include "engine/anim/animator.h"
#include "engine/core/load_check.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vcam/virtual_camera.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/managers/level_manager.h"
#include "framework/save/save_system.h"
#include "runner/camera_follow.h"
#include "runner/player_script.h"
#include "runner/track_layout.h"

INDIGO_DEFINE_COMPONENT(GameManager)

namespace {

// Where the first level's tutorial puts the run camera and the player root.
constexpr engine::Vector3 kTutorialCameraPosition{0.51f, 3.86f, 78.45f};
constexpr engine::Vector3 kTutorialPlayerPosition{0, 0, 83.98f};
// A non-zero banked total is shown (and kept) with this bonus.
constexpr int32_t kReturnBonus = 15;

void setLocalX(engine::SceneObject& o, float x) {
    engine::Vector3 p = o.transform().localPosition();
    p.x = x;
    o.transform().setLocalPosition(p);
}

}  // namespace

void GameManager::onCreate() { engine::tween::pauseAll(); }

void GameManager::onStart() {
    // The music loop plays on from level to level: asked again, it does not restart.
    engine::playSound(engine::SoundEffect::Music);
    // 1. The level object of the chosen content. A level with none would run over empty space to the
    // finale and count as won: the scene cannot be played.
    if (Reusable::LevelManager* levelManager = Reusable::LevelManager::Instance.get()) {
        // Has to pass before the indexing below, which uses the content and its index unchecked.
        // On failure the rest of the set-up is skipped, the money included.
        if (std::optional<std::string> why = levelObjectMissing(*levelManager)) {
            engine::SceneManager::failActiveScene(*why);
            return;
        }
        levels[static_cast<size_t>(levelManager->currentLevelType1Content->index)]->setActive(true);
    }

    // The level's finish line, for the watch over a level that can no longer end.
    finishLine_ = engine::Ref<engine::SceneObject>(engine::findWithTag("FinishLine"));

    // 2. The first level's tutorial placement.
    PlayerScript* player = playerScript();
    // Stays false without a SaveSystem, so the run then starts from the positions set in the
    // scene.
    bool firstLevel = false;
    if (Reusable::SaveSystem* save = Reusable::SaveSystem::Instance.get()) firstLevel = save->levelBeingPlayed() == 1;
    if (firstLevel && !(player && player->isCPI)) {
        if (tutArrow) tutArrow->setActive(true);
        if (vCam1) vCam1->sceneObject().transform().setPosition(kTutorialCameraPosition);
        if (PlayerParent) PlayerParent->transform().setPosition(kTutorialPlayerPosition);
    }

    // 3.-5.
    if (firstMoneyBundle) tempPos = firstMoneyBundle->transform().position();
    timer = 0.5f;
    minClamp = -kDefaultClamp;
    maxClamp = kDefaultClamp;
    // A touch routed before this set-up (in the scene's first frame) has already begun the run.
    if (StartPanel && !isGameStarted) StartPanel->setActive(true);

    // 6. The banked total. A negative one (an edited file) would be shown and would earn the bonus.
    const int32_t stored = engine::settings().getInt(kTotalCashKey, 0);
    playerPrefMoney = StoredTotalAsRead(stored);
    if (playerPrefMoney != stored)
        engine::Log::warning("GameManager: stored " + std::string(kTotalCashKey) + " is " + std::to_string(stored) +
                             ", below 0; using " + std::to_string(playerPrefMoney));
    // Added in memory and not written back here: a stored 100 shows as 115, while a stored 0 stays
    // 0 and gets no bonus.
    if (playerPrefMoney != 0) AddBanked(kReturnBonus);
    if (totalMoney) totalMoney->setText(std::to_string(playerPrefMoney));
    bankAtStart_ = playerPrefMoney;

    // 7. The best multiplier step of earlier levels. One past the level's steps could never be beaten.
    const int32_t topStep = multipliers.empty() ? 0 : static_cast<int32_t>(multipliers.size()) - 1;
    const int32_t best = engine::settings().getInt(kHighScoreMultiplierIndexKey, 0);
    // An empty list gives the range 0 to 0, which std::clamp still accepts. With 5 steps and a
    // stored 9 the result is 4.
    highScoreMultiplierIndex = std::clamp(best, 0, topStep);
    if (highScoreMultiplierIndex != best)
        engine::Log::warning("GameManager: stored " + std::string(kHighScoreMultiplierIndexKey) + " is " +
                             std::to_string(best) + ", outside the level's steps 0 to " + std::to_string(topStep) +
                             "; using " + std::to_string(highScoreMultiplierIndex));
    markBestMultiplierStep();
}

// Returns nullopt when the level object exists, otherwise the full message for the failed scene.
// The level number serves the message alone; the decision rests on the content's index.
std::optional<std::string> GameManager::levelObjectMissing(const Reusable::LevelManager& manager) const {
    int32_t level = 1;
    if (Reusable::SaveSystem* save = Reusable::SaveSystem::Instance.get()) level = save->levelBeingPlayed();
    const std::string scene = "scene \"" + engine::SceneManager::activeSceneName() + "\", level " + std::to_string(level);
    const Reusable::LevelContent& content = manager.currentLevelType1Content;
    if (!content) return scene + ": the LevelManager chose no level content; the level would play no level object";
    const int32_t i = content->index;
    // The range is tested first, so levels is never indexed outside the list. With 3 entries, an
    // index of 3 or -1 is reported with the list's size, and an index of 1 whose entry is unset as
    // nothing at that index.
    if (i >= 0 && static_cast<size_t>(i) < levels.size() && levels[static_cast<size_t>(i)]) return std::nullopt;
    return scene + ": the level content \"" + content->assetName() + "\" names index " + std::to_string(i) +
           ", but GameManager's levels has " +
           (i >= 0 && static_cast<size_t>(i) < levels.size() ? "nothing at that index"
                                                               : std::to_string(levels.size()) + (levels.size() == 1 ? " entry" : " entries")) +
           "; the level would play no level object";
}

// At the limit the total stays put rather than wrapping round. The label is not touched, so
// ShowMoney has to follow for the player to see the new sum.
void GameManager::AddCash(int64_t amount) { totalCash = engine::addSaturated(totalCash, amount); }

void GameManager::AddBanked(int64_t amount) { playerPrefMoney = engine::addSaturated(playerPrefMoney, amount); }

// Records money that is on its way but not yet in the shown total. With 100 banked and 30
// promised, BankedTotalToStore already gives 130.
void GameManager::PromiseBanked(int64_t amount) { moneyToCome_ = engine::addSaturated(moneyToCome_, amount); }

// Moves an amount from promised to banked and leaves their sum as it was: with 100 banked and 30
// promised, landing 10 gives 110 and 20, and 130 is still what would be stored.
void GameManager::LandBanked(int64_t amount) {
    PromiseBanked(-amount);
    AddBanked(amount);
}

int32_t GameManager::BankedTotalToStore() const { return engine::addSaturated(playerPrefMoney, moneyToCome_); }

void GameManager::StoreBankedTotal() { engine::settings().setInt(kTotalCashKey, BankedTotalToStore()); }

// Without an OrtoCam it gives the zero vector each time, so two readings do not differ and a drag
// moves nothing.
engine::Vector3 GameManager::pointerWorld() const {
    engine::Vector2 p = engine::input().pointerPosition();
    engine::Camera* cam = OrtoCam.get();
    return cam ? cam->screenToWorldPoint({p.x, p.y, 0}) : engine::Vector3{};
}

void GameManager::TouchDown() {
    if (!isGameStarted) {
        if (StartPanel) StartPanel->setActive(false);
        isGameStarted = true;
        isForward = true;
        if (PlayerScript* player = playerScript())
            for (auto& pant : player->pants) {
                engine::SceneObject* model = pant ? pant->child(0) : nullptr;
                if (auto* animator = model ? model->getComponent<engine::Animator>() : nullptr) animator->setTrigger("run");
            }
    }
    isTouched = true;
    // Without a new anchor at each touch, the lead would jump by the distance between the last
    // lift and the new finger position.
    firstPos = pointerWorld();
}

// Ends the drag alone: isForward stays set, so the column runs on untouched.
void GameManager::TouchUp() { isTouched = false; }

// The first outcome stands: a level already won or lost is not failed again. The flag is set
// before LevelFailed, so a call back into this method from there returns at once.
void GameManager::LoseLevel() {
    if (isLevelLost || isSuccess) return;
    isLevelLost = true;
    if (auto* flow = Reusable::GameFlowActions::instanceFor(kTypeName)) flow->LevelFailed();
}

PlayerScript* GameManager::playerScript() const {
    return PlayerParent ? PlayerParent->getComponent<PlayerScript>() : nullptr;
}

// The grandparent of the money label, null if a link of the chain is absent. A non-null result
// therefore proves that moneyText and its parent exist, which placeMoneyLabels relies on.
engine::SceneObject* GameManager::labelHolder() const {
    engine::SceneObject* parent = moneyText ? moneyText->parent() : nullptr;
    return parent ? parent->parent() : nullptr;
}

void GameManager::ShowMoney() {
    if (auto* label = moneyText ? moneyText->getComponent<engine::Text>() : nullptr)
        label->setText("$" + std::to_string(totalCash));
}

// The target comes from the current scale, so a pulse begun during another would build on an
// enlarged label: 1.25 times 1.25 gives 1.5625. Requests that arrive while the label is tweening
// are dropped.
void GameManager::PulseMoneyText(float factor) {
    if (!moneyText || engine::tween::isTweening(*moneyText)) return;
    engine::tween::scale(*this, *moneyText, moneyText->transform().localScale() * factor, 0.1f).loops(2);
}

// Steering and labels need a lead, so an empty column does not count as running, even if isFailed
// is not set.
bool GameManager::columnRuns() const {
    PlayerScript* player = playerScript();
    return !isPassedFinishLine && !isFailed && player && !player->pants.empty();
}

// Both labels follow the lead at fixed offsets in local x: with the lead at 2, the holder goes to
// 1.4 and the collection label to 1.6.
void GameManager::placeMoneyLabels() {
    engine::SceneObject* lead = firstPant.get();
    if (!lead) return;
    float x = lead->transform().localPosition().x;
    if (engine::SceneObject* holder = labelHolder()) {
        // y and z come from the label's own parent, not from the holder.
        engine::Vector3 parentLocal = moneyText->parent()->transform().localPosition();
        holder->transform().setLocalPosition({x - 0.6f, parentLocal.y, parentLocal.z});
    }
    if (PlayerScript* player = playerScript())
        if (engine::SceneObject* label = player->CollectedTotalMoneyCanvas.get()) setLocalX(*label, x - 0.4f);
}

void GameManager::onUpdate() {
    float dt = engine::Time::deltaTime();

    // 1. Steering.
    if (isGameStarted && columnRuns()) {
        placeMoneyLabels();
        engine::SceneObject* lead = firstPant.get();
        if (isTouched) {
            lastPos = pointerWorld();
            // The difference covers the time since the last steered frame or the touch, as
            // firstPos is moved up to the pointer below. From world x 1.0 to 1.3 with a dragSens
            // of 2, the lead shifts by 0.6. What the clamp cuts off is not remembered, so the lead
            // answers at once when the finger turns back.
            diff = lastPos - firstPos;
            if (diff.x != 0 && lead) {
                float x = lead->transform().localPosition().x + diff.x * dragSens;
                setLocalX(*lead, engine::clamp(x, minClamp, maxClamp));
                placeMoneyLabels();
            }
            firstPos = pointerWorld();
        }
        // A change of the bounds pulls the lead pant inside them, touched or not.
        if (lead) {
            // The bounds can narrow while the finger rests, when diff.x is 0 and the clamp above
            // is skipped: a lead at 3.5 with a new maxClamp of 2 goes to 2.
            if (lead->transform().localPosition().x > maxClamp) setLocalX(*lead, maxClamp);
            if (lead->transform().localPosition().x < minClamp) setLocalX(*lead, minClamp);
        }
        // The run camera may have eased already this frame: it keeps the steered column in the picture.
        if (CameraFollow* follow = vCam1 ? vCam1->sceneObject().getComponent<CameraFollow>() : nullptr)
            follow->KeepAlongside();
    }

    // 2. Forward motion.
    if (isForward && PlayerParent) {
        engine::Vector3 p = PlayerParent->transform().position();
        // Scaled by the frame time, so the speed is in units a second: at 10 and a frame of 0.02 s
        // the root gains 0.2, or 0.1 past the finish line with a finaleSpeedFactor of 0.5.
        p.z += forwardSpeed * (isPassedFinishLine ? finaleSpeedFactor : 1.0f) * dt;
        PlayerParent->transform().setPosition(p);
    }

    // 3. Speed restore after a human slowed the column.
    if (restartForwardSpeed) {
        timer -= dt;
        // Once timer has run out, the restored speed is written in each frame in which
        // restartForwardSpeed is set, over whatever speed was there.
        if (timer <= 0) forwardSpeed = kRestoredForwardSpeed;
    }

    // 4. Labels beside the lead pant, also before the first touch.
    if (columnRuns()) placeMoneyLabels();

    watchForAStuckLevel(dt);
}

GameManager::Progress GameManager::progress() const {
    Progress p;
    if (const PlayerScript* player = playerScript()) {
        p.pants = player->pants.size();
        p.hung = player->index;
    }
    p.cash = totalCash;
    p.banked = playerPrefMoney;
    p.bundles = instantaitedMoneyCount;
    p.finished = isPassedFinishLine;
    p.emptied = isFailed;
    return p;
}

void GameManager::watchForAStuckLevel(float dt) {
    // Latched, so the watch goes on even if isGameStarted is cleared later.
    if (isGameStarted) runBegan_ = true;
    if (!runBegan_ || isSuccess || isLevelLost) return;
    const Progress now = progress();
    // Compared with the previous frame, so a change in one of the values is enough to restart the
    // count.
    bool moved = !(now == lastProgress_);
    lastProgress_ = now;
    if (engine::SceneObject* root = PlayerParent.get()) {
        // Running on counts only towards a finish line still ahead (or just behind) of the column.
        const float z = root->transform().position().z;
        const engine::SceneObject* line = finishLine_.get();
        // With the line at z 100 and a margin of 5, running on counts while z is below 105. Beyond
        // that, or with no line, the advance is ignored; otherwise a column that missed the line
        // would look busy for ever.
        if (!isPassedFinishLine && line && z > lastRootZ_ && z < line->transform().position().z + kPastFinishLine) moved = true;
        lastRootZ_ = z;
    }
    // Stillness has to be unbroken: one frame with progress sets the count back to 0.
    stillFor_ = moved ? 0 : stillFor_ + dt;
    if (stillFor_ >= kStuckSeconds) engine::endStuckRun("GameManager: the level can no longer progress: " + whyStuck());
}

// The first cause that fits is given. A missing column comes first because the last test reads the
// player script, and a missing finish line is ruled out before the column is said to have run past
// it.
std::string GameManager::whyStuck() const {
    const std::string still = "nothing has happened for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s";
    const PlayerScript* player = playerScript();
    if (!player) return still + " (PlayerParent names no player root with a PlayerScript: there is no column)";
    if (!isPassedFinishLine) {
        if (forwardSpeed == 0 && isForward) return still + " (forwardSpeed is 0: the column does not move)";
        if (!finishLine_) return still + " (the level has no finish line to cross)";
        return still + " (the column ran past the finish line's place without touching it)";
    }
    if (!player->pants.empty())
        return still + " (past the finish line, the column reached no end platform that could hang its pants)";
    return still;
}

void GameManager::reflect(engine::Reflector<GameManager>& r) {
    r.field("OrtoCam", &GameManager::OrtoCam).required()
        .field("MainCam", &GameManager::MainCam)
        .state("firstPos", &GameManager::firstPos)
        .state("lastPos", &GameManager::lastPos)
        .state("diff", &GameManager::diff)
        .state("dragSens", &GameManager::dragSens)
        .state("isTouched", &GameManager::isTouched)
        .field("PlayerParent", &GameManager::PlayerParent).required()
        .state("firstPant", &GameManager::firstPant)
        .field("forwardSpeed", &GameManager::forwardSpeed)
        .state("isGameStarted", &GameManager::isGameStarted)
        .state("isForward", &GameManager::isForward)
        .field("moneyText", &GameManager::moneyText).required()
        .state("totalCash", &GameManager::totalCash)
        .field("StartPanel", &GameManager::StartPanel)
        .state("minClamp", &GameManager::minClamp)
        .state("maxClamp", &GameManager::maxClamp)
        .state("restartForwardSpeed", &GameManager::restartForwardSpeed)
        .state("timer", &GameManager::timer)
        .field("vCam1", &GameManager::vCam1).required()
        .field("vCam2", &GameManager::vCam2).required()
        .field("totalMoney", &GameManager::totalMoney)
        .field("InGamePanel", &GameManager::InGamePanel).required()
        .field("moneyTotalSprite", &GameManager::moneyTotalSprite)
        .field("moneySpritePrefab", &GameManager::moneySpritePrefab)
        .field("TouchPanel", &GameManager::TouchPanel)
        .state("isPassedFinishLine", &GameManager::isPassedFinishLine)
        .state("isSuccess", &GameManager::isSuccess)
        .state("isFailed", &GameManager::isFailed)
        .state("isLevelLost", &GameManager::isLevelLost)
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
        .field("earnedText", &GameManager::earnedText)
        .field("moneyPerBundle", &GameManager::moneyPerBundle)
        .field("finaleSpeedFactor", &GameManager::finaleSpeedFactor)
        .operation("TouchDown", &GameManager::TouchDown)
        .operation("TouchUp", &GameManager::TouchUp)
        .sequence("MoneyRise", &GameManager::MoneyRise);
    r.check([](const GameManager& gm, engine::LoadCheck& at) {
        // Steering relies on the camera's linear mapping of pixels to world x.
        if (const engine::Camera* cam = gm.OrtoCam.get(); cam && !cam->orthographic)
            at.warn("OrtoCam", "OrtoCam is not orthographic: steering needs a camera that maps pixels to world x evenly");
        // A speed of exactly kMaxForwardSpeed draws no warning.
        if (gm.forwardSpeed == 0)
            at.warn("forwardSpeed", "forwardSpeed is 0: the column never moves and the level cannot end");
        else if (gm.forwardSpeed > kMaxForwardSpeed)
            at.warn("forwardSpeed", "forwardSpeed " + engine::Json(gm.forwardSpeed).dump() + " is above " +
                                        engine::Json(kMaxForwardSpeed).dump() + " units a second: the column would pass " +
                                        "the track's volumes between two frames and miss its finish line");
    });
    r.check(checkTrackLayout);
}
