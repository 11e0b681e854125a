#pragma once
// The run controller of a level scene, on the object tagged "GameManager" (one per level scene).
//
// - Creation pauses every tween that exists at that moment.
// - Before the first frame: activates levels[index of the level manager's chosen content]; on the
//   first level (and with PlayerScript::isCPI off) shows tutArrow and puts vCam1 at (0.51, 3.86, 78.45)
//   and the player root at (0, 0, 83.98); resets the clamps to ±3.8 and timer to 0.5; shows StartPanel
//   (unless a touch routed in the same first frame has already begun the run);
//   reads the banked total from "totalCash" (a non-zero one gets +15, shown in totalMoney; a negative
//   one reads as 0) and the best multiplier step from "HighScoreMultiplierIndex" (one outside the
//   level's steps reads as the nearest step); both with a warning when the stored value is unsound.
// - TouchDown / TouchUp are bound to the touch surface's pointer-down and pointer-up. The first touch
//   hides StartPanel, starts the run (isGameStarted, isForward) and fires "run" on every pant's
//   child 0 animator.
// - Every frame, in order: steering while the run is live and the column holds a pant (the lead
//   pant's local x moves by the pointer's world-x movement since last frame times dragSens, clamped
//   to [minClamp, maxClamp]; the clamp is re-applied untouched, so a change of bounds pulls the lead
//   pant in); forward motion of PlayerParent at forwardSpeed while isForward; the speed restore
//   (forwardSpeed 9 once timer has run out, every frame while restartForwardSpeed stays set); the
//   money labels placed beside the lead pant while the column runs.
// - The money label's holder is the parent of moneyText's parent; the collection label sits one unit
//   left of the lead pant.
//
// OrtoCam must be orthographic: steering relies on its linear mapping of pixels to world x.
// The finale's money rise, step flash and money flight live in game_manager_payout.cpp.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_decl.h"
#include "engine/math/vector.h"
#include "engine/timing/sequence.h"

namespace engine {
class Camera;
class Image;
class Material;
class SceneObject;
class Text;
class VirtualCamera;
}  // namespace engine

class PlayerScript;
namespace Reusable {
class LevelManager;
}

class GameManager : public engine::Component {
    INDIGO_COMPONENT(GameManager)
public:
    // Settings-store keys of the banked total and of the best multiplier step reached.
    static constexpr const char* kTotalCashKey = "totalCash";
    static constexpr const char* kHighScoreMultiplierIndexKey = "HighScoreMultiplierIndex";
    static constexpr float kDefaultClamp = 3.8f;
    static constexpr float kRestoredForwardSpeed = 9;
    // Faster than this, a 30 fps frame carries a pant's trigger past a thin volume of the track.
    static constexpr float kMaxForwardSpeed = 30;

    engine::Ref<engine::Camera> OrtoCam;
    engine::Ref<engine::Camera> MainCam;  // no behaviour reads it

private:
    engine::Vector3 firstPos{};  // pointer in world units at the previous sample
    engine::Vector3 lastPos{};   // pointer in world units at this frame's sample
    engine::Vector3 diff{};
    float dragSens = 2;

public:
    bool isTouched = false;
    engine::Ref<engine::SceneObject> PlayerParent;
    engine::Ref<engine::SceneObject> firstPant;
    float forwardSpeed = 0;
    bool isGameStarted = false;
    bool isForward = false;
    engine::Ref<engine::SceneObject> moneyText;
    int32_t totalCash = 0;
    engine::Ref<engine::SceneObject> StartPanel;
    float minClamp = -kDefaultClamp;
    float maxClamp = kDefaultClamp;
    bool restartForwardSpeed = false;
    float timer = 0.5f;
    engine::Ref<engine::VirtualCamera> vCam1;
    engine::Ref<engine::VirtualCamera> vCam2;
    engine::Ref<engine::Text> totalMoney;
    engine::Ref<engine::SceneObject> InGamePanel;
    engine::Ref<engine::SceneObject> moneyTotalSprite;
    engine::Ref<engine::SceneObject> moneySpritePrefab;
    engine::Ref<engine::Image> TouchPanel;
    bool isPassedFinishLine = false;
    bool isSuccess = false;
    bool isFailed = false;
    // The level was lost (the column emptied during the run). A level ends once: a lost level is not
    // completed afterwards, and a completed one (isSuccess) is not lost.
    bool isLevelLost = false;
    engine::Ref<engine::SceneObject> firstMoneyBundle;
    engine::Ref<engine::SceneObject> prevMoney;  // no behaviour reads it
    std::shared_ptr<engine::Material> WhiteMat;
    engine::Vector3 tempPos{};
    int32_t highScoreMultiplierIndex = 0;
    std::vector<engine::Ref<engine::SceneObject>> multipliers;
    int32_t instantaitedMoneyCount = 0;
    int32_t playerPrefMoney = 0;
    engine::Ref<engine::SceneObject> moneyCreateCanvas;  // no behaviour reads it
    engine::Ref<engine::SceneObject> tutArrow;
    int32_t finalMoneyAmountToMultiply = 0;  // no behaviour reads it
    std::vector<engine::Ref<engine::SceneObject>> levels;
    // The win panel's line of what the level earned, beside the banked total it leads to; written
    // when the payout starts (none: not shown).
    engine::Ref<engine::Text> earnedText;
    // Money in one bundle of the tower (each 0.3 above the last): the level's choice of how fast the
    // tower rises for its money; its steps are placed to match.
    int32_t moneyPerBundle = 3;
    // Past the finish line the column rides on at forwardSpeed times this (1: as on the track): a long
    // column's last pant reaches the platform without a long wait.
    float finaleSpeedFactor = 1;
    // Counts the pool entries that set minClamp and maxClamp: a pool's exit puts the usual bounds back
    // only when no later entry has set its own since (bookkeeping, not a field of the scene).
    uint32_t poolBoundsSerial = 0;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // Touch surface bindings.
    void TouchDown();
    void TouchUp();

    // The player root's PlayerScript, or nullptr when PlayerParent is unset or carries none.
    PlayerScript* playerScript() const;
    // Why the level the manager chose has no object in `levels` to play (no content, an index outside
    // the list or a null entry), or nothing when it has one.
    std::optional<std::string> levelObjectMissing(const Reusable::LevelManager& manager) const;
    // The label holder: the parent of moneyText's parent (nullptr when moneyText has no grandparent).
    engine::SceneObject* labelHolder() const;
    // Writes "$" followed by totalCash into moneyText's text label.
    void ShowMoney();
    // Pulses moneyText to `factor` times its scale over 0.1 s and back, unless it is already tweened.
    void PulseMoneyText(float factor);

    // Raises the level's failure unless the level has already ended (lost or completed).
    void LoseLevel();
    // The run's money and the banked total change only through these: they add in 64 bits and stop
    // at the 32-bit limits instead of wrapping.
    void AddCash(int64_t amount);
    void AddBanked(int64_t amount);
    // Money on its way to the banked total (sprites in flight, the payout not yet flown) is promised
    // first and lands later; the total stored at the win counts it, so that the write which records
    // the win holds the level's whole earnings, whenever the game stops after it.
    void PromiseBanked(int64_t amount);
    void LandBanked(int64_t amount);
    int32_t BankedTotalToStore() const;
    // A stored banked total as the set-up reads it (before the return bonus): a negative one reads as 0.
    static int32_t StoredTotalAsRead(int32_t stored) { return stored < 0 ? 0 : stored; }

    // Finale (game_manager_payout.cpp).
    engine::Sequence MoneyRise();

    static void reflect(engine::Reflector<GameManager>& r);

private:
    friend class GameManagerTestAccess;

    // Set-up's last step: marks the multiplier step at highScoreMultiplierIndex as the best one.
    void markBestMultiplierStep();
    // The money rise's last step, 0.5 s after the last bundle: compare, flash and pay.
    void PayOut();
    engine::Sequence changeColor(engine::Ref<engine::SceneObject> obj, std::shared_ptr<engine::Material> orjMaterial,
                                 int32_t loopThis, bool WhiteThis);
    engine::Sequence moneyMovement(engine::Vector3 pos, int32_t amount);

    // Stores the banked total with the money still to come, just before the win is recorded.
    void StoreBankedTotal();

    engine::Vector3 pointerWorld() const;
    void placeMoneyLabels();
    bool columnRuns() const;

    int32_t moneyToCome_ = 0;
    int32_t bankAtStart_ = 0;  // the banked total when the level began (the earned line counts from it)

    // No level may play forever: once the run has begun, a level that has not ended (won or lost)
    // and in which nothing has happened for kStuckSeconds (the column neither runs on towards a finish
    // line ahead of it nor gains, loses or hangs a pant, and no money moves) ends the run as stuck.
    static constexpr double kStuckSeconds = 30;
    // How far past the finish line's place a column that never touched it still counts as running to it.
    static constexpr float kPastFinishLine = 30;
    struct Progress {
        size_t pants = 0;
        int32_t hung = 0, cash = 0, banked = 0, bundles = 0;
        bool finished = false, emptied = false;
        bool operator==(const Progress&) const = default;
    };
    Progress progress() const;
    void watchForAStuckLevel(float dt);
    std::string whyStuck() const;
    engine::Ref<engine::SceneObject> finishLine_;
    bool runBegan_ = false;
    Progress lastProgress_{};
    float lastRootZ_ = 0;
    double stillFor_ = 0;
};
