#include "app/screen.h"


#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/inspector.h"
#include "engine/io/input_timeline.h"
#include "engine/platform/analytics.h"
#include "engine/platform/display.h"
#include "engine/render/gl/render_module.h"
#include "engine/render/image_file.h"
#include "engine/runtime/application.h"

namespace app {

std::optional<Capture> parseCapture(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    Capture c;
    auto [p, ec] = std::from_chars(text.data(), text.data() + colon, c.frame);
    if (ec != std::errc() || p != text.data() + colon || c.frame < 0) return std::nullopt;
    c.file = text.substr(colon + 1);
    return c;
}

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int64_t runWindowLoop(engine::Application& app, engine::Display& display, const engine::InputTimeline& input,
                      engine::InputTimeline* recorded, const engine::AnalyticsService& analytics, const FixedStepLimits& limits,
                      Inspector* inspector) {
    using Clock = std::chrono::steady_clock;
    constexpr int64_t kUntilCompleteCap = 60 * 60 * 60;
    const auto t0 = Clock::now();
    auto now = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    const int64_t first = app.framesRun();
    engine::FrameLimiter limiter;
    std::optional<double> completedAt;
    size_t eventsSeen = 0;
    double last = now();
    std::vector<engine::InputEvent> events;
    if (inspector)
        display.setRawEventHook([inspector](const void* e) { return inspector->handleEvent(e); });
    while (true) {
        const int64_t f = app.framesRun();
        if (limits.frames && f >= *limits.frames) break;
        if (!limits.frames && limits.untilComplete && f >= kUntilCompleteCap) break;
        if (app.quitRequested()) break;
        if (limits.untilComplete) {
            const auto& done = analytics.events();
            for (; !completedAt && eventsSeen < done.size(); ++eventsSeen)
                if (done[eventsSeen].event == engine::AnalyticsEvent::Completed) completedAt = app.time();
            if (completedAt && app.time() >= *completedAt + 5.0 - 1e-6) break;
        }
        events.clear();
        if (!display.poll(events)) break;
        if (!display.focused()) {
            // Paused: no frames, no game time; the clock restarts when the focus is back.
            display.waitEvents(0.1);
            last = now();
            limiter.reset();
            continue;
        }
        if (inspector) {
            std::erase_if(events, [&](const engine::InputEvent& e) {
                if (e.kind == engine::InputEvent::Kind::Key && e.key == "F1") {
                    inspector->toggle();
                    return true;
                }
                return false;
            });
        }
        for (const auto& e : input.eventsAt(f)) events.push_back(e);
        if (limits.touches) limits.touches->addEvents(app, f, events);
        if (recorded)
            for (const auto& e : events) recorded->add(f, e);
        app.input().setScreenSize(display.drawableSize());
        app.input().beginFrame(events);
        double t = now();
        float dt = static_cast<float>(std::clamp(t - last, 0.0, 0.1));
        last = t;
        app.frame(dt);
        if (inspector) inspector->draw(dt);
        display.present();
        double wait = limiter.waitBefore(now(), app.targetFrameRate());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    display.setRawEventHook({});
    return app.framesRun() - first;
}

std::function<void()> offscreenAfterFrame(engine::Application& app, engine::gl::RenderModule& render, std::vector<Capture> captures,
                                          std::vector<std::string>& errors, OffscreenStats& stats) {
    using Clock = std::chrono::steady_clock;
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
        auto now = Clock::now();
        stats.seconds += std::chrono::duration<double>(now - last).count();
        last = now;
    };
}

std::string describe(const OffscreenStats& s, int width, int height) {
    char buf[256];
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
