#pragma once
// The line a person reads after a run without a window (--summary): the level played, how it ended,
// the run's money at the finish line, the multiplier step the money tower reached and the banked total:
//
//   Level 1 completed: $187 at the finish line, multiplier x8 reached, $254 banked
//   Level 2 lost: the column ran out of pants, $0 banked
//
// Watched after every frame: the level is the first one started in the run; its figures are read from
// its run controller while its scene is live, so a next level loaded after the win does not change them.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Application;
class AnalyticsService;
}  // namespace engine

namespace app {

class RunSummary {
public:
    void afterFrame(engine::Application& app, const engine::AnalyticsService& analytics);
    // The summary line (without a newline); says so when no level was played.
    std::string line() const;

private:
    uint64_t eventsSeen_ = 0;
    int started_ = 0;
    std::optional<int> level_;
    std::string scene_;
    bool completed_ = false, failed_ = false, sceneLeft_ = false;
    std::optional<int> finishMoney_;
    std::string multiplier_;
    int banked_ = 0;
};

}  // namespace app
