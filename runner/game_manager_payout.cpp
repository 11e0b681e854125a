// The finale's payout: the money rise, the flash of the reached multiplier step and the money flight.
//
// MoneyRise stacks one bundle per run (moneyPerBundle each, 3 unless the level says otherwise) on the top bundle until totalCash is spent, with
// the finale camera on the newest; 0.5 s after the last, the payout step reads the step the tower's
// top entered last (PlayerScript::lastMult): a better one than the stored best becomes the stored best
// ("HighScoreMultiplierIndex") and shows its marker; the step's first piece flashes white seven times
// (changeColor), while up to 80 sprites carry the paid money to the banked total (moneyMovement). The
// level is completed once, after the seventh switch; the banked total, counting the money still on its
// way, is stored in the same save that records the win (a game stopped during the flight keeps it).
//
// A tower that reached no step of this scene (lastMult empty, from an earlier scene, or not among
// `multipliers`) still pays and completes the level: nothing is compared or flashed, and the
// completion comes at the time the flash would have ended.
#include "runner/game_manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/platform/sound.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "engine/ui/text.h"
#include "engine/vcam/virtual_camera.h"
#include "finale/money_flight.h"
#include "finale/multiplier_script.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/utils/haptic.h"
#include "runner/camera_follow.h"
#include "runner/player_script.h"

namespace {

constexpr float kBundleSeconds = 0.015f;
constexpr float kBundleRise = 0.3f;
constexpr float kBundleTurnDegrees = 5;
constexpr float kPayoutDelaySeconds = 0.5f;
constexpr float kSwitchSeconds = 0.25f;
constexpr int32_t kLastSwitch = 7;
constexpr int32_t kMaxSprites = 80;
constexpr float kSpriteGapSeconds = 0.025f;

MultiplierScript* stepAt(const std::vector<engine::Ref<engine::SceneObject>>& steps, int32_t i) {
    if (i < 0 || i >= static_cast<int32_t>(steps.size()) || !steps[static_cast<size_t>(i)]) return nullptr;
    return steps[static_cast<size_t>(i)]->getComponent<MultiplierScript>();
}

}  // namespace

void GameManager::markBestMultiplierStep() {
    if (highScoreMultiplierIndex == 0) return;
    MultiplierScript* best = stepAt(multipliers, highScoreMultiplierIndex);
    if (!best) {
        engine::Log::warning("GameManager: the stored best multiplier step " + std::to_string(highScoreMultiplierIndex) +
                             " is not a step of this level; no step is marked");
        return;
    }
    best->isThisHighScore = true;
    // Shown now as well, whichever of the two starts first.
    best->showBestMarker(true);
}

engine::Sequence GameManager::MoneyRise() {
    co_await engine::wait(kBundleSeconds);
    engine::SceneObject* top = firstMoneyBundle.get();
    if (!top) {
        engine::Log::warning("GameManager: firstMoneyBundle is not assigned; the money is paid without a tower");
        const int64_t per = std::max(1, moneyPerBundle);
        const int64_t bundles = std::max<int64_t>(0, (int64_t{totalCash} + per - 1) / per);
        instantaitedMoneyCount = engine::addSaturated(instantaitedMoneyCount, bundles * per);
        totalCash = std::min(totalCash, 0);
        invoke([this] { PayOut(); }, kPayoutDelaySeconds);
        co_return;
    }
    const engine::Transform& below = top->transform();
    engine::SceneObject& bundle =
        engine::instantiate(*top, below.position() + engine::Vector3{0, kBundleRise, 0}, engine::Quaternion{});
    Reusable::Haptic::Light();
    const engine::Vector3 own = bundle.transform().eulerAngles();
    bundle.transform().setEulerAngles({own.x, below.eulerAngles().y - kBundleTurnDegrees, own.z});
    top->setTag("Untagged");
    firstMoneyBundle = engine::Ref<engine::SceneObject>(bundle);
    bundle.setTag("FinalMoney");
    engine::VirtualCamera* finaleCamera = vCam2.get();
    if (CameraFollow* follow = finaleCamera ? finaleCamera->sceneObject().getComponent<CameraFollow>() : nullptr)
        follow->FollowObject = firstMoneyBundle;

    if (totalCash > 0) {
        const int32_t per = std::max(1, moneyPerBundle);
        instantaitedMoneyCount = engine::addSaturated(instantaitedMoneyCount, per);
        startSequence("MoneyRise");
        AddCash(-per);
    } else {
        invoke([this] { PayOut(); }, kPayoutDelaySeconds);
    }
}

void GameManager::PayOut() {
    engine::SceneObject* last = PlayerScript::lastMult.get();
    const auto found = std::find_if(multipliers.begin(), multipliers.end(),
                                    [&](const engine::Ref<engine::SceneObject>& m) { return last && m.get() == last; });
    const auto k = static_cast<int32_t>(found - multipliers.begin());
    MultiplierScript* step = found == multipliers.end() ? nullptr : stepAt(multipliers, k);
    engine::SceneObject* piece = step && !step->pieces.empty() ? step->pieces.front().get() : nullptr;
    if (!step)
        engine::Log::warning("GameManager: the money tower reached no multiplier step of this level; nothing is flashed");

    if (step && highScoreMultiplierIndex < k) {
        if (MultiplierScript* oldBest = stepAt(multipliers, highScoreMultiplierIndex)) oldBest->showBestMarker(false);
        step->showBestMarker(true);
        engine::SceneObject* canvas = step->Canvas.get();
        if (engine::SceneObject* marker = canvas ? canvas->child(1) : nullptr)
            engine::tween::scale(*this, *marker, marker->transform().localScale() * 1.2f, 0.5f).loops(2);
        engine::settings().setInt(kHighScoreMultiplierIndexKey, k);
        engine::settings().save();
        // A new best is a moment of its own: felt and heard, not only shown.
        Reusable::Haptic::Success();
        engine::playSound(engine::SoundEffect::NewBest);
    }

    engine::MeshRenderer* look = piece ? piece->getComponent<engine::MeshRenderer>() : nullptr;
    startSequence(changeColor(engine::Ref<engine::SceneObject>(look ? piece : nullptr),
                              look ? look->material() : nullptr, 0, false));
    const engine::SceneObject* top = firstMoneyBundle.get();
    PromiseBanked(instantaitedMoneyCount);
    // What the level earned: the humans' pay and this payout, beside the total it makes.
    if (engine::Text* earned = earnedText.get()) {
        const int32_t banked = BankedTotalToStore();
        earned->setText("This level earned $" + std::to_string(engine::addSaturated(banked, -int64_t{bankAtStart_})) +
                        ", banked $" + std::to_string(banked));
    }
    startSequence(moneyMovement(top ? top->transform().position() : tempPos, instantaitedMoneyCount));
}

engine::Sequence GameManager::changeColor(engine::Ref<engine::SceneObject> obj, std::shared_ptr<engine::Material> orjMaterial,
                                          int32_t loopThis, bool WhiteThis) {
    Reusable::Haptic::Light();
    engine::SceneObject* flashed = obj.get();
    if (engine::MeshRenderer* look = flashed ? flashed->getComponent<engine::MeshRenderer>() : nullptr) {
        std::shared_ptr<engine::Material> next = WhiteThis ? orjMaterial : WhiteMat;
        if (next) look->setMaterial(std::move(next));
    }
    WhiteThis = !WhiteThis;
    ++loopThis;
    if (loopThis < kLastSwitch) {
        co_await engine::wait(kSwitchSeconds);
        startSequence(changeColor(obj, orjMaterial, loopThis, WhiteThis));
    } else if (!isSuccess && !isLevelLost) {
        isSuccess = true;
        // The save system saves when it hears of the win: the earnings go into that same write.
        StoreBankedTotal();
        if (Reusable::GameFlowActions* flow = Reusable::GameFlowActions::instanceFor(kTypeName))
            flow->LevelCompleted(Reusable::LevelType::LevelType_1);
        // A scene without a save system still keeps the win's money (a save that just failed is not retried).
        engine::SettingsStore& store = engine::settings();
        if (store.hasUnsavedChanges() && store.lastSaveError().empty()) store.save();
    }
}

// The payout step has promised `amount` to the banked total: each sprite carries one of it, the rest lands at
// once after the last launch. The total is stored when the level is won, not here.
engine::Sequence GameManager::moneyMovement(engine::Vector3 pos, int32_t amount) {
    const int32_t remainder = amount >= kMaxSprites ? amount - kMaxSprites : 0;
    const int32_t sprites = std::max(0, amount - remainder);
    for (int32_t i = 0; i < sprites; ++i) {
        PromiseBanked(-1);  // the sprite promises its own one
        flyMoneySprite(*this, *this, pos, true);
        co_await engine::wait(kSpriteGapSeconds);
    }
    LandBanked(remainder);
}
