// Humans taking pants off the column: the lead handed on, the slow-down and speed restore, the money
// flight, resumed machines and creation, and the column's last pant left to the platform.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "engine/vcam/virtual_camera.h"
#include "finale/dropped_human_script.h"
#include "finale/human_machine_script.h"
#include "finale/machine_movement_script.h"
#include "finale_fixture.h"
#include "finale_scene.h"
#include "pants/pant_script.h"
#include "runner/camera_follow.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

class DroppedHumanTest : public testsupport::FinaleFixture {
protected:
    void SetUp() override {
        FinaleFixture::SetUp();
        // The files must exist before stand() loads a scene, because its text names the pant and
        // human templates, the materials and the level config.
        testsupport::writeFinaleAssets(assetsDir);
    }
    // A column of `pants` standing still and a human machine, far to the side, with two humans.
    void stand(int pants) {
        testsupport::FinaleScene scene;
        scene.pants = pants;
        // Humans stand at x 500 and the column at x 0, so no figure touches a pant until meet()
        // moves it there.
        scene.extra = R"({ "id": "hm", "name": "HumanMachine", "position": [500, 0, 0],
            "components": [ { "type": "HumanMachineScript", "humanPrefab": "template:human", "Humans": ["#h0", "#h1"] } ],
            "children": [ { "id": "h0", "template": "human", "name": "H0" },
                          { "id": "h1", "template": "human", "name": "H1", "position": [0, 0, 20] } ] })";
        play(testsupport::finaleScene(scene));
        frames(1);
        game = &component<GameManager>("Game");
        column = &component<PlayerScript>("Player");
        machine = &component<HumanMachineScript>("HumanMachine");
        // Set after the first frame, so start-up code that writes these fields cannot replace the
        // known starting amounts. The tests measure the run money against 100 and the saved money
        // against 1000.
        game->totalCash = 100;
        game->playerPrefMoney = 1000;
    }
    // Finds the figure by its path under the human. A figure that takes a pant leaves that parent,
    // so get the reference before meet().
    DroppedHumanScript& figure(const char* human) {
        return component<DroppedHumanScript>(std::string("HumanMachine/") + human + "/Machine/Figure");
    }
    // Puts a human's figure on a pant: the contact comes in the next frame's physics step.
    void meet(const char* human, const std::string& pant) {
        // Moving the human carries its figure along, since the template gives neither child an
        // offset. Boxes are 1 unit wide and pants start 1.5 apart: a figure on Pant2 covers z 2.5
        // to 3.5 and misses Pant1 at 1.0 to 2.0.
        object(std::string("HumanMachine/") + human).transform().setPosition(object("Player/" + pant).transform().position());
        frames(1);
    }
    // The number is the pant's original name, not its present index in the column. A taken pant
    // leaves the player root, so fetch it before the take.
    SceneObject& pant(int i) { return object("Player/Pant" + std::to_string(i)); }

    // These three point into the running scene. After TearDown() and SetUp(), call stand() again
    // before using them.
    GameManager* game = nullptr;
    PlayerScript* column = nullptr;
    HumanMachineScript* machine = nullptr;
};

TEST_F(DroppedHumanTest, ATakenLeadPantHandsTheLeadAndTheRunCameraToTheNextPant) {
    stand(3);
    SceneObject& lead = pant(0);
    SceneObject& next = pant(1);
    SceneObject& front = pant(2);
    // Every axis is off zero so the hand-over shows: x stays 0.5, while height 0.3 and z 1.5 must
    // both become 0.
    next.transform().setLocalPosition({0.5f, 0.3f, 1.5f});
    DroppedHumanScript& taker = figure("H0");
    meet("H0", "Pant0");

    EXPECT_TRUE(taker.isEnteredPants);
    EXPECT_FALSE(lead.getComponent<engine::Collider>()->enabled());
    EXPECT_EQ(taker.sceneObject().parent(), nullptr);
    ASSERT_EQ(column->pants.size(), 2u);
    EXPECT_EQ(column->pants[0].get(), &next);
    EXPECT_EQ(game->firstPant.get(), &next);
    EXPECT_FALSE(next.getComponent<PantScript>()->isAllowedToFollow);
    EXPECT_EQ(next.transform().localPosition(), (Vector3{0.5f, 0, 0}));
    // Only the lead is cut out; Pant2 still trails Pant1, which now leads.
    EXPECT_EQ(front.getComponent<PantScript>()->prevPant.get(), &next);
    // The scene aims this camera at Pant0, so it would stay on the taken pant unless the take
    // redirects it.
    EXPECT_EQ(game->vCam1->sceneObject().getComponent<CameraFollow>()->FollowObject.get(), &next);
    EXPECT_EQ(lead.parent(), nullptr);

    // A second pant touching the same figure changes nothing.
    meet("H0", "Pant2");
    EXPECT_EQ(column->pants.size(), 2u);
    EXPECT_TRUE(front.getComponent<engine::Collider>()->enabled());
}

TEST_F(DroppedHumanTest, TakingAPantSlowsTheColumnBrieflyPaysAndDressesTheFigure) {
    stand(3);
    game->forwardSpeed = 12;  // whatever the editor value, the restore gives 9
    DroppedHumanScript& taker = figure("H0");
    SceneObject& taken = pant(2);
    const Vector3 at = taken.transform().position();
    meet("H0", "Pant2");
    EXPECT_EQ(game->forwardSpeed, 7.5f);
    // Pant2 is furthest forward, yet the lead is Pant0, the first in the list, so taking Pant2
    // hands nothing on.
    EXPECT_EQ(game->firstPant.get(), &pant(0));

    // The figure stands on the pant after 0.25 s: the run money lost 3 to 6, the label shows it, the
    // pant is gone and its look is on the figure.
    frames(15);
    EXPECT_LT((taker.transform().position() - at).length(), 1e-3f);
    EXPECT_GE(game->totalCash, 94);
    EXPECT_LE(game->totalCash, 97);
    EXPECT_EQ(game->moneyText->getComponent<engine::Text>()->text(), "$" + std::to_string(game->totalCash));
    EXPECT_FALSE(taken.activeSelf());
    // The path starts at Figure because the taker is now a root object; the other human's figure
    // still sits under its machine.
    SceneObject& jean = object("Figure/Jean");
    EXPECT_TRUE(jean.activeSelf());
    // The template's Jean has no material of its own, so a match shows that it came from the taken
    // pant.
    EXPECT_EQ(jean.getComponent<engine::MeshRenderer>()->sharedMaterial,
              taken.getComponent<PantScript>()->jeanRenderer->sharedMaterial);

    // This makes 28 frames since the take, about 0.47 s, so the slow speed must still hold; three
    // more reach about 0.52 s.
    frames(13);
    EXPECT_EQ(game->forwardSpeed, 7.5f);
    frames(3);  // 0.5 s after the take
    EXPECT_EQ(game->forwardSpeed, 9.0f);

    frames(40);  // turned to 90 degrees, running along +x; every sprite has landed
    EXPECT_TRUE(taker.isRunning);
    const float x = taker.transform().position().x;
    frames(6);
    // Running at 8 units a second, six frames of 1/60 s cover 0.8 units.
    EXPECT_NEAR(taker.transform().position().x - x, 8 * 6 * testsupport::kFrame, 1e-3);
    // Beyond the starting 1000 and a fixed 17, each landed sprite adds one: four sprites would
    // give 1021.
    const int sprites = game->playerPrefMoney - 1000 - 17;
    EXPECT_GE(sprites, 3);
    EXPECT_LE(sprites, 6);
    EXPECT_EQ(game->totalMoney->text(), std::to_string(game->playerPrefMoney));
}

TEST_F(DroppedHumanTest, ATakenPantReleasesHaltedMachinesAndResumesCreationOnlyWhenHumansAreMissing) {
    const struct { int planned; int made; bool resumes; } cases[] = {{7, 3, true}, {7, 7, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.made);
        // The test framework has already called SetUp() before the first case, so each round tears
        // down first and the last scene is left for the framework to end.
        TearDown();
        SetUp();
        stand(3);
        MachineMovementScript& halted = component<MachineMovementScript>("HumanMachine/H1");
        // H1 is not the human that takes the pant, so its release shows that the take reaches the
        // other machines too.
        halted.movement1 = false;
        halted.previousMovement = 2;
        machine->instantiateNumb = c.planned;
        machine->instantiatedNumb = c.made;
        meet("H0", "Pant2");
        EXPECT_TRUE(halted.isContinueMovement);
        // With 3 of 7 humans made a creation sequence must run; with 7 of 7 none may. The halted
        // machine is released in both cases.
        EXPECT_EQ(machine->runningSequenceCount() > 0, c.resumes);
        const Vector3 p = halted.transform().position();
        frames(2);
        EXPECT_LT(halted.transform().position().z, p.z);
    }
}

TEST_F(DroppedHumanTest, TheColumnsLastPantAndAPantBeingHungAreLeftToThePlatform) {
    const struct { const char* name; int pants; const char* touched; } cases[] = {{"last pant", 1, "Pant0"},
                                                                                 {"being hung", 2, "Pant1"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        stand(c.pants);
        // Each case isolates one reason for refusal: the single pant is not being hung, and the
        // pant being hung is one of two.
        object(std::string("Player/") + c.touched).getComponent<PantScript>()->isEnteredHang = std::string(c.name) == "being hung";
        DroppedHumanScript& taker = figure("H0");
        meet("H0", c.touched);
        EXPECT_FALSE(taker.isEnteredPants);
        EXPECT_EQ(column->pants.size(), static_cast<size_t>(c.pants));
        EXPECT_EQ(game->forwardSpeed, 9.0f);
        // The collider has to stay on, or the platform could no longer detect the pant.
        EXPECT_TRUE(object(std::string("Player/") + c.touched).getComponent<engine::Collider>()->enabled());
    }
}

}  // namespace
