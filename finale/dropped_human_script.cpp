/*
 * Lets a carried human drop onto a pant of the player's column, put it on and run off.
 * onTriggerEnter decides whether the touched pant qualifies, takePant detaches both and starts a
 * short move, and wearPant settles the money and swaps the visible clothes. A last turn then sets
 * isRunning, without which onUpdate moves nothing. Once takePant has set isEnteredPants, further
 * contacts return early.
 */
#include "finale/dropped_human_script.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "finale/human_machine_script.h"
#include "finale/machine_movement_script.h"
#include "finale/machine_script.h"
#include "finale/money_flight.h"
#include "pants/pant_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace {

constexpr float kStepOntoPantSeconds = 0.25f;
constexpr float kTurnSeconds = 0.15f;
constexpr float kTurnToDegrees = 90;
constexpr int32_t kPrefMoneyPerPant = 17;
constexpr float kSpriteGapSeconds = 0.05f;
const engine::Vector3 kMoneyRise{0, 1.25f, 0};

// 3 to 6 inclusive.
int32_t moneyRoll() { return engine::Random::range(3, 7); }

// Accepts a null object or one without an Animator, so callers can pass a parent that may not
// exist.
void fire(engine::SceneObject* object, const char* trigger) {
    if (engine::Animator* animator = object ? object->getComponent<engine::Animator>() : nullptr)
        animator->setTrigger(trigger);
}

}  // namespace

void DroppedHumanScript::onStart() {
    engine::SceneObject* controller = engine::findWithTag("GameManager");
    manager = engine::Ref<GameManager>(controller ? controller->getComponent<GameManager>() : nullptr);
}

void DroppedHumanScript::onUpdate() {
    if (!isRunning) return;
    engine::Transform& t = transform();
    t.setPosition(t.position() + t.forward() * (kRunSpeed * engine::Time::deltaTime()));
}

void DroppedHumanScript::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& pant = other.sceneObject();
    if (!pant.compareTag("Pants") || isEnteredPants) return;
    PantScript* pantScript = pant.getComponent<PantScript>();
    GameManager* game = manager.get();
    PlayerScript* column = game ? game->playerScript() : nullptr;
    if (!pantScript || !column || pantScript->isEnteredHang) return;
    // A loose or hanging pant is not the column's to give; the column's last pant rides on to the platform.
    const auto& pants = column->pants;
    const bool inColumn = std::any_of(pants.begin(), pants.end(), [&](const auto& p) { return p.get() == &pant; });
    // A column of two can give one up. With one left the contact is ignored and isEnteredPants
    // stays false, so a later contact can still succeed.
    if (!inColumn || pants.size() <= 1) return;
    takePant(pant, *pantScript, other);
}

void DroppedHumanScript::takePant(engine::SceneObject& pant, PantScript& pantScript, engine::Collider& collider) {
    // Relies on onTriggerEnter having resolved the manager already; a new caller would have to
    // check it first.
    GameManager& game = *manager;
    collider.setEnabled(false);
    // Read before setParent below clears it.
    engine::SceneObject* carrier = sceneObject().parent();
    fire(carrier, "release");
    if (MachineScript* empty = carrier ? carrier->getComponent<MachineScript>() : nullptr) empty->Released();
    transform().setParent(nullptr, true);
    isEnteredPants = true;

    game.forwardSpeed = kSlowSpeed;
    game.timer = 0.5f;
    game.restartForwardSpeed = true;

    // Reached through the Parent field, because this object has just left its own place in the
    // hierarchy.
    engine::SceneObject* root = Parent.get();
    engine::SceneObject* machineObject = root ? root->parent() : nullptr;
    if (HumanMachineScript* humanMachine = machineObject ? machineObject->getComponent<HumanMachineScript>() : nullptr) {
        if (humanMachine->instantiatedNumb < humanMachine->instantiateNumb) humanMachine->startSequence("humanCreator");
        for (const engine::Ref<engine::SceneObject>& human : humanMachine->Humans) {
            engine::SceneObject* machineChild = human ? human->child(0) : nullptr;
            MachineScript* machine = machineChild ? machineChild->getComponent<MachineScript>() : nullptr;
            if (MachineMovementScript* mover = machine ? machine->machineMovementScript.get() : nullptr)
                mover->isContinueMovement = true;
        }
    }

    pantScript.isAllowedToFollow = false;
    pant.transform().setParent(nullptr, true);
    takeOffColumn(pant);

    // The tween finishes after this call has returned, so the callback carries a Ref that wearPant
    // resolves again, not a reference that could dangle. The target position is read once, here.
    engine::Ref<engine::SceneObject> pantRef(pant);
    engine::tween::move(*this, sceneObject(), pant.transform().position(), kStepOntoPantSeconds)
        .onComplete([this, pantRef] { wearPant(pantRef); });
}

void DroppedHumanScript::takeOffColumn(engine::SceneObject& pant) {
    // The column's own operation: a taken lead pant hands the lead and the run camera to the next one.
    if (PlayerScript* column = manager->playerScript()) column->RemovePant(pant);
}

void DroppedHumanScript::wearPant(engine::Ref<engine::SceneObject> pantRef) {
    GameManager* game = manager.get();
    engine::SceneObject* pant = pantRef.get();
    if (!game || !pant) return;
    game->PulseMoneyText(1.25f);
    // Runs up to its first wait now, so the run money is already lowered when the label is written.
    startSequence(moneyMovement(pant->transform().position() + kMoneyRise));
    // The banked sum rises by a fixed amount, separate from the random run money that
    // moneyMovement takes off.
    game->AddBanked(kPrefMoneyPerPant);
    game->ShowMoney();
    pant->setActive(false);

    PantScript* pantScript = pant->getComponent<PantScript>();
    engine::Renderer* pantLook = pantScript ? pantScript->jeanRenderer.get() : nullptr;
    // The human's own jean object takes over the pant's material and is shown in place of the pant
    // just hidden. If either renderer is absent, it appears with the material it already has.
    if (engine::SceneObject* worn = jean.get()) {
        if (engine::Renderer* wornLook = worn->getComponent<engine::Renderer>(); wornLook && pantLook)
            wornLook->setMaterial(pantLook->material());
        worn->setActive(true);
    }
    // Running waits for the end of the turn: onUpdate follows the forward direction, so an earlier
    // start would bend the path.
    engine::tween::rotateY(*this, sceneObject(), kTurnToDegrees, kTurnSeconds).onComplete([this] {
        fire(&sceneObject(), "run");
        isRunning = true;
    });
}

// P is taken by value because the coroutine still uses it after its first wait, when the caller's
// temporary is gone.
engine::Sequence DroppedHumanScript::moneyMovement(engine::Vector3 P) {
    if (GameManager* game = manager.get()) game->AddCash(-moneyRoll());
    // The limit is rolled anew at each test: counters 0 to 2 pass any roll and 6 passes none, so 3
    // to 6 sprites fly, whatever amount was taken off above.
    for (int32_t counter = 0; counter < moneyRoll(); ++counter) {
        // Resolved again on each pass, since the manager may have gone during the wait.
        GameManager* game = manager.get();
        if (!game) co_return;
        flyMoneySprite(*this, *game, P, false);
        co_await engine::wait(kSpriteGapSeconds);
    }
}

INDIGO_DEFINE_COMPONENT(DroppedHumanScript)

void DroppedHumanScript::reflect(engine::Reflector<DroppedHumanScript>& r) {
    r.field("jean", &DroppedHumanScript::jean)
        .state("isEnteredPants", &DroppedHumanScript::isEnteredPants)
        .state("isRunning", &DroppedHumanScript::isRunning)
        .field("Parent", &DroppedHumanScript::Parent)
        .state("manager", &DroppedHumanScript::manager);
}
