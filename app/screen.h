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

class Inspector;

// A picture of the screen to write after a frame: after `frame` frames have run.
struct Capture {
    int64_t frame = 0;
    std::filesystem::path file;
};
// "FRAME:FILE", FRAME 1 or more; nothing when malformed.
std::optional<Capture> parseCapture(const std::string& text);

// The window's loop one pass at a time, for hosts that call it from their own loop (a browser's
// animation frames): step() polls, runs a frame (none while paused), presents and paces; it returns
// false once the loop is over. It ends as every run does (FrameLoop::over), or when the window closes.
// The frame time is the measured one clamped to 0.1 s; frames are paced to the application's target
// frame rate; while the window has no focus the game is paused (no frames run). Events of `input` (a
// replay) are fed by frame as in a fixed-step run, after the window's own.
class WindowLoop {
public:
    WindowLoop(engine::Application& app, engine::Display& display, const engine::InputTimeline& input,
               engine::InputTimeline* recorded, const engine::AnalyticsService& analytics, const RunLimits& limits,
               Inspector* inspector);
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
    Inspector* inspector_;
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
