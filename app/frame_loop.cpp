/*
 * Steps the application in fixed frames until a stop condition, tested before each frame, holds.
 * Each frame then gathers its events from the given timeline and the touch source, records them,
 * hands them to the input and runs the application, in that order.
 */
#include "app/frame_loop.h"

#include <algorithm>

#include "engine/runtime/application.h"
#include "engine/io/input_timeline.h"
#include "engine/platform/analytics.h"
#include "engine/platform/input.h"

namespace app {

int64_t runFixedStep(engine::Application& app, const engine::InputTimeline& input, engine::InputTimeline* recorded,
                     const engine::AnalyticsService& analytics, const FixedStepLimits& limits,
                     const std::function<void()>& afterFrame) {
    constexpr int64_t kUntilCompleteCap = 60 * 60 * 60;
    constexpr double kAfterCompletion = 5.0;
    const int64_t first = app.framesRun();
    std::optional<double> completedAt;
    uint64_t eventsSeen = 0;
    std::vector<engine::InputEvent> frameEvents;
    // Only scene loads that fail after this point end the run.
    const size_t failedLoads = app.failedSceneLoads();
    while (true) {
        if (app.failedSceneLoads() > failedLoads) break;
        const int64_t f = app.framesRun();
        if (limits.frames && f >= *limits.frames) break;
        if (!limits.frames && f >= kUntilCompleteCap) break;
        if (app.quitRequested()) break;
        if (limits.untilComplete) {
            const auto& events = analytics.events();
            // eventsSeen is kept between frames, so an event is examined once; the maximum skips
            // numbers below the first one held.
            for (eventsSeen = std::max(eventsSeen, events.firstNumber()); !completedAt && eventsSeen < events.total(); ++eventsSeen)
                if (events.number(eventsSeen).event == engine::AnalyticsEvent::Completed) completedAt = app.time();
            // The small tolerance keeps rounding in the summed frame times from costing an extra
            // frame.
            if (completedAt && app.time() >= *completedAt + kAfterCompletion - 1e-6) break;
        }
        const auto& given = input.eventsAt(f);
        frameEvents.assign(given.begin(), given.end());
        if (limits.touches) limits.touches->addEvents(app, f, frameEvents);
        if (recorded)
            for (const auto& e : frameEvents) recorded->add(f, e);
        app.input().beginFrame(frameEvents);
        app.frame(limits.dt);
        if (afterFrame) afterFrame();
    }
    return app.framesRun() - first;
}

}  // namespace app
