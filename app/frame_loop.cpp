/*
 * Steps an application frame by frame until a limit, a quit, a failed scene load or a level
 * outcome ends the run. The caller alternates over() and frame(), as runFixedStep does with a
 * constant dt; over() also reads the analytics events, so it belongs before each frame.
 */
#include "app/frame_loop.h"

#include <algorithm>

#include "engine/runtime/application.h"
#include "engine/io/input_timeline.h"
#include "engine/platform/analytics.h"
#include "engine/platform/input.h"

namespace app {

// An app that has already run frames is charged only with load failures from here on, and
// framesRun() counts from first_.
FrameLoop::FrameLoop(engine::Application& app, const engine::InputTimeline& input, engine::InputTimeline* recorded,
                     const engine::AnalyticsService& analytics, const RunLimits& limits)
    : app_(app), input_(input), recorded_(recorded), analytics_(analytics), limits_(limits), first_(app.framesRun()),
      // A load that failed while the first scene was set up (its dispatch to a level) ends the run at once.
      failedLoads_(app.framesRun() == 0 ? 0 : app.failedSceneLoads()) {}

bool FrameLoop::over() {
    constexpr int64_t kUntilCompleteCap = 60 * 60 * 60;
    constexpr double kAfterCompletion = 5.0;
    if (!limits_.playOnFailedLoads && app_.failedSceneLoads() > failedLoads_) return true;
    const int64_t f = app_.framesRun();
    if (limits_.frames && f >= *limits_.frames) return true;
    if (app_.quitRequested()) return true;
    if (!limits_.untilComplete && !limits_.untilOutcome) return false;
    // An explicit frame limit replaces this cap of 216000 frames.
    if (!limits_.frames && f >= kUntilCompleteCap) return true;
    const auto& events = analytics_.events();
    // Resumes after the last event read, or at the oldest one still held if that is later.
    for (eventsSeen_ = std::max(eventsSeen_, events.firstNumber()); !completedAt_ && !failedFirst_ && eventsSeen_ < events.total();
         ++eventsSeen_) {
        const engine::AnalyticsEvent e = events.number(eventsSeen_).event;
        if (e == engine::AnalyticsEvent::Completed) completedAt_ = app_.time();
        // With until-outcome a failure is the end; until-complete plays the restarts on.
        else if (e == engine::AnalyticsEvent::Failed && limits_.untilOutcome) failedFirst_ = true;
    }
    // Completion at 40 s ends the run at about 45 s; the 1e-6 absorbs rounding in the summed time.
    return failedFirst_ || (completedAt_ && app_.time() >= *completedAt_ + kAfterCompletion - 1e-6);
}

void FrameLoop::frame(std::vector<engine::InputEvent>& events, float dt, bool drawn) {
    if (limits_.beforeFrame) limits_.beforeFrame();
    const int64_t f = app_.framesRun();
    // Timelines use the app's own frame number, not framesRun(), and f is taken before
    // app_.frame() advances it.
    for (const auto& e : input_.eventsAt(f)) events.push_back(e);
    if (limits_.touches) limits_.touches->addEvents(app_, f, events);
    // Records the merged events, the caller's and the generated touches included.
    if (recorded_)
        for (const auto& e : events) recorded_->add(f, e);
    app_.input().beginFrame(events);
    app_.frame(dt, drawn);
}

int64_t FrameLoop::framesRun() const { return app_.framesRun() - first_; }

int64_t runFixedStep(engine::Application& app, const engine::InputTimeline& input, engine::InputTimeline* recorded,
                     const engine::AnalyticsService& analytics, const RunLimits& limits,
                     const std::function<void()>& afterFrame) {
    FrameLoop loop(app, input, recorded, analytics, limits);
    std::vector<engine::InputEvent> events;
    while (!loop.over()) {
        // frame() only appends, so leftovers would be delivered again.
        events.clear();
        loop.frame(events, limits.dt);
        if (afterFrame) afterFrame();
    }
    return loop.framesRun();
}

}  // namespace app
