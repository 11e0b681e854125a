// Emptied machines leave the column's way. The shipped first level played running straight on: every
// machine whose figure has stepped off onto a pant heads away along +x at once, off the road (9 wide)
// within a second, never towards the camera, and no pant of the column ever passes through it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "finale/dropped_human_script.h"
#include "finale/human_machine_script.h"
#include "finale/machine_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"
#include "support/solid_box.h"

namespace {

class EmptiedMachineTest : public testsupport::GameFixture {};

TEST_F(EmptiedMachineTest, AnEmptiedMachineLeavesTheRoadAndNoPantPassesThroughIt) {
    writeSettings(R"({"soundMuted": 1})");
    useShippedAssets();
    startWithServices();
    app->input().setScreenSize({1080, 1920});
    auto err = app->loadSceneList(assetsDir / "scenes.json");
    ASSERT_FALSE(err) << *err;
    err = app->loadSceneNow(0);
    ASSERT_FALSE(err) << *err;
    frames(2);
    frameWith({down(540, 800)});
    frameWith({up(540, 800)});
    // Running straight on, the column meets few loose pants: a row of the track's own in its way, just
    // before the finish line, makes a column that several humans take from.
    engine::SceneObject* player = world().findByPath("Player");
    ASSERT_NE(player, nullptr);
    int lined = 0;
    for (engine::SceneObject* pant : world().findAllWithTag("Pants"))
        if (!pant->transform().isChildOf(player->transform()) && lined < 12) pant->transform().setPosition({0, 0, 240 + 1.5f * lined++});
    ASSERT_GE(lined, 8);
    GameManager& gm = component<GameManager>("GameManager");
    engine::SceneObject* humanMachineObject = world().findByPath("Finale/HumanMachine");
    ASSERT_NE(humanMachineObject, nullptr);
    const HumanMachineScript& humanMachine = *humanMachineObject->getComponent<HumanMachineScript>();

    struct Seen {
        int frame;  // of the release
        float z;    // where it was released
    };
    std::map<const MachineScript*, Seen> released;
    for (int frame = 0; frame < 4000 && !gm.isSuccess; ++frame) {
        frames(1);
        const PlayerScript* column = gm.playerScript();
        ASSERT_NE(column, nullptr);
        for (const engine::Ref<engine::SceneObject>& human : humanMachine.Humans) {
            const engine::SceneObject* machineObject = human ? human->child(0) : nullptr;
            const MachineScript* machine = machineObject ? machineObject->getComponent<MachineScript>() : nullptr;
            // Emptied: its figure has stepped off (it no longer rides on it).
            if (!machine || machineObject->getComponentInChildren<DroppedHumanScript>(true)) continue;
            const testsupport::WorldBox box = testsupport::worldBox(*machineObject->getComponent<engine::BoxCollider>());
            const Seen& seen = released.try_emplace(machine, Seen{frame, box.centre().z}).first->second;
            const std::string what = human->name() + " " + std::to_string(frame - seen.frame) + " frames after its release at " +
                                     engine::toString(box.centre());
            for (const engine::Ref<engine::SceneObject>& pant : column->pants) {
                const auto* pantBox = pant ? pant->getComponent<engine::BoxCollider>() : nullptr;
                if (!pantBox) continue;
                ASSERT_FALSE(testsupport::overlaps(box, testsupport::worldBox(*pantBox))) << what << ": " << pant->name() << " passes through it";
            }
            ASSERT_GE(box.centre().z, seen.z - 0.05f) << what << ": towards the camera";
            if (frame - seen.frame >= 60) {
                ASSERT_GT(box.min().x, 4.5f) << what << ": still on the road";
            }
        }
    }
    EXPECT_TRUE(gm.isSuccess) << "the level is won running straight on";
    EXPECT_GE(released.size(), 5u) << "humans took pants";
}

}  // namespace
