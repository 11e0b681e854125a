// --balance plays every level of a range by every player in worker processes and writes what a
// designer tunes by: a page with a table per level and player, the targets met or missed, charts over
// the levels and the same figures as JSON. Its sums are checked on a fixture of runs; its arguments
// before anything runs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/balance.h"
#include "engine/render/image_file.h"
#include "run_support.h"

namespace {

using app::BalanceCell;
using app::BalanceRun;
using testsupport::readJson;
using testsupport::readText;

// The tests on this fixture run the game and write below its directory; the sums use a plain TEST,
// as they need neither.
class BalanceTest : public testsupport::TempDirTest {
protected:
    BalanceTest() : TempDirTest("balance") {}
};

// Plays 2 levels by 2 players with 2 runs each, which makes 8 runs in 4 cells, then reads the one
// output directory: first the figures, then the page, the plans and the charts.
TEST_F(BalanceTest, PlaysEveryLevelByEveryPlayerAndWritesThePageChartsAndFigures) {
    const auto out = dir / "out";
    auto r = testsupport::runGame({"--balance", "1-2", "--players", "expert,idle", "--runs", "2", "--jobs", "4", "--out", out.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("8/8 runs"), std::string::npos) << r.stderrText;

    auto json = readJson(out / "balance.json");
    ASSERT_EQ(json["cells"].size(), 4u);
    ASSERT_EQ(json["runs"].size(), 8u);
    for (auto& cell : json["cells"]) {
        SCOPED_TRACE(cell.dump());
        EXPECT_EQ(cell["runs"], 2);
        EXPECT_EQ(cell["played"], 2);
        ASSERT_EQ(cell["tracks"].size(), 1u);
        EXPECT_EQ(cell["tracks"][0], cell["level"] == 1 ? "Level1/Track0" : "Level2/Track0");
        // Only the expert is held to finishing; how the idle player fares is left open here.
        if (cell["player"] == "expert") {
            EXPECT_EQ(cell["completed"], 2);
            EXPECT_GT(cell["bankedPerAttempt"]["mean"].get<double>(), 0);
            // A level's time includes its finale, so it must come out longer.
            EXPECT_GT(cell["levelSeconds"]["median"].get<double>(), cell["finaleSeconds"]["median"].get<double>());
            EXPECT_GT(cell["finaleSeconds"]["median"].get<double>(), 0);
        }
    }
    // The runs of one level by one player are its seeds.
    EXPECT_EQ(json["runs"][0]["seed"], 1);
    // Four workers may finish in any order, yet the list must not depend on it: the expert's seeds
    // 1 and 2 come first.
    EXPECT_EQ(json["runs"][1]["seed"], 2);
    EXPECT_EQ(json["runs"][0]["player"], "expert");

    const std::string page = readText(out / "balance.md");
    EXPECT_NE(page.find("# Balance: levels 1-2"), std::string::npos) << page;
    EXPECT_NE(page.find("| the expert completes every level | yes |"), std::string::npos) << page;
    EXPECT_NE(page.find("| 2 | Level2/Track0 | idle |"), std::string::npos) << page;
    // Each level's plan beside the page, named by the page and the figures.
    for (int level : {1, 2}) {
        const std::string plan = "plan-" + std::to_string(level) + ".png";
        EXPECT_NE(page.find("| " + std::to_string(level) + " | [" + plan + "](" + plan + ") |"), std::string::npos) << page;
        // Reading the image back shows more than the file's being there: it has to decode.
        EXPECT_TRUE(engine::readImage(out / plan)) << plan;
        EXPECT_EQ(json["plans"][level - 1], (nlohmann::json{{"level", level}, {"plan", plan}}));
    }
    for (const char* chart : {"completion", "banked", "money", "length", "finale", "failures"}) {
        const std::string file = std::string("balance-") + chart + ".svg";
        EXPECT_NE(page.find(file), std::string::npos) << file;
        const std::string svg = readText(out / file);
        // rfind from position 0 can match only at the start, so this asks that the file begins
        // with the tag.
        EXPECT_EQ(svg.rfind("<svg", 0), 0u) << file;
        if (std::string(chart) != "failures") {
            EXPECT_NE(svg.find("<path d=\"M"), std::string::npos) << file << " has its curves";
        }
    }
}

// A fixture of runs: what the cells and the targets make of them.
BalanceRun run(int level, const char* player, const char* outcome, double banked, double endZ = 0) {
    BalanceRun r;
    r.level = level;
    r.player = player;
    r.played = true;
    r.outcome = outcome;
    r.track = "Level" + std::to_string(level) + "/Track0";
    r.banked = banked;
    // The start is not 0, so that times must be taken as differences: a completed run lasts 41 - 1
    // = 40 seconds, 41 - 31 = 10 of them the finale. An unfinished run keeps the default finish
    // and end.
    r.startSeconds = 1;
    if (std::string(outcome) == "completed") {
        r.moneyAtFinish = banked / 2;
        r.finishSeconds = 31;
        r.endSeconds = 41;
    } else if (std::string(outcome) == "failed") {
        r.endSeconds = 12;
        r.endZ = endZ;
    }
    return r;
}

TEST(BalanceSumsTest, CellsCountAttemptsAndTargetsNameWhereTheyMiss) {
    std::vector<BalanceRun> runs = {
        run(1, "expert", "completed", 600), run(1, "expert", "completed", 400),
        run(1, "good", "completed", 500),   run(1, "good", "failed", 0, 80.4),
        run(1, "idle", "completed", 350),   run(1, "idle", "unfinished", 0),
    };
    BalanceRun broken;  // a worker that crashed counts as a run, not as an attempt
    broken.level = 1;
    broken.player = "good";
    runs.push_back(broken);

    // Three runs carry this player's name: one completed with 500 banked, one failed at z 80.4,
    // and the broken one, whose played was not set. Rate and mean divide by the 2 played: 1 / 2 =
    // 0.5 and (500 + 0) / 2 = 250.
    const BalanceCell good = app::summariseCell(1, "good", runs);
    EXPECT_EQ(good.runs, 3);
    EXPECT_EQ(good.played, 2);
    EXPECT_EQ(good.completed, 1);
    EXPECT_EQ(good.failed, 1);
    EXPECT_DOUBLE_EQ(good.completionRate, 0.5);
    EXPECT_DOUBLE_EQ(good.bankedMean, 250) << "a failed attempt banks nothing and counts";
    // Half of 500, from the one completed run; counting the failed run's 0 would give 125.
    EXPECT_EQ(good.moneyAtFinishMean, 250) << "money at the finish of the runs that crossed it only";
    EXPECT_EQ(good.failureZ, std::vector<double>{80.4});
    EXPECT_EQ(good.levelSecondsMedian, 40);
    EXPECT_EQ(good.finaleSecondsMax, 10);
    EXPECT_EQ(good.longestSeconds, 40);

    const BalanceCell expert = app::summariseCell(1, "expert", runs);
    EXPECT_DOUBLE_EQ(expert.bankedMedian, 500);
    const BalanceCell idle = app::summariseCell(1, "idle", runs);
    EXPECT_EQ(idle.unfinished, 1);

    const auto targets = app::checkTargets({expert, good, idle});
    // Looks a target up by the start of its text, so the cases need not spell it out in full. With
    // no match it records a failure and returns an empty target, so the remaining cases still run.
    auto find = [&](const std::string& start) {
        for (const auto& t : targets)
            if (t.target.rfind(start, 0) == 0) return t;
        ADD_FAILURE() << start;
        return app::BalanceTarget{};
    };
    struct Case {
        const char* target;
        // Three states: met, missed, or empty when the runs given cannot answer it.
        std::optional<bool> met;
        const char* detail;
    };
    const Case cases[] = {
        {"every run ends", false, "level 1 idle: 1 runs did not end"},
        {"the expert completes every level", true, ""},
        {"good completes at least 90 %", false, "level 1 good: 50 %"},
        {"average completes at least 85 %", std::nullopt, "not measured"},
        {"skill pays", true, ""},  // expert 500 >= good 250; no average to hold idle to
        {"pacing: finish line to completion", true, ""},
        {"pacing: a whole level", true, ""},
        {"every level plays a track of its own", std::nullopt, "not measured (one level)"},
        {"the expert banks at least 1.5x", std::nullopt, "not measured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto t = find(c.target);
        EXPECT_EQ(t.met, c.met);
        // The detail is matched by its start as well, so an empty string in the table accepts
        // whatever detail comes.
        EXPECT_EQ(t.detail.rfind(c.detail, 0), 0u) << t.detail;
    }

    // Skill that does not pay (between the players played, whoever is left out), and a track played
    // twice, are named with their figures.
    std::vector<BalanceRun> more = {run(2, "expert", "completed", 100), run(2, "novice", "completed", 300)};
    // run() would name Level2/Track0; both get level 1's track so that the two levels share one.
    more[0].track = more[1].track = "Level1/Track0";
    // The expert's cell for level 1 comes along so that there are two levels to compare tracks
    // between.
    const auto misses = app::checkTargets(
        {expert, app::summariseCell(2, "expert", more), app::summariseCell(2, "novice", more)});
    for (const auto& t : misses) {
        if (t.target.rfind("skill pays", 0) == 0) {
            // met is an optional: an empty one does not equal false, so a target that was not
            // measured fails here.
            EXPECT_EQ(t.met, false);
            EXPECT_EQ(t.detail, "level 2: expert $100 < novice $300");
        }
        if (t.target.rfind("every level plays a track", 0) == 0) {
            EXPECT_EQ(t.met, false);
            EXPECT_EQ(t.detail, "1 different tracks in 2 levels: Level1/Track0 in levels 1, 2");
        }
    }
}

TEST_F(BalanceTest, RejectsBadArguments) {
    // Each entry pairs the arguments with the text expected of the refusal. They cover zero, a
    // range running backwards, an open range, a count of 0 or of no digits, an unknown player, a
    // player named twice, and options given without --balance.
    testsupport::expectRefused({{{"--balance", "0"}, "--balance expects a level number or a range"},
                                {{"--balance", "3-2"}, "--balance expects a level number or a range"},
                                {{"--balance", "1-"}, "--balance expects a level number or a range"},
                                {{"--balance", "1", "--runs", "0"}, "--runs expects a number of runs"},
                                {{"--balance", "1", "--jobs", "x"}, "--jobs expects a number of workers"},
                                {{"--balance", "1", "--players", "good,pro"}, "--players expects player names"},
                                {{"--balance", "1", "--players", "good,good"}, "--players expects player names"},
                                {{"--runs", "5"}, "need --balance"},
                                {{"--players", "good"}, "need --balance"}},
                               dir);
}

}  // namespace
