// The autoplayer plays the first level to its end through touches alone, and what it did is a
// recording like a person's: replayed, the same run gives the same report.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

// The expert's lane is judged by the way there as well as by where it ends: a barrier or a gap beside the
// column (its front past it, its back to come) is not crossed, and a gap beside the column counts for
// more than one further on. Each track is the second scene with a track of its own; the column is ten
// pants long when it gets there.
TEST_F(AutoplayTest, TheExpertNeitherSweepsABarrierBesideTheColumnNorTurnsIntoAGapForOneAhead) {
    struct Case {
        const char* name;
        std::vector<float> holes;  // z of the drops, whose 4 units the road leaves out
        const char* pieces;
        const char* sound;  // what must not be heard
    };
    const Case cases[] = {
        // Pants on the far side show up while the column is passing a barrier on the centre line.
        {"barrier", {},
         R"({"name": "PantsLine@15", "template": "pants-line", "position": [2.5, 0, 15]},
            {"name": "PantsLine@30", "template": "pants-line", "position": [2.5, 0, 30]},
            {"name": "Obstacle@60", "template": "obstacle", "position": [0, 0, 60]},
            {"name": "PantsLine@100", "template": "pants-line", "position": [-2.5, 0, 100]})",
         "obstacle"},
        // A pit on the centre line, and 29 on a bridge whose gaps take in the pit's sides.
        {"pit-then-bridge", {80, 109},
         R"({"name": "PantsLine@15", "template": "pants-line", "position": [0, 0, 15]},
            {"name": "PantsLine@30", "template": "pants-line", "position": [0, 0, 30]},
            {"name": "PantsLine@68", "template": "pants-line", "position": [2.5, 0, 68]},
            {"name": "DropMiddle@80", "template": "drop-middle", "position": [0, 0, 80]},
            {"name": "PantsLine@97", "template": "pants-line", "position": [1.2, 0, 97]},
            {"name": "DropSides@109", "template": "drop-sides", "position": [0, 0, 109]})",
         "fall"},
    };
    std::string scene = testsupport::readText(std::filesystem::path(INDIGO_SOURCE_ASSETS) / "scenes/level-2.json");
    const size_t from = scene.find("    // @tracks"), to = scene.find("// @end-tracks");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const size_t levels = scene.find("\"levels\": [");
    ASSERT_NE(levels, std::string::npos);
    scene.replace(levels, scene.find(']', levels) - levels + 1, R"("levels": [ "#level0" ])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string roads;
        float at = -6;
        std::vector<float> ends = c.holes;
        ends.push_back(1e9f);
        for (float hole : ends) {
            const float end = std::min(hole - 2, 246.0f);
            roads += R"({"name": "Road)" + std::to_string(roads.size()) + R"(", "template": "road", "position": [0, -1, )" +
                     std::to_string((at + end) / 2) + "], \"scale\": [9, 1, " + std::to_string(end - at) + "]},\n";
            at = hole + 2;
        }
        std::string mine = scene;
        const size_t a = mine.find("    // @tracks"), b = mine.find("// @end-tracks");
        mine.replace(a, b - a, R"({ "id": "level0", "name": "Track0", "active": false, "components": [ { "type": "LevelScript" } ],
          "children": [ )" + roads + c.pieces + " ] },\n    ");
        const auto file = dir / (std::string(c.name) + ".json");
        testsupport::writeFile(file, mine);
        const auto report = dir / (std::string(c.name) + "-report.json");
        auto r = testsupport::runGame({"--headless", "--autoplay", "--seed", "3", "--until-outcome", "--scene-file", file.string(),
                                       "--data-dir", (dir / (std::string(c.name) + "-data")).string(), "--report", report.string()},
                                      dir);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        const auto played = readJson(report);
        ASSERT_FALSE(played["levels"].empty()) << r.stderrText;
        EXPECT_EQ(played["levels"][0]["outcome"], "completed");
        int heard = 0;
        for (auto& e : played["sounds"]) heard += e["name"] == c.sound;
        EXPECT_EQ(heard, 0) << c.sound;
        EXPECT_GE(played["levels"][0]["pantsHung"].get<int>() + played["levels"][0]["humansMet"].get<int>(), 10) << played["levels"][0].dump();
    }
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
