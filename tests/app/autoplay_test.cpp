// The autoplayer plays the first level to its end through touches alone, and what it did is a
// recording like a person's: replayed, the same run gives the same report.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using testsupport::readJson;
using testsupport::runGame;

class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testsupport::makeTempDir("autoplay"); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    testsupport::RunResult play(const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--until-complete", "--seed", "7",
                                         "--data-dir", (dir / (name + "-data")).string(),
                                         "--report", (dir / (name + ".json")).string(), "--dump", "GameManager"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runGame(args, dir);
    }
    std::filesystem::path dir;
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

    r = play("replay", {"--input", (dir / "touches.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto replay = readJson(dir / "replay.json");
    EXPECT_EQ(replay["frames"], report["frames"]);
    EXPECT_EQ(replay["settings"], report["settings"]);
    EXPECT_EQ(replay["analytics"], report["analytics"]);
    EXPECT_EQ(replay["dump"], report["dump"]);
}

}  // namespace
