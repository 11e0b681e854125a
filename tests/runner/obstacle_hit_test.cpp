// Obstacle hits: the pants from the hit position to the front are blasted off, the root is knocked
// back for a second, and 0.1 s later the lost pants' share of the money is taken.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "pants/pant_script.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"
#include "support/game_fixture.h"
#include "support/solid_box.h"

namespace {

// The game's obstacle at z on the track, clear of the column until the test moves it.
std::string obstacleAt(float z) {
    return R"(, {"name": "Obstacle", "template": "obstacle", "position": [0, 0, )" + std::to_string(z) + "]}";
}

class ObstacleHitTest : public testsupport::GameFixture {
protected:
    GameManager& gm() { return component<GameManager>("Game"); }
    PlayerScript& player() { return component<PlayerScript>("Player"); }
    PantScript& pantAt(const std::string& name) { return component<PantScript>(name); }
    void startRun(int pants, float obstacleZ) {
        loadRun(testsupport::column(pants).with(obstacleAt(obstacleZ)));
        frames(1);
        frameWith({down(500)});
        frameWith({up(500)});
    }
    static int logged(const std::string& line) { return engine::Log::count(engine::LogLevel::Info, line); }
};

TEST_F(ObstacleHitTest, SixPantsAndNinetyFiveMoneyHitAtPositionFour) {
    startRun(6, 100);
    gm().totalCash = 95;
    float rootZ = worldPos("Player").z;
    object("Obstacle").transform().setPosition({0, 0, rootZ + 1.5f * 4});
    frames(1);  // the contact is delivered after this frame's physics step
    EXPECT_EQ(player().pants.size(), 4u);
    EXPECT_FALSE(gm().isForward);
    EXPECT_FALSE(component<engine::BoxCollider>("Obstacle").enabled()) << "hits once";
    for (const char* lost : {"Pant4", "Pant5"}) {
        SCOPED_TRACE(lost);
        PantScript& p = pantAt(lost);
        EXPECT_EQ(p.sceneObject().parent(), nullptr) << "detached";
        EXPECT_FALSE(p.isAllowedToFollow);
        EXPECT_FALSE(p.isAllowedToStayInStack);
        EXPECT_FALSE(component<engine::Rigidbody>(lost).isKinematic());
        EXPECT_FALSE(component<engine::BoxCollider>(lost).isTrigger());
    }
    EXPECT_FALSE(component<engine::Rigidbody>("Obstacle").isKinematic()) << "thrown aside";
    EXPECT_EQ(gm().totalCash, 95) << "the money goes 0.1 s later";
    const engine::Vector3 pant4At = worldPos("Pant4"), obstacleAt = worldPos("Obstacle");

    frames(6);
    EXPECT_EQ(gm().totalCash, 65);
    EXPECT_EQ(component<engine::Text>("Player/LabelHolder/LabelParent/MoneyText").text(), "$65");
    EXPECT_EQ(logged("TotalCash = 95 totalLoose = 2 pantCount = 4 LoosePerPant =  15"), 1);
    EXPECT_EQ(logged(" multiply Amount = 15"), 1);

    // The explosions threw them: up and away from the blast points behind them.
    EXPECT_GT(worldPos("Pant4").y, pant4At.y + 0.2f);
    EXPECT_GT(worldPos("Pant4").z, pant4At.z);
    EXPECT_GT((worldPos("Obstacle") - obstacleAt).length(), 0.2f);

    frames(27);  // 0.55 s: the blasted pants come to rest as kinematic triggers
    EXPECT_TRUE(component<engine::Rigidbody>("Pant4").isKinematic());
    EXPECT_FALSE(component<engine::Rigidbody>("Pant4").useGravity());
    EXPECT_TRUE(component<engine::BoxCollider>("Pant4").isTrigger());
    EXPECT_TRUE(pantAt("Pant4").PlayerParent) << "keeps its player root";

    frames(27);  // 1 s: knocked back 10 and moving again
    EXPECT_NEAR(worldPos("Player").z, rootZ - 10, 1e-3f);
    EXPECT_TRUE(gm().isForward);
}

// A thrown barrier leaves the column's way: knocked off the road on the side away from the column's
// lane, over a barrier standing beside it, it never moves towards the camera, no pant's volume (a
// blasted one flying or the column running back through) ever overlaps it, and it lands on the
// verge beside the road (9 wide) within 1.5 s, where it stays.
TEST_F(ObstacleHitTest, AThrownBarrierLeavesTheRoadAwayFromTheColumnAndThroughNoPant) {
    const struct Case {
        const char* what;
        const char* barriers;  // at the hit point, "Obstacle" first
        float laneX;
        float side;  // where it lands: +1 right of the road, -1 left
    } cases[] = {
        {"across the middle of the lane", R"([0, 0])", 0, 1},
        {"left of the lane", R"([-1, 0])", 0, -1},
        {"end to end with another one on its far side: back across the lane", R"([0.9, 0], [3.3, 0])", 0, -1},
        {"the lane near the right edge: across the whole road", R"([1.8, 0])", 3, -1},
        {"at the road's edge, the row's other one across the road: off the near edge", R"([3.3, 0], [-3.3, 0])", 2.2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The barriers 9 units ahead of the root, on a road with its verges.
        std::string barriers, text = c.barriers;
        int n = 0;
        for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1), ++n) {
            const std::string x = text.substr(at + 1, text.find(',', at) - at - 1);
            barriers += std::string(R"(, {"name": ")") + (n ? "Standing" : "Obstacle") + R"(", "template": "obstacle", "position": [)" + x + ", 0, 9]}";
        }
        loadRun(testsupport::column(4).speed(9).with(barriers + R"(, {"name": "Road", "template": "road", "position": [0, -1, 60], "scale": [9, 1, 200]},
            {"name": "Scenery", "template": "scenery"})"));
        object("Player").transform().setPosition({c.laneX, 0, 0});
        frames(1);
        frameWith({down(500)});
        frameWith({up(500)});
        std::vector<const engine::BoxCollider*> pants;
        for (int i = 0; i < 4; ++i) pants.push_back(&component<engine::BoxCollider>("Player/Pant" + std::to_string(i)));
        const engine::BoxCollider& barrier = component<engine::BoxCollider>("Obstacle/Barrier");
        const float hitZ = testsupport::worldBox(barrier).centre().z;
        int f = 0;
        while (gm().isForward && f++ < 120) frames(1);
        ASSERT_FALSE(gm().isForward) << "the column hits the barrier";
        const float rootZ = worldPos("Player").z;
        for (int frame = 1; frame <= 240; ++frame) {
            frames(1);
            const testsupport::WorldBox box = testsupport::worldBox(barrier);
            for (const engine::BoxCollider* pant : pants) {
                if (frame == 1 || !pant->enabled() || !pant->sceneObject().activeInHierarchy()) continue;
                ASSERT_FALSE(testsupport::overlaps(box, testsupport::worldBox(*pant)))
                    << "frame " << frame << ": the barrier at " << engine::toString(box.centre()) << " overlaps "
                    << pant->sceneObject().name() << " at " << engine::toString(pant->transform().position());
            }
            ASSERT_GE(box.centre().z, hitZ - 0.3f) << "frame " << frame << ": towards the camera";
            if (frame >= 90) {
                const float inner = c.side > 0 ? box.min().x : -box.max().x;
                ASSERT_GT(inner, 4.5f) << "frame " << frame << ": on the road at " << engine::toString(box.centre());
                ASSERT_GT(box.min().y, -1.0f) << "frame " << frame << ": fell through the verge";
            }
        }
        EXPECT_GT(worldPos("Player").z, rootZ) << "the column ran on past the hit point";
    }
}

TEST_F(ObstacleHitTest, LeadPantThatFollowsHitsAtIndexOne) {
    loadRun(testsupport::column(3).with(obstacleAt(100) + R"(, {"name": "Anchor", "position": [0, 0, -1.5]})"));
    frames(1);
    frameWith({down(500)});
    frameWith({up(500)});
    gm().totalCash = 3;
    // The lead pant follows an anchor that holds it where it stands.
    PantScript& lead = pantAt("Player/Pant0");
    lead.isAllowedToFollow = true;
    lead.prevPant = engine::Ref<engine::SceneObject>(object("Anchor"));
    object("Obstacle").transform().setPosition({0, 0, -0.6f});
    frames(7);
    EXPECT_EQ(player().pants.size(), 1u) << "every pant but the lead pant leaves";
    EXPECT_EQ(logged("TotalCash = 3 totalLoose = 2 pantCount = 1 LoosePerPant =  1"), 1);
    EXPECT_EQ(gm().totalCash, 1);
}

TEST_F(ObstacleHitTest, ContactsOfPantsThatAreNotInTheRunningColumnAreNoHit) {
    struct Case {
        const char* what;
        int pants;
        std::function<void()> place;  // puts the obstacle on a pant after the run has started
        int frames;
    };
    const Case cases[] = {
        {"the lead pant, which does not follow, ignores obstacles", 2,
         [&] { object("Obstacle").transform().setPosition({0, 0, worldPos("Player").z}); }, 3},
        // A human took Pant2 off the list, leaving its follow flag set.
        {"a follower outside the column", 3,
         [&] {
             player().pants.pop_back();
             object("Obstacle").transform().setPosition(worldPos("Player/Pant2"));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        startRun(c.pants, 100);
        c.place();
        const size_t pants = player().pants.size();
        frames(c.frames);
        EXPECT_EQ(player().pants.size(), pants);
        EXPECT_TRUE(component<engine::BoxCollider>("Obstacle").enabled()) << "left live for the column";
        EXPECT_TRUE(gm().isForward);
    }
}

TEST_F(ObstacleHitTest, LittleMoneyGivesAZeroShareAndAPastTheEndIndexLosesNothing) {
    startRun(4, 100);
    gm().totalCash = 3;
    player().ObstacleHit(object("Obstacle"), 3);
    frames(7);
    EXPECT_EQ(gm().totalCash, 3) << "3 / 4 truncates to 0";
    EXPECT_EQ(logged("TotalCash = 3 totalLoose = 1 pantCount = 3 LoosePerPant =  0"), 1);

    gm().totalCash = 40;
    player().ObstacleHit(object("Obstacle"), 7);
    frames(7);
    EXPECT_EQ(player().pants.size(), 3u);
    EXPECT_EQ(logged("TotalCash = 40 totalLoose = 0 pantCount = 3 LoosePerPant =  13"), 1);
    EXPECT_EQ(gm().totalCash, 40) << "nobody lost, nothing taken";
}

TEST_F(ObstacleHitTest, InDebtTheLostPantsTakeNothingAndGiveNothing) {
    // Mud before any pickup leaves the run's money below 0: -9 / 4 would be a share of -2, paid for the hit.
    startRun(4, 100);
    gm().totalCash = -9;
    player().ObstacleHit(object("Obstacle"), 2);
    frames(7);
    EXPECT_EQ(player().pants.size(), 2u);
    EXPECT_EQ(gm().totalCash, -9);
    EXPECT_EQ(logged("TotalCash = -9 totalLoose = 2 pantCount = 2 LoosePerPant =  0"), 1);
}

TEST_F(ObstacleHitTest, BlastedPantsCanBeCollectedAgain) {
    startRun(3, 100);
    object("Obstacle").transform().setPosition({0, 0, worldPos("Player").z + 3});
    frames(40);
    ASSERT_EQ(player().pants.size(), 2u);
    EXPECT_TRUE(object("Pant2").compareTag("Pants"));
    // The blasted pant lies on the track again; the column reaches it.
    object("Pant2").transform().setPosition(worldPos("Player/Pant1") + engine::Vector3{0, 0, 0.8f});
    int cash = gm().totalCash;
    frames(2);
    EXPECT_EQ(player().pants.size(), 3u);
    EXPECT_EQ(gm().totalCash, cash + 10);
}

}  // namespace
