#pragma once
// The fixed-step frame loop of a run without a window: every frame takes exactly `dt` seconds of game
// time, whatever the wall clock, so the same seed and input give the same run frame for frame. An
// offscreen run (frames drawn into an image, not a window) uses this same loop and draws in
// `afterFrame`, so it steps exactly as a headless run does, only as fast as it can draw.
#include <cstdint>
#include <functional>
#include <optional>

#include <vector>

namespace engine {
class Application;
class AnalyticsService;
class InputTimeline;
struct InputEvent;
}  // namespace engine

namespace app {

// Touches made during the run (the autoplayer): added to each frame's events before they are fed in
// and recorded, so that a recording replays them as they were.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void addEvents(engine::Application& app, int64_t frame, std::vector<engine::InputEvent>& events) = 0;
};

struct FixedStepLimits {
    float dt = 1.0f / 60.0f;
    std::optional<int64_t> frames;  // stop after this many frames
    // Stop 5 simulated seconds after the first level-completed event (at most an hour of frames when
    // `frames` is not set).
    bool untilComplete = false;
    // Extra touches each frame (the autoplayer), or none.
    InputSource* touches = nullptr;
};

// Runs frames until a limit is reached, the game asks to quit, or a scene load fails (a broken level
// must not look like a run that went well). Each frame's events of `input` are fed
// in and appended to `recorded` (when given). `analytics` is where completion is seen. Returns the
// number of frames run.
int64_t runFixedStep(engine::Application& app, const engine::InputTimeline& input, engine::InputTimeline* recorded,
                     const engine::AnalyticsService& analytics, const FixedStepLimits& limits,
                     const std::function<void()>& afterFrame = {});

}  // namespace app
