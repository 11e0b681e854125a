#pragma once
// indigo-run --balance FIRST-LAST: plays every level of the range headless by every player model
// (autoplay.h) over seeds 1..N, each run in a worker process of its own (as many at once as there
// are cores; a run's result depends only on its level, player and seed), and writes what a designer
// tunes a level by: balance.md with a table per level and player (completion rate, money at the
// finish, banked per attempt, where the failures happened, the level's and the finale's length), the
// targets the levels are tuned to and whether the runs meet them, SVG charts of the curves over the
// levels, a plan of each level (plan.h: the expert's path and where every player lost pants), and
// balance.json with the same figures and every run. docs/scene-format.md says how to read it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/plan.h"

namespace app {

struct BalanceOptions {
    int firstLevel = 1, lastLevel = 1;
    std::vector<std::string> players;  // none: every player model
    int runs = 12;                     // seeds per level and player
    int jobs = 0;                      // 0: one per core
    std::filesystem::path outDir = "balance";
    std::filesystem::path assetsDir;
};

// Returns the exit status: 0 when every run played, 1 when a worker failed, 2 when nothing could run.
int runBalance(const BalanceOptions& options);

// indigo-run --plan LEVEL --out FILE: the runs of --balance for the one level (options.firstLevel),
// drawn as its plan into `picture`. The same exit statuses; 1 too when no run began the level.
int runPlan(const BalanceOptions& options, const std::filesystem::path& picture);

// One run as its worker's report told it.
struct BalanceRun {
    int level = 0;
    std::string player;
    int seed = 0;
    bool played = false;             // the worker exited cleanly and wrote its report
    std::string outcome = "unfinished";  // "completed", "failed", "unfinished" (cut off before an outcome)
    std::string track;
    std::optional<double> moneyAtFinish;  // none: never crossed the finish line
    double banked = 0;
    int multiplierStep = -1;
    int humansMet = 0, pantsHung = 0;
    double startSeconds = 0;
    std::optional<double> finishSeconds, endSeconds;  // from the start of the worker's run
    double endZ = 0;
    std::optional<double> finishZ;  // the player root's z as the column crossed the finish line
    std::optional<PlanTrace> trace;  // the worker's trace of the level (its path kept for the first player only)
};

// What the runs of one level by one player came to.
struct BalanceCell {
    int level = 0;
    std::string player;
    std::vector<std::string> tracks;  // every track those runs played (one, unless the content varies)
    int runs = 0, played = 0, completed = 0, failed = 0, unfinished = 0;
    double completionRate = 0;                          // of the runs played, 0 to 1
    std::optional<double> moneyAtFinishMean, moneyAtFinishMedian;  // of the runs that crossed
    double bankedMean = 0, bankedMedian = 0;            // per attempt: failed runs count with what they banked
    std::optional<double> levelSecondsMedian, levelSecondsMin, levelSecondsMax;    // start to completion
    std::optional<double> finaleSecondsMedian, finaleSecondsMax;                   // finish line to completion
    std::optional<double> longestSeconds;               // start to outcome, of every run that ended
    std::vector<double> failureZ;                       // sorted
    std::optional<double> finishZ;                      // the median of the runs that crossed: failures' z beside it
};

BalanceCell summariseCell(int level, const std::string& player, const std::vector<BalanceRun>& runs);

// One target of the level design and whether the cells meet it ("not measured" when the levels or
// players it needs were not played).
struct BalanceTarget {
    std::string target;
    std::optional<bool> met;
    std::string detail;  // the figures that miss it, or what is missing to measure it
};

std::vector<BalanceTarget> checkTargets(const std::vector<BalanceCell>& cells);

}  // namespace app
