// The same drag gives the same column and the same run camera at every frame rate: the followers'
// glide and the camera's lag were tuned per 60 fps frame and keep their motion at 30, 120 and 144 fps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "runner/game_manager.h"
#include "support/game_fixture.h"

namespace {

constexpr int kPants = 5;
constexpr float kSeconds = 1.5f;
constexpr float kSamples[] = {0.5f, 1.0f, 1.5f};

// What a run looks like at one moment: every pant's local x and the run camera's position.
struct Shot {
    std::vector<float> pantX;
    engine::Vector3 camera;
};

class FrameRateTest : public testsupport::GameFixture {
protected:
    // A column of five running at 9 units a second with a run camera behind its lead; the finger goes
    // down at the middle of the screen and sweeps 1.2 units of world right and back, then left and back
    // (the lead pant twice as far), the same path in time at any frame rate.
    std::vector<Shot> play(int fps) {
        loadRun(testsupport::column(kPants).with(R"(,
  {"name": "RunCamera", "position": [0.5, 4, -5.5], "components": [
    {"type": "VirtualCamera"}, {"type": "CameraFollow", "FollowObject": "#pant0"}]})"));
        const float dt = 1.0f / static_cast<float>(fps);
        const int total = static_cast<int>(std::lround(kSeconds * static_cast<float>(fps)));
        std::vector<Shot> shots;
        // The root moves in the frame of the touch: it is set going after it, so that every rate has
        // run the same time at each sample.
        frameWith({down(500)}, dt);
        component<GameManager>("Game").forwardSpeed = 9;
        for (int frame = 1; frame <= total; ++frame) {
            const float t = static_cast<float>(frame) / static_cast<float>(fps);
            const float x = 500 + 120 * std::sin(2 * engine::kPi * t / kSeconds) * std::sin(engine::kPi * t / kSeconds);
            frameWith({move(x)}, dt);
            for (float sample : kSamples)
                if (frame == static_cast<int>(std::lround(sample * static_cast<float>(fps)))) {
                    Shot s;
                    for (int i = 0; i < kPants; ++i) s.pantX.push_back(localPos("Player/Pant" + std::to_string(i)).x);
                    s.camera = worldPos("RunCamera");
                    shots.push_back(s);
                }
        }
        return shots;
    }
};

TEST_F(FrameRateTest, OneDragGivesTheSameColumnAndCameraAtThirtySixtyOneHundredTwentyAndOneHundredFortyFourFps) {
    const std::vector<Shot> reference = play(60);
    ASSERT_EQ(reference.size(), std::size(kSamples));
    // The drag bends the column: the front pant lags the lead by a good part of a unit where it is fastest.
    EXPECT_GT(std::abs(reference[1].pantX[0] - reference[1].pantX[kPants - 1]), 0.25f);
    for (int fps : {30, 120, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        TearDown();
        SetUp();
        const std::vector<Shot> shots = play(fps);
        ASSERT_EQ(shots.size(), reference.size());
        for (size_t k = 0; k < shots.size(); ++k) {
            SCOPED_TRACE("at " + std::to_string(kSamples[k]) + " s");
            EXPECT_NEAR(shots[k].pantX[0], reference[k].pantX[0], 1e-3f) << "the lead pant follows the finger exactly";
            // What remains is the frames' own sampling of a moving finger, a few hundredths of a unit;
            // a per-frame glide would differ by a tenth (rigid at 30 fps, loose at 144).
            for (int i = 1; i < kPants; ++i) EXPECT_NEAR(shots[k].pantX[i], reference[k].pantX[i], 0.02f) << "pant " << i;
            EXPECT_NEAR(shots[k].camera.x, reference[k].camera.x, 0.01f);
            EXPECT_NEAR(shots[k].camera.z, reference[k].camera.z, 0.01f);
            EXPECT_FLOAT_EQ(shots[k].camera.y, reference[k].camera.y);
        }
    }
}

}  // namespace
