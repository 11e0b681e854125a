// The finish line and the end platform: the finale camera's take-over, the pants hung in arrival
// order, and the money rise started once by the last one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/platform/sound.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "engine/ui/image.h"
#include "engine/vcam/virtual_camera.h"
#include "finale/end_platform_script.h"
#include "finale/place_holder_script.h"
#include "finale_fixture.h"
#include "finale_scene.h"
#include "pants/pant_script.h"
#include "runner/camera_follow.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

class FinishAndHangTest : public testsupport::FinaleFixture {
protected:
    void SetUp() override {
        FinaleFixture::SetUp();
        testsupport::writeFinaleAssets(assetsDir);
    }
    // A column of `pants` riding forward at 9 towards the finish line (z 15) and the platform (z 40).
    void ride(int pants) {
        testsupport::FinaleScene scene;
        scene.pants = pants;
        scene.extra = R"({ "name": "Finish", "tag": "FinishLine", "position": [0, 0, 15],
                             "components": [ { "type": "BoxCollider", "size": [9, 2, 0.5], "isTrigger": true } ] },
                           { "id": "platform", "template": "platform", "position": [0, 0, 40] })";
        play(testsupport::finaleScene(scene));
        frames(1);
        game = &component<GameManager>("Game");
        column = &component<PlayerScript>("Player");
        game->isForward = true;
        object("Player/Pant0").transform().setLocalPosition({2, 0, 0});  // the lead pant off the centre line
    }
    // Frames until `done` holds (at most `limit`).
    template <class F>
    void until(F done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) frames(1);
    }

    GameManager* game = nullptr;
    PlayerScript* column = nullptr;
};

TEST_F(FinishAndHangTest, TheFirstPantAtTheFinishLineHandsTheRunToTheFinaleCameraOnce) {
    ride(3);
    game->isTouched = true;
    until([&] { return game->isPassedFinishLine; });
    ASSERT_TRUE(game->isPassedFinishLine);
    EXPECT_EQ(game->vCam2->priority, 15);
    EXPECT_FALSE(object("Player/LabelHolder").activeSelf());
    EXPECT_FALSE(game->TouchPanel->raycastTarget);
    EXPECT_FALSE(game->isTouched);
    auto cues = [&] {
        int n = 0;
        for (auto& p : haptics->pulses()) n += p.kind == engine::HapticKind::Success;
        for (auto& p : engine::sound()->started()) n += p.effect == engine::SoundEffect::FinishLine;
        return n;
    };
    EXPECT_EQ(cues(), 2) << "the crossing is felt and heard";

    game->vCam2->priority = 7;  // a second pant crossing must change nothing
    frames(15);                 // 0.25 s: the lead pant is on the centre line, the pants still follow
    EXPECT_NEAR(object("Player/Pant0").transform().localPosition().x, 0, 1e-4);
    EXPECT_TRUE(object("Player/Pant1").getComponent<PantScript>()->isAllowedToFollow);
    frames(10);  // 0.15 s later nobody follows
    for (const auto& pant : column->pants) EXPECT_FALSE(pant->getComponent<PantScript>()->isAllowedToFollow);
    EXPECT_EQ(game->vCam2->priority, 7);
    EXPECT_EQ(cues(), 2) << "once";
    EXPECT_GT(object("Player").transform().position().z, 15 - 3 + 0.5);  // every pant has crossed
}

TEST_F(FinishAndHangTest, SixPantsOnFourPlaceholdersTakeThemInArrivalOrderAndTheLastStartsTheMoneyRiseOnce) {
    ride(6);
    game->totalCash = 6;
    auto& platform = component<EndPlatformScript>("Platform");
    std::vector<std::string> arrivals;
    until([&] {
        for (int i = 0; i < 6; ++i) {
            const std::string name = "Pant" + std::to_string(i);
            auto* p = world().findByPath("Platform/Spinner/" + name);
            if (p && std::find(arrivals.begin(), arrivals.end(), name) == arrivals.end()) arrivals.push_back(name);
        }
        return !column->pants.empty() && platform.isSpinning;
    });
    frames(1);  // the first spinning frame applies the start speed
    EXPECT_FLOAT_EQ(platform.rotationSpeed, 200);
    until([&] {
        for (int i = 0; i < 6; ++i) {
            const std::string name = "Pant" + std::to_string(i);
            if (world().findByPath("Platform/Spinner/" + name) &&
                std::find(arrivals.begin(), arrivals.end(), name) == arrivals.end())
                arrivals.push_back(name);
        }
        return column->pants.empty();
    });
    ASSERT_TRUE(column->pants.empty());
    // The front of the column arrives first.
    EXPECT_EQ(arrivals, (std::vector<std::string>{"Pant5", "Pant4", "Pant3", "Pant2", "Pant1", "Pant0"}));
    EXPECT_EQ(column->index, 6);
    for (int h = 0; h < 4; ++h) EXPECT_TRUE(component<PlaceHolderScript>("Platform/Spinner/H" + std::to_string(h)).isPicked);

    std::vector<const SceneObject*> spots;
    for (int h = 0; h < 4; ++h) spots.push_back(&object("Platform/Spinner/H" + std::to_string(h)));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const engine::Transform& pant = object("Platform/Spinner/Pant" + std::to_string(i)).transform();
        EXPECT_TRUE(pant.sceneObject().getComponent<PantScript>()->isEnteredHang);
        EXPECT_NEAR(pant.localScale().x, 1.029109f, 1e-5);
        const SceneObject* spot = i >= 2 ? spots[static_cast<size_t>(5 - i)] : nullptr;
        if (!spot)  // the fifth and sixth take any placeholder
            for (const SceneObject* s : spots)
                if ((s->transform().localPosition() - pant.localPosition()).length() < 1e-3f) spot = s;
        ASSERT_NE(spot, nullptr);
        EXPECT_LT((spot->transform().localPosition() - pant.localPosition()).length(), 1e-3f);
        EXPECT_EQ(pant.localEulerAngles(), spot->transform().localEulerAngles());
    }

    // The last move: the root stops, the finale camera leaves the root and follows the tower in final mode.
    EXPECT_FALSE(game->isForward);
    SceneObject& finaleCamera = game->vCam2->sceneObject();
    EXPECT_EQ(finaleCamera.parent(), nullptr);
    auto& follow = *finaleCamera.getComponent<CameraFollow>();
    EXPECT_TRUE(follow.enabled());
    EXPECT_TRUE(follow.isFollowing);
    EXPECT_TRUE(follow.isFinalGame);
    EXPECT_FALSE(object("Player/LabelHolder/LabelParent/MoneyText").activeSelf());

    frames(10);
    EXPECT_EQ(game->instantaitedMoneyCount, 6);  // one rise: 6 money, two bundles of 3 and a last one
    EXPECT_EQ(game->totalCash, 0);
    until([&] { return game->isSuccess; });
    EXPECT_TRUE(game->isSuccess);
}

}  // namespace
