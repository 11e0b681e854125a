/*
 * Puts the game on a screen in two ways. WindowLoop::step turns the time measured since the
 * previous pass into one or more equal frames, runs them through the frame loop, then draws the
 * overlay, presents and waits. The offscreen path has no loop here: offscreenAfterFrame returns a
 * callback that tallies each frame's render figures and writes the captures due, and describe
 * turns the tally into a line of text.
 */
#include "app/screen.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/io/input_timeline.h"
#include "engine/platform/analytics.h"
#include "engine/platform/browser.h"
#include "engine/platform/display.h"
#include "engine/render/gl/render_module.h"
#include "engine/render/image_file.h"
#include "engine/runtime/application.h"

namespace app {

std::optional<Capture> parseCapture(const std::string& text) {
    size_t colon = text.find(':');
    // Both sides of the first colon must be non-empty. Later colons belong to the file name, so
    // "120:a:b.png" means frame 120 and file "a:b.png".
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    Capture c;
    // The number has to reach right up to the colon, so "12a:x.png" is refused instead of being
    // read as frame 12.
    auto [p, ec] = std::from_chars(text.data(), text.data() + colon, c.frame);
    // Frame 0 is before any frame has run: there is no picture to take.
    if (ec != std::errc() || p != text.data() + colon || c.frame < 1) return std::nullopt;
    c.file = text.substr(colon + 1);
    return c;
}

bool displayAvailable() {
    if (engine::browser::hostRunsFrames()) return true;  // a page always has its canvas
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as absent.
    return (x && *x) || (w && *w);
}

// A stall of 5 s is cut to 0.25 s, which gives three frames of about 0.083 s. A zero or negative
// time still gives one frame, with dt 0, so the division is always by at least 1.
FrameSteps stepsFor(double wallSeconds) {
    const double t = std::clamp(wallSeconds, 0.0, kMaxTimePerDraw);
    // The margin keeps 0.2 s two frames of 0.1, not three.
    const int frames = std::max(1, static_cast<int>(std::ceil(t / kMaxFrameTime - 1e-9)));
    return {frames, static_cast<float>(t / frames)};
}

WindowLoop::WindowLoop(engine::Application& app, engine::Display& display, const engine::InputTimeline& input,
                       engine::InputTimeline* recorded, const engine::AnalyticsService& analytics, const RunLimits& limits,
                       WindowOverlay* overlay, std::function<double()> clock)
    : app_(app), display_(display), loop_(app, input, recorded, analytics, limits), overlay_(overlay), clock_(std::move(clock)),
      t0_(Clock::now()) {
    // The first pass measures its time from here, not from the clock's own zero.
    last_ = now();
    if (overlay_)
        display_.setRawEventHook([overlay](const void* e) { return overlay->handleEvent(e); });
}

// The hook holds a plain pointer to the overlay, so it is removed before the display could call it
// after this loop is gone. The overlay must live as long as the loop.
WindowLoop::~WindowLoop() { display_.setRawEventHook({}); }

double WindowLoop::now() const { return clock_ ? clock_() : std::chrono::duration<double>(Clock::now() - t0_).count(); }

bool WindowLoop::step() {
    if (loop_.over()) return false;
    events_.clear();
    if (!display_.poll(events_)) return false;
    if (!display_.focused()) {
        // Paused: no frames, no game time; the clock restarts when the focus is back.
        display_.waitEvents(0.1);
        // Without this the first pass after the pause would count the paused time as game time.
        last_ = now();
        limiter_.reset();
        return true;
    }
    if (overlay_) {
        // F1 is taken out of the list here, so the frame loop is never handed it.
        std::erase_if(events_, [&](const engine::InputEvent& e) {
            if (e.kind == engine::InputEvent::Kind::Key && e.key == "F1") {
                overlay_->toggle();
                return true;
            }
            return false;
        });
    }
    app_.input().setScreenSize(display_.drawableSize());
    app_.input().setSafeArea(safeArea_ ? *safeArea_ : display_.safeArea());
    const double t = now();
    // The clock is read once per pass and kept in last_, so the time spent running and presenting
    // these frames counts towards the next pass.
    const FrameSteps steps = stepsFor(t - last_);
    last_ = t;
    for (int i = 0; i < steps.frames; ++i) {
        if (i > 0) {
            events_.clear();  // the window's events went to the first frame
            // An earlier frame of the same pass may have ended the run, so the remaining ones are
            // not started.
            if (loop_.over()) break;
        }
        loop_.frame(events_, steps.dt, i + 1 == steps.frames);
    }
    // The overlay is drawn once per pass and gets the time of the whole pass, not of its last
    // frame.
    if (overlay_) overlay_->draw(steps.dt * static_cast<float>(steps.frames));
    display_.present();
    // Where the host paces frames (a browser's animation frames), the loop never sleeps itself.
    double wait = display_.pacedByHost() ? 0 : limiter_.waitBefore(now(), app_.targetFrameRate());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    return true;
}

std::function<void()> offscreenAfterFrame(engine::Application& app, engine::gl::RenderModule& render, std::vector<Capture> captures,
                                          std::vector<std::string>& errors, OffscreenStats& stats) {
    using Clock = std::chrono::steady_clock;
    // The callback owns the captures and its last time stamp, but refers to the application,
    // renderer, errors and stats, which must outlive it.
    return [&app, &render, captures = std::move(captures), &errors, &stats, last = Clock::now()]() mutable {
        const engine::gl::FrameStats& f = render.renderer().lastFrame();
        ++stats.frames;
        stats.drawCalls += f.drawCalls;
        stats.maxDrawCalls = std::max(stats.maxDrawCalls, f.drawCalls);
        stats.instances += f.instances;
        stats.glErrors += f.glErrors;
        for (const Capture& c : captures) {
            if (c.frame != app.framesRun()) continue;
            engine::Image8 img = render.renderer().readScreen();
            if (auto err = engine::writePng(c.file, img.width, img.height, img.rgba)) errors.push_back(*err);
        }
        // Read after the captures, so writing a PNG counts into the seconds; the first interval
        // starts when the callback was made.
        auto now = Clock::now();
        stats.seconds += std::chrono::duration<double>(now - last).count();
        last = now;
    };
}

std::string describe(const OffscreenStats& s, int width, int height) {
    char buf[256];
    // With no time or no frames the figures are 0 instead of a division by zero.
    double fps = s.seconds > 0 ? static_cast<double>(s.frames) / s.seconds : 0;
    double avg = s.frames ? static_cast<double>(s.drawCalls) / static_cast<double>(s.frames) : 0;
    double inst = s.frames ? static_cast<double>(s.instances) / static_cast<double>(s.frames) : 0;
    std::snprintf(buf, sizeof buf,
                  "offscreen %dx%d: %lld frames in %.2f s (%.1f fps), draw calls per frame %.1f on average, %d at most, "
                  "%.0f instances per frame%s",
                  width, height, static_cast<long long>(s.frames), s.seconds, fps, avg, s.maxDrawCalls, inst,
                  s.glErrors ? (", " + std::to_string(s.glErrors) + " GL errors").c_str() : "");
    return buf;
}

}  // namespace app
