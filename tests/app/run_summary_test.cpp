// --summary: the one line a run without a window ends with, for a won and for a lost level.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "run_support.h"

namespace {

using nlohmann::json;

class RunSummaryTest : public testsupport::TempDirTest {
protected:
    RunSummaryTest() : TempDirTest("summary") {}
    std::string stdoutText() const { return testsupport::readText(dir / "stdout.txt"); }
};

TEST_F(RunSummaryTest, AWonLevelGivesItsMoneyMultiplierAndBankedTotal) {
    // Autoplay wins the first level and taps the next-level button: the line is still the first level's.
    auto r = testsupport::runGame({"--headless", "--autoplay", "--until-complete", "--summary", "--data-dir",
                                   (dir / "data").string(), "--report", (dir / "report.json").string(), "--dump",
                                   "GameManager"},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const std::string out = stdoutText();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out, m, std::regex(R"(Level 1 completed: \$(\d+) at the finish line, multiplier (\$\d+) reached, \$(\d+) banked\n)")))
        << out;
    json report = testsupport::readJson(dir / "report.json");
    EXPECT_EQ(report["scene"], "Level2") << "the next level was loaded";
    EXPECT_EQ(std::stoi(m[3]), report["settings"]["totalCash"].get<int>()) << "the banked total as stored";
    EXPECT_GT(std::stoi(m[1]), 0);
    std::string lastStep;
    for (auto& e : report["log"])
        if (e["text"].get<std::string>().rfind("Here and last mult is = Step ", 0) == 0) lastStep = e["text"].get<std::string>().substr(29);
    EXPECT_EQ(m[2].str(), lastStep);
}

TEST_F(RunSummaryTest, ALostLevelSaysSo) {
    // Straight on into the tests' own track's drop on the right, past the last pickup on the left.
    testsupport::writeFile(dir / "drag.json", R"({"screen": [1080, 1920], "events": [
        {"frame": 30, "pointer": "down", "x": 540, "y": 900}, {"frame": 600, "pointer": "move", "x": 640, "y": 900}]})");
    const auto track = std::filesystem::path(INDIGO_SOURCE_ASSETS).parent_path() / "tests/app/scenes/scripted-track.json";
    auto r = testsupport::runGame({"--headless", "--frames", "1200", "--scene-file", track.string(), "--summary", "--data-dir",
                                   (dir / "data").string(), "--input", (dir / "drag.json").string()},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(stdoutText(), "Level 1 lost: the column ran out of pants, $0 banked\n");
}

}  // namespace
