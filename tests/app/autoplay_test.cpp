// The autoplayer plays the first level to its end through touches alone, and what it did is a
// recording like a person's: replayed, the same run gives the same report.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "run_support.h"

namespace {

using testsupport::readJson;
using testsupport::runGame;

class AutoplayTest : public testsupport::TempDirTest {
protected:
    AutoplayTest() : TempDirTest("autoplay") {}
    testsupport::RunResult play(const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--until-complete", "--seed", "7",
                                         "--data-dir", (dir / (name + "-data")).string(),
                                         "--report", (dir / (name + ".json")).string(), "--dump", "GameManager"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runGame(args, dir);
    }
};

TEST_F(AutoplayTest, CompletesTheFirstLevelAndItsRecordingReplaysTheSameRun) {
    auto r = play("auto", {"--autoplay", "--record", (dir / "touches.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto report = readJson(dir / "auto.json");
    ASSERT_FALSE(report["analytics"].empty());
    bool completed = false;
    for (auto& e : report["analytics"]) completed = completed || (e["event"] == "completed" && e["level"] == 1);
    EXPECT_TRUE(completed) << report["analytics"].dump();
    EXPECT_EQ(report["settings"]["CURRENT_LEVEL"], 2);
    EXPECT_GT(report["settings"]["totalCash"].get<int>(), 0) << "money was banked";

    // Only touches: the recording holds pointer events and nothing else.
    auto touches = readJson(dir / "touches.json");
    ASSERT_FALSE(touches["events"].empty());
    for (auto& e : touches["events"]) EXPECT_TRUE(e.contains("pointer")) << e.dump();

    // What the level came to, as the balancing page reads it.
    ASSERT_FALSE(report["levels"].empty());
    const auto& level = report["levels"][0];
    EXPECT_EQ(level["level"], 1);
    EXPECT_EQ(level["outcome"], "completed");
    EXPECT_GT(level["moneyAtFinish"].get<int>(), 0);
    EXPECT_GT(level["humansMet"].get<int>(), 0);
    EXPECT_GT(level["pantsHung"].get<int>(), 0);
    EXPECT_EQ(level["multiplierStep"], report["settings"]["HighScoreMultiplierIndex"]) << "a first run's step is its best";
    EXPECT_EQ(level["banked"], report["settings"]["totalCash"]);

    r = play("replay", {"--input", (dir / "touches.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto replay = readJson(dir / "replay.json");
    EXPECT_EQ(replay["frames"], report["frames"]);
    EXPECT_EQ(replay["settings"], report["settings"]);
    EXPECT_EQ(replay["analytics"], report["analytics"]);
    EXPECT_EQ(replay["dump"], report["dump"]);
    EXPECT_EQ(replay["levels"], report["levels"]);

    // The same input file again: the very same report, byte for byte.
    r = play("again", {"--input", (dir / "touches.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(dir / "again.json"), bytes(dir / "replay.json"));
}

TEST_F(AutoplayTest, EveryPlayerModelPlaysThroughTouchesAndItsRecordingReplaysTheSameReport) {
    // Level 2 has drops, so that a person's slips show in what the level came to.
    std::set<std::string> outcomes;
    for (const std::string player : {"good", "average", "novice", "idle"}) {
        SCOPED_TRACE(player);
        const auto data = dir / (player + "-data");
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"CURRENT_LEVEL": 2, "GAME_TYPE_0": 2})";
        const auto touches = dir / (player + "-touches.json");
        auto r = testsupport::runGame({"--headless", "--autoplay", "--player", player, "--seed", "4", "--until-outcome", "--data-dir",
                                       data.string(), "--report", (dir / (player + ".json")).string(), "--record", touches.string()},
                                      dir);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        auto report = readJson(dir / (player + ".json"));
        ASSERT_FALSE(report["levels"].empty());
        EXPECT_NE(report["levels"][0]["outcome"], "unfinished") << "--until-outcome ends the run at the first outcome";
        outcomes.insert(report["levels"][0].dump());

        // The recording is a person's: pointer events only; the idle player never drags during the level.
        auto recording = readJson(touches);
        size_t moves = 0;
        for (auto& e : recording["events"]) {
            ASSERT_TRUE(e.contains("pointer")) << e.dump();
            moves += e["pointer"] == "move";
        }
        if (player == "idle") EXPECT_EQ(moves, 0u) << recording.dump();
        else EXPECT_GT(moves, 0u);

        // Replayed from the same saved progress without the autoplayer: the same report.
        const auto replayData = dir / (player + "-replay-data");
        std::filesystem::create_directories(replayData);
        std::ofstream(replayData / "settings.json") << R"({"CURRENT_LEVEL": 2, "GAME_TYPE_0": 2})";
        r = testsupport::runGame({"--headless", "--input", touches.string(), "--seed", "4", "--until-outcome", "--data-dir",
                                  replayData.string(), "--report", (dir / (player + "-replay.json")).string()},
                                 dir);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        auto replay = readJson(dir / (player + "-replay.json"));
        EXPECT_EQ(replay["frames"], report["frames"]);
        EXPECT_EQ(replay["levels"], report["levels"]);
        EXPECT_EQ(replay["settings"], report["settings"]);
        EXPECT_EQ(replay["analytics"], report["analytics"]);
    }
    EXPECT_GT(outcomes.size(), 1u) << "the players played the level alike";
}

TEST_F(AutoplayTest, EachSeedIsAPlayerOfItsOwn) {
    // Players differ (when they first touch, how they aim), so seeds spread over a level's outcomes.
    std::set<std::string> recordings;
    for (const std::string seed : {"1", "2", "3"}) {
        const auto file = dir / ("touches-" + seed + ".json");
        auto r = testsupport::runGame({"--headless", "--autoplay", "--until-complete", "--seed", seed, "--data-dir",
                                       (dir / ("data-" + seed)).string(), "--record", file.string()},
                                      dir);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        recordings.insert(readJson(file)["events"].dump());
    }
    EXPECT_EQ(recordings.size(), 3u);
}

}  // namespace
