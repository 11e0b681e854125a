// What a run without a window tells a person: the --summary line, the short console and the exit
// status, from the same record as the report's `levels` and --balance.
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
    static int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(RunSummaryTest, TheSummaryTheReportAndBalanceAgreeOnEveryFigureOfOneRun) {
    // Autoplay wins the first level and taps the next-level button: the line is still the first level's.
    // The run is the one --balance makes of seed 1, from a banked total that is not 0 (the return bonus).
    testsupport::writeFile(dir / "data" / "settings.json", R"({"totalCash": 500})");
    auto r = testsupport::runGame({"--headless", "--autoplay", "--until-complete", "--frames", "10800", "--seed", "1", "--summary",
                                   "--data-dir", (dir / "data").string(), "--report", (dir / "report.json").string()},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const std::string out = stdoutText();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out, m, std::regex(R"(Level 1 completed: \$(\d+) at the finish line, tower step (\$\d+) reached, \$(\d+) banked\n)")))
        << out;
    json report = testsupport::readJson(dir / "report.json");
    EXPECT_EQ(report["scene"], "Level2") << "the next level was loaded";
    const json& level = report["levels"][0];
    EXPECT_EQ(level["outcome"], "completed");
    EXPECT_EQ(std::stoi(m[1]), level["moneyAtFinish"].get<int>());
    EXPECT_EQ(std::stoi(m[3]), level["banked"].get<int>());
    EXPECT_EQ(level["banked"].get<int>(), report["settings"]["totalCash"].get<int>() - 500) << "what the level added, as saved";
    EXPECT_GT(level["banked"].get<int>(), 15);
    std::string lastStep;
    for (auto& e : report["log"])
        if (e["text"].get<std::string>().rfind("Here and last mult is = Step ", 0) == 0) lastStep = e["text"].get<std::string>().substr(29);
    EXPECT_EQ(m[2].str(), lastStep);

    // Frames and money are whole numbers in the report, as they are in the game.
    for (const char* key : {"startFrame", "finishFrame", "endFrame", "moneyAtFinish"}) EXPECT_TRUE(level[key].is_number_integer()) << key;

    // --balance of the same level with one run plays seed 1 from a fresh store: its figures are the
    // same level's (the banked money without the return bonus, which a fresh store does not get).
    auto b = testsupport::runGame({"--balance", "1", "--players", "expert", "--runs", "1", "--out", (dir / "balance").string()}, dir);
    ASSERT_EQ(b.exitCode, 0) << b.stderrText;
    const json balance = testsupport::readJson(dir / "balance" / "balance.json");
    ASSERT_EQ(balance["runs"].size(), 1u);
    const json& run = balance["runs"][0];
    EXPECT_EQ(run["seed"], 1);
    EXPECT_EQ(run["outcome"], "completed");
    EXPECT_EQ(run["track"], level["track"]);
    EXPECT_EQ(run["moneyAtFinish"], level["moneyAtFinish"]);
    EXPECT_EQ(run["humansMet"], level["humansMet"]);
    EXPECT_EQ(run["pantsHung"], level["pantsHung"]);
    EXPECT_EQ(run["multiplierStep"], level["multiplierStep"]);
    EXPECT_EQ(run["banked"].get<int>(), level["banked"].get<int>() - 15);
    EXPECT_NEAR(run["finishSeconds"].get<double>() * 60, level["finishFrame"].get<double>(), 0.05) << "seconds to the thousandth";
    EXPECT_EQ(balance["cells"][0]["bankedPerAttempt"]["mean"], run["banked"]);
}

TEST_F(RunSummaryTest, ARunStoppedWhileTheWinsMoneyStillFliesKeepsItAll) {
    // The whole level first: the frame of the win and the total banked once the money has landed.
    auto whole = testsupport::runGame({"--headless", "--autoplay", "--data-dir", (dir / "whole").string(), "--report",
                                       (dir / "whole.json").string()},
                                      dir);
    ASSERT_EQ(whole.exitCode, 0) << whole.stderrText;
    json full = testsupport::readJson(dir / "whole.json");
    int64_t won = -1;
    for (auto& e : full["analytics"])
        if (e["event"] == "completed") won = e["frame"];
    ASSERT_GT(won, 0);
    // Stopped 10 frames after the win, while sprites are still on their way to the total.
    auto cut = testsupport::runGame({"--headless", "--autoplay", "--frames", std::to_string(won + 10), "--data-dir",
                                     (dir / "cut").string(), "--report", (dir / "cut.json").string(), "--dump", "GameManager"},
                                    dir);
    ASSERT_EQ(cut.exitCode, 0) << cut.stderrText;
    json stopped = testsupport::readJson(dir / "cut.json");
    EXPECT_EQ(stopped["scene"], "Level1");
    EXPECT_LT(stopped["dump"]["GameManager"][0]["fields"]["playerPrefMoney"], full["settings"]["totalCash"]) << "not all landed yet";
    EXPECT_EQ(stopped["settings"]["CURRENT_LEVEL"], 2);
    EXPECT_EQ(stopped["settings"]["totalCash"], full["settings"]["totalCash"]);
    EXPECT_EQ(stopped["levels"][0]["banked"], full["levels"][0]["banked"]);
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

TEST_F(RunSummaryTest, ADefaultRunPrintsAShortConsoleAndVerboseEveryLine) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "default");
        std::vector<std::string> args = {"--headless", "--autoplay", "--summary", "--data-dir", (dir / (verbose ? "v" : "d")).string(),
                                         "--report", (dir / "report.json").string()};
        if (verbose) args.push_back("--verbose");
        auto r = testsupport::runGame(args, dir);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        const std::string console = stdoutText() + r.stderrText;
        const bool debugShown = console.find("anchor pos = ") != std::string::npos;
        const bool placeholderShown = console.find("Uncomment methods to enable analytics!") != std::string::npos;
        EXPECT_EQ(debugShown, verbose);
        EXPECT_EQ(placeholderShown, verbose);
        EXPECT_EQ(console.find("Here and last mult is = ") != std::string::npos, verbose);
        if (!verbose) {
            EXPECT_LE(lines(console), 10) << console;
        } else {
            EXPECT_GT(lines(console), 100);
        }
        // The log keeps every line either way.
        json report = testsupport::readJson(dir / "report.json");
        int anchors = 0, placeholders = 0;
        for (auto& e : report["log"]) {
            const std::string text = e["text"];
            anchors += text.rfind("anchor pos = ", 0) == 0;
            placeholders += e["level"] == "warning" && (text == "Uncomment methods to enable analytics!" ||
                                                         text == "Your create level logic here:Spawning prefabsPre-calculating variables etc.");
        }
        EXPECT_GT(anchors, 10);
        EXPECT_EQ(placeholders, 4) << "two per level scene";
    }
}

TEST_F(RunSummaryTest, AStoreNearTheLimitStaysAtTheLargestTotalThroughAWholeLevel) {
    // It turned negative after a win: the +15 and the payout wrapped.
    testsupport::writeFile(dir / "data" / "settings.json", R"({"totalCash": 2147483640})");
    auto r = testsupport::runGame({"--headless", "--autoplay", "--summary", "--data-dir", (dir / "data").string(), "--report",
                                   (dir / "report.json").string(), "--dump", "GameManager", "--dump", "Text"},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    json report = testsupport::readJson(dir / "report.json");
    EXPECT_EQ(report["levels"][0]["outcome"], "completed");
    EXPECT_EQ(report["settings"]["totalCash"], 2147483647);
    EXPECT_EQ(report["levels"][0]["banked"], 7);
    EXPECT_EQ(report["dump"]["GameManager"][0]["fields"]["playerPrefMoney"], 2147483647) << "the next level's set-up";
    bool shown = false;
    for (auto& t : report["dump"]["Text"]) shown = shown || t["fields"]["text"] == "2147483647";
    EXPECT_TRUE(shown) << "the banked total's label";
    EXPECT_NE(stdoutText().find("$7 banked"), std::string::npos) << stdoutText();
}

TEST_F(RunSummaryTest, ARunWhoseSavesFailedExitsWithAnErrorInsteadOfSayingBanked) {
    // Every save fails, as with a full disk: a directory stands where the settings file should be (a data
    // directory that cannot be made at all is refused before the run).
    std::filesystem::create_directories(dir / "data" / "settings.json");
    auto r = testsupport::runGame({"--headless", "--autoplay", "--summary", "--data-dir", (dir / "data").string()}, dir);
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_NE(r.stderrText.find("indigo-run: the progress was not saved: could not save "), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find(", 1 errors\n"), std::string::npos) << r.stderrText;
    EXPECT_NE(stdoutText().find("completed"), std::string::npos);
    EXPECT_NE(stdoutText().find(", $0 banked"), std::string::npos) << "nothing was written: " << stdoutText();
}

}  // namespace
