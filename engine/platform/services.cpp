/*
 * Limits and records haptic pulses, and keeps analytics events in memory and as lines of JSON in a
 * file. A pulse meets the budget first, then the record, then the backend, so a refused one leaves
 * only a count. Records carry the world's frame, or 0 when there is no world.
 */
#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/analytics.h"
#include "engine/platform/browser.h"
#include "engine/platform/haptics.h"

namespace engine {

std::string_view hapticKindName(HapticKind k) {
    switch (k) {
        case HapticKind::Light: return "light";
        case HapticKind::Medium: return "medium";
        case HapticKind::Heavy: return "heavy";
        case HapticKind::Success: return "success";
        case HapticKind::Warning: return "warning";
        case HapticKind::Failure: return "failure";
    }
    return "light";
}

void Haptics::setBudget(int perSecond, int lightPerSecond) {
    // Negative limits become 0, which play() reads as no cap. The window is emptied so that pulses
    // played under the old limits do not count against the new ones.
    perSecond_ = std::max(0, perSecond);
    lightPerSecond_ = std::max(0, lightPerSecond);
    recent_.clear();
}

void Haptics::play(HapticKind kind) {
    const World* w = world();
    if (perSecond_ > 0) {
        const double now = w ? w->clock().time : 0;
        // A window of one second ending now; a new world's clock may start again below the last.
        while (!recent_.empty() && (recent_.front().time <= now - 1.0 || recent_.front().time > now)) recent_.pop_front();
        const bool light = kind == HapticKind::Light;
        const auto lights = std::count_if(recent_.begin(), recent_.end(), [](const Played& p) { return p.light; });
        // Light pulses count towards both limits. With setBudget(10, 6), a seventh light pulse
        // within a second is refused while a heavy one still plays, until ten of any kind fill the
        // window.
        if (static_cast<int>(recent_.size()) >= perSecond_ || (light && lightPerSecond_ > 0 && lights >= lightPerSecond_)) {
            ++skipped_;
            return;
        }
        recent_.push_back({now, light});
    }
    pulses_.push_back({w ? w->clock().frame : 0, kind});
    if (backend_) backend_(kind);
}

std::string_view analyticsEventName(AnalyticsEvent e) {
    switch (e) {
        case AnalyticsEvent::Started: return "started";
        case AnalyticsEvent::Completed: return "completed";
        case AnalyticsEvent::Failed: return "failed";
    }
    return "started";
}

void AnalyticsService::record(AnalyticsEvent e, int32_t level) {
    events_.push_back({world() ? world()->clock().frame : 0, e, level});
}

void FileAnalyticsService::record(AnalyticsEvent e, int32_t level) {
    AnalyticsService::record(e, level);
    // The player's progress is now worth keeping: a page asks its browser not to evict it.
    if (e == AnalyticsEvent::Completed) browser::levelWon();
    std::error_code ec;
    // The error code keeps a failure here from throwing; the check on the stream below then
    // catches it.
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app);
    if (!out) {
        if (!warned_) Log::warning("Analytics events cannot be written to " + file_.string());
        warned_ = true;
        return;
    }
    // The base record() has just appended this event, so back() is this one and the file gets the
    // same frame as the memory.
    nlohmann::json line = {{"event", analyticsEventName(e)}, {"level", level}, {"frame", events().back().frame}};
    out << line.dump() << '\n';
}

}  // namespace engine
