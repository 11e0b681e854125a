// The end platform's spin and its slow-down chains; placeholders are plain data.
#include <gtest/gtest.h>

#include <cmath>

#include "finale/end_platform_script.h"
#include "finale_fixture.h"

namespace {

class EndPlatformTest : public testsupport::FinaleFixture {
protected:
    void SetUp() override {
        FinaleFixture::SetUp();
        play(R"({ "objects": [
            { "id": "platform", "name": "Platform", "tag": "Hang",
              "components": [ { "type": "EndPlatformScript", "spinningObject": "#platform/Spinner" } ],
              "children": [ { "name": "Spinner" } ] } ] })");
        platform = &component<EndPlatformScript>("Platform");
        spinner = &object("Platform/Spinner");
    }
    // What a hung pant does when its move onto the placeholder ends.
    void arrive() {
        platform->timer = 1;
        platform->isSpinning = true;
    }
    float angle() const { return spinner->transform().localEulerAngles().y; }

    EndPlatformScript* platform = nullptr;
    engine::SceneObject* spinner = nullptr;
};

TEST_F(EndPlatformTest, StandsStillWhileNotSpinningWhateverItsSpeed) {
    platform->rotationSpeed = 90;
    frames(30);
    EXPECT_FLOAT_EQ(angle(), 0);
    EXPECT_FLOAT_EQ(platform->rotationSpeed, 90);
}

TEST_F(EndPlatformTest, ArrivalsUnderASecondApartKeepTheStartSpeedAndTheSlowDownBeginsASecondAfterTheLast) {
    arrive();
    frames(1);
    EXPECT_FLOAT_EQ(platform->rotationSpeed, 200);
    EXPECT_NEAR(angle(), -200 * testsupport::kFrame, 1e-3);
    for (int i = 0; i < 3; ++i) {
        frames(30);  // half a second, then the next pant
        arrive();
    }
    frames(58);  // just under a second after the last arrival
    EXPECT_FLOAT_EQ(platform->rotationSpeed, 200);
    EXPECT_FALSE(platform->isTimerEnd);
    frames(3);  // a second of 1/60 s frames sums to a hair either side of 1
    EXPECT_TRUE(platform->isTimerEnd);
    frames(3);
    EXPECT_LT(platform->rotationSpeed, 200);
    EXPECT_TRUE(platform->isSpinning);
}

TEST_F(EndPlatformTest, SideBySideChainsEndTheSpinAtZeroOrASmallNegativeStepAndAnArrivalAfterTheHaltRestartsIt) {
    arrive();
    frames(90);
    const float falling = platform->rotationSpeed;
    arrive();  // during the slow-down: the speed keeps falling
    frames(6);
    EXPECT_LT(platform->rotationSpeed, falling);

    int guard = 0;
    while (platform->isSpinning && guard++ < 60 * 60) frames(1);
    ASSERT_FALSE(platform->isSpinning);
    EXPECT_FALSE(platform->isCalledEnum);
    EXPECT_LE(platform->rotationSpeed, 0);
    EXPECT_GT(platform->rotationSpeed, -20);
    EXPECT_FLOAT_EQ(std::fmod(platform->rotationSpeed, 2.0f), 0.0f);
    const float halted = angle();
    frames(30);
    EXPECT_FLOAT_EQ(angle(), halted);

    arrive();
    frames(1);
    EXPECT_FLOAT_EQ(platform->rotationSpeed, 200);
}

}  // namespace
