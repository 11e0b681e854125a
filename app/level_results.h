#pragma once
// What each level of a run came to, as a designer balancing the levels wants to see it: the level,
// whether it was won, the money the column carried over the finish line, the humans who took a pant,
// the pants hung on the end platform, the multiplier step the money tower reached and the money
// banked; the track played, when the column crossed the finish line, when and where the level ended.
// Watched after every frame of a run without a window; one entry per level scene played (the
// boot scene, which plays no level, has none). The one record of a run's levels: the run report's
// `levels`, --balance (which reads those) and the --summary line all come from it, so they agree.
//
// "Banked" is what the level added to the banked total as saved on disk (the return bonus included):
// money shown but never saved is not banked.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/recent_list.h"
#include "engine/core/reflection.h"

namespace engine {
class AnalyticsService;
class Application;
class SettingsStore;
}  // namespace engine

namespace app {

struct LevelResult {
    int32_t level = 0;
    std::string outcome = "unfinished";  // "completed", "failed" or "unfinished"
    std::string track;                   // "Level2/Track1": the scene and the track object played
    int64_t startFrame = 0;
    std::optional<int64_t> finishFrame;  // the frame the column crossed the finish line
    std::optional<float> finishZ;        // the column's z then
    std::optional<int64_t> endFrame;     // the frame of the outcome (none while unfinished)
    float endZ = 0;                      // the column's z at the outcome, or where it stood when the run stopped
    std::optional<int32_t> moneyAtFinish;  // none: the column never crossed the finish line
    int32_t humansMet = 0;
    int32_t pantsHung = 0;
    int32_t multiplierStep = -1;  // index of the step the tower reached, -1 for none
    std::string multiplierLabel;  // that step's label ("x8"), "" for none
    int32_t banked = 0;
};

class LevelResults {
public:
    // Called after each frame.
    void observe(engine::Application& app, const engine::AnalyticsService& analytics);
    // Called once the application has quit: the store's last save (at quit) may have banked more.
    void afterQuit(const engine::SettingsStore& settings);
    // The newest levels' results (a session of hours does not grow the list); total() counts every
    // level started, completed() every one won.
    const engine::RecentList<LevelResult>& results() const { return results_; }
    uint64_t completed() const { return completed_; }
    engine::Json toJson() const;
    // The --summary line of the run's first level (without a newline):
    //   Level 1 completed: $187 at the finish line, multiplier x8 reached, $254 banked
    //   Level 2 lost: the column ran out of pants, $0 banked
    std::string summaryLine() const;

private:
    void updateBanked(LevelResult& r, const engine::SettingsStore& settings) const;

    uint64_t sceneSerial_ = 0;
    uint64_t analyticsSeen_ = 0;
    uint64_t completed_ = 0;
    bool inLevel_ = false;
    int32_t cashAtStart_ = 0;
    engine::RecentList<LevelResult> results_;
    std::optional<LevelResult> first_;  // kept whole however many levels follow
};

}  // namespace app
