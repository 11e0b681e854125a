// Machines of the created humans: their route along world axes, turns at the zones, a stop that halts
// every machine and a resume that gives each its own movement back.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "finale/human_machine_script.h"
#include "finale/machine_movement_script.h"
#include "finale/machine_script.h"
#include "finale_fixture.h"

namespace {

using engine::Vector3;

// A human reduced to what the route needs: the mover on the root, the machine with its trigger on
// child 0 (the figure is not needed here).
constexpr const char* kHuman = R"({ "id": "human", "name": "Human",
    "components": [ { "type": "MachineMovementScript" }, { "type": "Rigidbody", "isKinematic": true, "useGravity": false } ],
    "children": [ { "name": "Machine",
        "components": [ { "type": "MachineScript", "machineMovementScript": "#human" },
                        { "type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true } ] } ] })";

class MachinesTest : public testsupport::FinaleFixture {
protected:
    void SetUp() override {
        FinaleFixture::SetUp();
        writeTemplate("human", kHuman);
    }
    MachineMovementScript& mover(const std::string& name) {
        return component<MachineMovementScript>("HumanMachine/" + name);
    }
    Vector3 at(const std::string& name) { return object("HumanMachine/" + name).transform().position(); }
};

TEST_F(MachinesTest, TurnZonesSwitchTheDirectionWhenTheTurnEnds) {
    play(R"({ "objects": [
        { "name": "Turn2", "tag": "MachineMovement2", "position": [-2, 0, 0],
          "components": [ { "type": "BoxCollider", "size": [1, 4, 1], "isTrigger": true } ] },
        { "name": "Turn3", "tag": "MachineMovement3", "position": [-2, 0, -4],
          "components": [ { "type": "BoxCollider", "size": [4, 4, 1], "isTrigger": true } ] },
        { "name": "HumanMachine", "components": [ { "type": "HumanMachineScript", "Humans": ["#a"] } ],
          "children": [ { "id": "a", "template": "human", "name": "A" } ] } ] })");
    MachineMovementScript& a = mover("A");
    frames(1);
    EXPECT_TRUE(a.movement1);
    EXPECT_NEAR(at("A").x, -8 * testsupport::kFrame, 1e-4);

    int frame = 0;
    while (a.movement1 && frame++ < 120) frames(1);
    EXPECT_TRUE(a.movement2);
    EXPECT_EQ(a.previousMovement, 2);
    const Vector3 facing = object("HumanMachine/A/Machine").transform().forward();
    EXPECT_NEAR(facing.x, -1, 1e-4);
    EXPECT_NEAR(facing.z, 0, 1e-4);
    // The turn takes 0.0625 s: the machine entered the zone (x < -1) a few frames before it turned.
    EXPECT_LT(at("A").x, -1.2f);

    const float x = at("A").x;
    frames(5);
    EXPECT_FLOAT_EQ(at("A").x, x);
    EXPECT_LT(at("A").z, 0);

    frame = 0;
    while (!a.movement3 && frame++ < 120) frames(1);
    EXPECT_TRUE(a.movement3);
    EXPECT_FALSE(a.movement2);
    EXPECT_EQ(a.previousMovement, 3);
    const Vector3 p = at("A");
    frames(3);
    EXPECT_GT(at("A").x, p.x);
    EXPECT_FLOAT_EQ(at("A").z, p.z);
}

TEST_F(MachinesTest, AStopHaltsEveryMachineWhereverItIsAndEachResumesItsOwnMovement) {
    // A runs into the stop zone; B and C (set to their second and third legs) and D (a machine that no
    // longer takes part in stops) are far from it.
    play(R"({ "objects": [
        { "name": "Stop", "tag": "StopMachine", "position": [-1.5, 0, 0],
          "components": [ { "type": "BoxCollider", "size": [1, 4, 4], "isTrigger": true } ] },
        { "name": "HumanMachine", "components": [ { "type": "HumanMachineScript", "humanPrefab": "template:human",
                                                    "Humans": ["#a", "#b", "#c", "#d"] } ],
          "children": [ { "id": "a", "template": "human", "name": "A" },
                        { "id": "b", "template": "human", "name": "B", "position": [0, 0, 20] },
                        { "id": "c", "template": "human", "name": "C", "position": [0, 0, 40] },
                        { "id": "d", "template": "human", "name": "D", "position": [0, 0, 60] } ] } ] })");
    component<MachineScript>("HumanMachine/D/Machine").isDroppedWoman = true;
    auto& humanMachine = component<HumanMachineScript>("HumanMachine");
    frames(1);
    mover("B").movement1 = false;
    mover("B").movement2 = true;
    mover("C").movement1 = false;
    mover("C").movement3 = true;
    // A creation is pending when the stop comes: the stop cancels it.
    humanMachine.instantiateNumb = 10;
    humanMachine.startSequence("humanCreator");

    int frame = 0;
    while (mover("A").movement1 && frame++ < 60) frames(1);
    ASSERT_LT(frame, 60);
    const struct { const char* name; int remembered; } halted[] = {{"A", 1}, {"B", 2}, {"C", 3}};
    for (auto& h : halted) {
        SCOPED_TRACE(h.name);
        MachineMovementScript& m = mover(h.name);
        EXPECT_FALSE(m.movement1 || m.movement2 || m.movement3);
        EXPECT_EQ(m.previousMovement, h.remembered);
        EXPECT_FALSE(m.isContinueMovement);
    }
    EXPECT_TRUE(mover("D").movement1);
    EXPECT_EQ(mover("D").previousMovement, 0);
    EXPECT_EQ(humanMachine.runningSequenceCount(), 0u);

    const Vector3 a = at("A"), b = at("B"), c = at("C");
    frames(20);
    EXPECT_EQ(at("A"), a);
    EXPECT_EQ(at("B"), b);
    EXPECT_EQ(at("C"), c);
    EXPECT_EQ(humanMachine.instantiatedNumb, 0);

    // A stop while nothing moves keeps what each remembered.
    component<MachineScript>("HumanMachine/B/Machine").onTriggerEnter(
        *object("Stop").getComponent<engine::Collider>());
    EXPECT_EQ(mover("B").previousMovement, 2);
    EXPECT_EQ(mover("A").previousMovement, 1);

    for (const char* name : {"A", "B", "C"}) mover(name).isContinueMovement = true;
    frames(2);
    EXPECT_LT(at("A").x, a.x);
    EXPECT_FLOAT_EQ(at("A").z, a.z);
    EXPECT_LT(at("B").z, b.z);
    EXPECT_FLOAT_EQ(at("B").x, b.x);
    EXPECT_GT(at("C").x, c.x);
}

}  // namespace
