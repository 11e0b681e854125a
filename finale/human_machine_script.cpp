/*
 * Makes humans one at a time once a pant of the column has touched the machine. onTriggerEnter
 * fixes the planned number and starts humanCreator, which makes one human per run and starts
 * itself again until the Humans list reaches the plan.
 */
#include "finale/human_machine_script.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/runtime/game.h"
#include "pants/pant_script.h"
#include "runner/player_script.h"

void HumanMachineScript::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.sceneObject();
    // calledCoroutine is not cleared in this class, so later pants neither change the plan nor
    // start a second chain.
    if (!o.compareTag("Pants") || calledCoroutine) return;
    PantScript* pant = o.getComponent<PantScript>();
    engine::SceneObject* root = pant ? pant->PlayerParent.get() : nullptr;
    PlayerScript* column = root ? root->getComponent<PlayerScript>() : nullptr;
    // Only a pant of the column (or one that left it) knows the column; a loose pant plans nothing.
    if (!column) return;
    calledCoroutine = true;
    // The size is made signed before the subtraction, so a small column gives a negative plan
    // instead of wrapping: 8 pants plan 5 humans, 2 pants plan -1.
    instantiateNumb = static_cast<int32_t>(column->pants.size()) - 3;
    startSequence("humanCreator");
}

engine::Sequence HumanMachineScript::humanCreator() {
    co_await engine::wait(kCreateSeconds);
    engine::SceneObject* prefab = humanPrefab.get();
    if (!prefab) {
        engine::Log::warning("HumanMachineScript: humanPrefab is not assigned; no human is made");
        co_return;
    }
    engine::Transform& self = transform();
    engine::SceneObject& human = engine::instantiate(*prefab, self.position(), engine::Quaternion{});
    human.transform().setParent(&self, true);
    // The local position counts from the parent, so the parent has to be set first.
    human.transform().setLocalPosition(kHumanLocalPosition);
    human.transform().setEulerAngles({0, 0, 0});
    Humans.push_back(engine::Ref<engine::SceneObject>(human));
    ++instantiatedNumb;
    // Tested after a human is made, which is why even a plan of 0 or less yields one. The signed
    // cast matters for a negative plan: compared as unsigned, -1 would become a huge number and
    // creation would not stop.
    if (static_cast<int64_t>(Humans.size()) < instantiateNumb) startSequence("humanCreator");
}

INDIGO_DEFINE_COMPONENT(HumanMachineScript)

void HumanMachineScript::reflect(engine::Reflector<HumanMachineScript>& r) {
    r.state("Humans", &HumanMachineScript::Humans)
        .field("humanPrefab", &HumanMachineScript::humanPrefab)
        .state("instantiateNumb", &HumanMachineScript::instantiateNumb)
        .state("instantiatedNumb", &HumanMachineScript::instantiatedNumb)
        .state("calledCoroutine", &HumanMachineScript::calledCoroutine)
        .sequence("humanCreator", &HumanMachineScript::humanCreator);
}
