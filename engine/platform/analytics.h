#pragma once
// The analytics service: level started, completed and failed with a level number. The default
// service appends one JSON line per event to analytics.jsonl in the data directory and keeps the
// newest events in memory for tests and the run report (numbered, with a total of all: readers that
// follow the events walk them by number).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/module.h"
#include "engine/core/recent_list.h"

namespace engine {

enum class AnalyticsEvent { Started, Completed, Failed };
std::string_view analyticsEventName(AnalyticsEvent e);

class AnalyticsService : public Module {
public:
    struct Record {
        int64_t frame;
        AnalyticsEvent event;
        int32_t level;
    };
    virtual void levelStarted(int32_t level) { record(AnalyticsEvent::Started, level); }
    virtual void levelCompleted(int32_t level) { record(AnalyticsEvent::Completed, level); }
    virtual void levelFailed(int32_t level) { record(AnalyticsEvent::Failed, level); }
    const RecentList<Record>& events() const { return events_; }

protected:
    virtual void record(AnalyticsEvent e, int32_t level);

private:
    RecentList<Record> events_;
};

// Appends each event to a JSON-lines file as well.
class FileAnalyticsService final : public AnalyticsService {
public:
    explicit FileAnalyticsService(std::filesystem::path file) : file_(std::move(file)) {}

protected:
    void record(AnalyticsEvent e, int32_t level) override;

private:
    std::filesystem::path file_;
    bool warned_ = false;
};

}  // namespace engine
