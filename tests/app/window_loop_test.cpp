// A window's frame loop on a slow screen: the game keeps the clock's pace by running frames it does not
// draw, and a stall does not fast-forward the run. A fake display and clock stand in for the window.
#include <gtest/gtest.h>

#include <vector>

#include "app/screen.h"
#include "engine/core/module.h"
#include "engine/core/world.h"
#include "engine/io/input_timeline.h"
#include "engine/platform/analytics.h"
#include "engine/platform/display.h"
#include "support/app_fixture.h"

namespace {

class FakeDisplay final : public engine::Display {
public:
    std::vector<engine::InputEvent> pending;  // handed out by the next poll
    int presented = 0;
    bool poll(std::vector<engine::InputEvent>& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
        return true;
    }
    engine::Vector2 drawableSize() const override { return {390, 844}; }
    void present() override { ++presented; }
    bool pacedByHost() const override { return true; }  // the loop never sleeps
    bool offscreen() const override { return false; }
};

// What each frame looked like to a module: its length, whether it was drawn, the window events it got.
class FrameProbe final : public engine::Module {
public:
    struct Seen {
        float dt;
        bool drawn;
        size_t events;
    };
    std::vector<Seen> frames;
    void frameRender(float dt) override {
        frames.push_back({dt, world()->clock().drawn, world()->service<engine::Input>()->events().size()});
    }
};

class WindowLoopTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        start();
        probe = &app->addModule(std::make_unique<FrameProbe>());
        loop = std::make_unique<app::WindowLoop>(*app, display, input, nullptr, analytics, app::RunLimits{}, nullptr,
                                                 [this] { return clock; });
    }
    void TearDown() override {
        loop.reset();
        AppFixture::TearDown();
    }
    // Passes of the loop `seconds` of the clock apart.
    void passes(int n, double seconds) {
        for (int i = 0; i < n; ++i) {
            clock += seconds;
            ASSERT_TRUE(loop->step());
        }
    }
    FakeDisplay display;
    engine::InputTimeline input;
    engine::AnalyticsService analytics;
    double clock = 0;
    FrameProbe* probe = nullptr;
    std::unique_ptr<app::WindowLoop> loop;
};

TEST(FrameSteps, CutTheClocksTimeIntoFramesTheGameIsMadeFor) {
    struct Case {
        double wall;
        int frames;
        float dt;
    };
    const Case cases[] = {
        {0.0, 1, 0.0f},         {1.0 / 60, 1, 1.0f / 60}, {0.1, 1, 0.1f},          {0.15, 2, 0.075f},
        {0.2, 2, 0.1f},         {0.25, 3, 0.25f / 3},     {3.0, 3, 0.25f / 3},     {-0.5, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        const app::FrameSteps s = app::stepsFor(c.wall);
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_FLOAT_EQ(s.dt, c.dt);
    }
}

TEST_F(WindowLoopTest, FiveFramesASecondPlayTheGameAtTheClocksPace) {
    passes(50, 0.2);  // ten seconds at 5 fps
    EXPECT_NEAR(app->time(), 10.0, 1e-4) << "no slow motion below 10 fps";
    EXPECT_EQ(display.presented, 50);
    ASSERT_EQ(probe->frames.size(), 100u);
    for (size_t i = 0; i < probe->frames.size(); ++i) {
        EXPECT_NEAR(probe->frames[i].dt, 0.1f, 1e-6);
        EXPECT_EQ(probe->frames[i].drawn, i % 2 == 1) << "each pass draws its last frame only, frame " << i;
    }
}

TEST_F(WindowLoopTest, AStallRunsAQuarterOfASecondNotTheStall) {
    passes(60, 1.0 / 60);
    const double before = app->time();
    EXPECT_NEAR(before, 1.0, 1e-4);
    passes(1, 3.0);
    EXPECT_NEAR(app->time() - before, app::kMaxTimePerDraw, 1e-5);
    passes(60, 1.0 / 60);
    EXPECT_NEAR(app->time() - before, app::kMaxTimePerDraw + 1.0, 1e-4) << "the pace after the stall is the clock's";
    EXPECT_EQ(display.presented, 121);
}

TEST_F(WindowLoopTest, TheWindowsEventsReachTheFirstFrameOfAPassOnly) {
    display.pending = {{engine::InputEvent::Kind::PointerDown, {100, 200}, ""}};
    passes(1, 0.3);
    ASSERT_EQ(probe->frames.size(), 3u);
    EXPECT_EQ(probe->frames[0].events, 1u);
    EXPECT_EQ(probe->frames[1].events, 0u) << "a tap is one tap, however many frames the pass runs";
    EXPECT_EQ(probe->frames[2].events, 0u);
}

}  // namespace
