#pragma once
// The one frame loop of every run. Without a window every frame takes exactly `dt` seconds of game
// time, whatever the wall clock, so the same seed and input give the same run frame for frame; an
// offscreen run (frames drawn into an image, not a window) steps exactly as a headless run does and
// draws after each frame. A window (screen.h) runs the same loop on the measured frame time.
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

struct RunLimits {
    float dt = 1.0f / 60.0f;        // the frame time of a run without a window
    std::optional<int64_t> frames;  // stop after this many frames
    // Stop 5 simulated seconds after the first level-completed event (at most an hour of frames when
    // `frames` is not set).
    bool untilComplete = false;
    // Stop once the first level has an outcome: 5 simulated seconds after its completion, at once
    // after its failure.
    bool untilOutcome = false;
    // Extra touches each frame (the autoplayer), or none.
    InputSource* touches = nullptr;
    // Runs before each frame, between frames (a live reload), or nothing.
    std::function<void()> beforeFrame;
    // A scene load that fails does not end the run (one that watches its files shows the error and
    // plays on until a fix is saved).
    bool playOnFailedLoads = false;
};

// What headless, offscreen and window runs share: when the run is over, and how a frame's input is
// gathered, recorded and fed in.
class FrameLoop {
public:
    // Each frame's events of `input` (a replay) are fed in and appended to `recorded` (when given);
    // `analytics` is where completion is seen.
    FrameLoop(engine::Application& app, const engine::InputTimeline& input, engine::InputTimeline* recorded,
              const engine::AnalyticsService& analytics, const RunLimits& limits);
    // Whether the run ends before the next frame: a frame limit is reached, the game asked to quit, a
    // scene failed to load (a broken level must not look like a run that went well), or the level was
    // completed long enough ago (with until-complete).
    bool over();
    // Runs one frame of `dt` seconds on `events` (the host's own, a window's), to which the replay's
    // and the touches' events of the frame are added; one not `drawn` draws no picture.
    void frame(std::vector<engine::InputEvent>& events, float dt, bool drawn = true);
    int64_t framesRun() const;

private:
    engine::Application& app_;
    const engine::InputTimeline& input_;
    engine::InputTimeline* recorded_;
    const engine::AnalyticsService& analytics_;
    RunLimits limits_;
    int64_t first_;
    size_t failedLoads_;
    std::optional<double> completedAt_;
    bool failedFirst_ = false;
    uint64_t eventsSeen_ = 0;
};

// Runs frames of the fixed time until the loop is over, calling `afterFrame` after each. Returns the
// number of frames run.
int64_t runFixedStep(engine::Application& app, const engine::InputTimeline& input, engine::InputTimeline* recorded,
                     const engine::AnalyticsService& analytics, const RunLimits& limits,
                     const std::function<void()>& afterFrame = {});

}  // namespace app
