#pragma once
// The game on a screen: a window with a measured, paced frame loop, or an offscreen picture drawn
// after each fixed step (frame_loop.h), with captures of chosen frames as PNG files.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "engine/platform/display.h"

namespace engine {
class Application;
class Display;
class InputTimeline;
class AnalyticsService;
namespace gl {
class RenderModule;
}
}  // namespace engine

namespace app {

// What draws over a window's frames and sees its native events first: the developer inspector.
class WindowOverlay {
public:
    virtual ~WindowOverlay() = default;
    virtual void toggle() = 0;  // F1
    // True when the overlay took the event (the game does not get it).
    virtual bool handleEvent(const void* nativeEvent) = 0;
    // Draws over the frame's picture before it is presented; `dt` is the time since the last one.
    virtual void draw(float dt) = 0;
};

// The game time a window's drawn frame runs, and in how many frames: the measured time since the
// last one, but at most kMaxTimePerDraw (a stall of seconds does not fast-forward the run), cut into
// equal frames of at most kMaxFrameTime (the longest step the game is made for). All but the last
// are run without drawing, so a slow screen slows the picture, not the game.
struct FrameSteps {
    int frames = 1;
    float dt = 0;
};
constexpr double kMaxFrameTime = 0.1;
constexpr double kMaxTimePerDraw = 0.25;
FrameSteps stepsFor(double wallSeconds);

// A picture of the screen to write after a frame: after `frame` frames have run.
struct Capture {
    int64_t frame = 0;
    std::filesystem::path file;
};
// "FRAME:FILE", FRAME 1 or more; nothing when malformed.
std::optional<Capture> parseCapture(const std::string& text);

// The window's loop one pass at a time, for hosts that call it from their own loop (a browser's
// animation frames): step() polls, runs the pass's frames (none while paused) and draws the last,
// presents and paces; it returns false once the loop is over. It ends as every run does
// (FrameLoop::over), or when the window closes.
// The game time of each pass follows the measured time (stepsFor); frames are paced to the
// application's target frame rate; while the window has no focus the game is paused (no frames run).
// The window's events go to the first frame of a pass; events of `input` (a replay) are fed by frame
// as in a fixed-step run, after the window's own. `clock` gives seconds of a monotonic clock (the
// steady clock when empty).
class WindowLoop {
public:
    WindowLoop(engine::Application& app, engine::Display& display, const engine::InputTimeline& input,
               engine::InputTimeline* recorded, const engine::AnalyticsService& analytics, const RunLimits& limits,
               WindowOverlay* overlay, std::function<double()> clock = {});
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    bool step();
    int64_t framesRun() const { return loop_.framesRun(); }
    // Lays the UI out for these insets instead of the ones the display reports (--safe-area).
    void overrideSafeArea(engine::ScreenInsets insets) { safeArea_ = insets; }

private:
    using Clock = std::chrono::steady_clock;
    double now() const;
    engine::Application& app_;
    engine::Display& display_;
    FrameLoop loop_;
    WindowOverlay* overlay_;
    std::function<double()> clock_;
    Clock::time_point t0_;
    double last_ = 0;
    engine::FrameLimiter limiter_;
    std::vector<engine::InputEvent> events_;
    std::optional<engine::ScreenInsets> safeArea_;
};

// What an offscreen run saw of its frames: how fast they were drawn and with how many draw calls.
struct OffscreenStats {
    int64_t frames = 0;
    double seconds = 0;  // wall time of the frames, game logic included
    int64_t drawCalls = 0;
    int maxDrawCalls = 0;
    int64_t instances = 0;
    int glErrors = 0;
};

// The step an offscreen run does after each frame: writes the captures that are due and counts the
// frame into `stats`. Failures are appended to `errors`.
std::function<void()> offscreenAfterFrame(engine::Application& app, engine::gl::RenderModule& render, std::vector<Capture> captures,
                                          std::vector<std::string>& errors, OffscreenStats& stats);
// "offscreen 540x960: 300 frames in 4.1 s (73 fps), draw calls per frame 21 on average, 24 at most"
std::string describe(const OffscreenStats& stats, int width, int height);

// Whether a display server is reachable (a window can be tried).
bool displayAvailable();

}  // namespace app
