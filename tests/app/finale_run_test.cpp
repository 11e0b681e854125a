// The shipped first level played whole by the executable: a scripted drag from the first touch
// collects pants, the humans take theirs, the rest are hung, the money tower pays out and the level is
// completed; the report holds the saved progress and the analytics events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

using nlohmann::json;

class FinaleRunTest : public testsupport::TempDirTest {
protected:
    FinaleRunTest() : TempDirTest("finale-run") {}
};

// The steering targets of the drag, by frame: the loose pants of the track, clear of the obstacle and
// the drop on the right (one world unit is about 48 pixels of drag).
constexpr const char* kDrag = R"({"screen": [1080, 1920], "events": [
    {"frame": 30, "pointer": "down", "x": 540, "y": 800},
    {"frame": 80, "pointer": "move", "x": 468, "y": 800}, {"frame": 125, "pointer": "move", "x": 612, "y": 800},
    {"frame": 170, "pointer": "move", "x": 540, "y": 800}, {"frame": 205, "pointer": "move", "x": 420, "y": 800},
    {"frame": 245, "pointer": "move", "x": 660, "y": 800}, {"frame": 290, "pointer": "move", "x": 540, "y": 800},
    {"frame": 630, "pointer": "move", "x": 444, "y": 800}, {"frame": 890, "pointer": "move", "x": 420, "y": 800},
    {"frame": 930, "pointer": "move", "x": 540, "y": 800}, {"frame": 1000, "pointer": "up", "x": 540, "y": 800}]})";

TEST_F(FinaleRunTest, TheFirstLevelPlaysFromTheFirstTouchToCompletion) {
    testsupport::writeFile(dir / "drag.json", kDrag);
    auto r = testsupport::runGame({"--headless", "--until-complete", "--data-dir", (dir / "data").string(), "--input",
                                   (dir / "drag.json").string(), "--report", (dir / "report.json").string(), "--dump",
                                   "GameManager", "--dump", "HumanMachineScript", "--dump", "PlayerScript", "--dump",
                                   "DroppedHumanScript"},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    json report = testsupport::readJson(dir / "report.json");
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["scene"], "Level1");

    // Analytics: the level started and was completed, once each.
    std::vector<std::string> events;
    int completedAt = -1;
    for (auto& e : report["analytics"]) {
        events.push_back(e["event"].get<std::string>() + " " + std::to_string(e["level"].get<int>()));
        if (e["event"] == "completed") completedAt = e["frame"];
    }
    EXPECT_EQ(events, (std::vector<std::string>{"started 1", "completed 1"}));
    EXPECT_EQ(report["frames"].get<int>(), completedAt + 301) << "the run ends 5 s after the completion";

    // The humans took pants: the column that reached the machine, less three, and at least one.
    const json& machine = report["dump"]["HumanMachineScript"][0]["fields"];
    EXPECT_TRUE(machine["calledCoroutine"].get<bool>());
    EXPECT_GE(machine["instantiateNumb"].get<int>(), 1);
    EXPECT_EQ(machine["instantiatedNumb"], machine["instantiateNumb"]);
    int taken = 0;
    for (auto& figure : report["dump"]["DroppedHumanScript"]) taken += figure["fields"]["isEnteredPants"].get<bool>();
    EXPECT_GE(taken, 1);
    const json& column = report["dump"]["PlayerScript"][0]["fields"];
    EXPECT_TRUE(column["pants"].empty()) << "every pant was taken or hung";
    EXPECT_EQ(column["index"].get<int>() + taken, machine["instantiateNumb"].get<int>() + 3)
        << "the pants that reached the machine were taken or hung";

    // The tower reached a step, which is the stored best; the banked total is stored whole.
    const json& game = report["dump"]["GameManager"][0]["fields"];
    EXPECT_TRUE(game["isSuccess"].get<bool>());
    EXPECT_GT(game["instantaitedMoneyCount"].get<int>(), 0);
    std::string lastStep;
    int anchors = 0;
    for (auto& e : report["log"]) {
        const std::string text = e["text"];
        if (text.rfind("Here and last mult is = ", 0) == 0) lastStep = text.substr(24);
        anchors += text.rfind("anchor pos = ", 0) == 0;
    }
    ASSERT_FALSE(lastStep.empty());
    const json& steps = game["multipliers"];
    // Steps are referenced by path ("/Finale/Step x2"); the log names the object.
    const auto best = std::find_if(steps.begin(), steps.end(), [&](const json& path) {
                          const std::string p = path.get<std::string>();
                          return p.size() > lastStep.size() && p.ends_with("/" + lastStep);
                      }) - steps.begin();
    ASSERT_LT(best, static_cast<long>(steps.size())) << lastStep;
    EXPECT_GE(steps.size(), 8u);

    const json& settings = report["settings"];
    EXPECT_EQ(settings["CURRENT_LEVEL"], 2);
    EXPECT_EQ(settings["GAME_TYPE_0"], 2);
    EXPECT_EQ(settings["HighScoreMultiplierIndex"].get<long>(), best);
    EXPECT_EQ(settings["totalCash"], game["playerPrefMoney"]) << "every flying sprite's money is in the stored total";
    EXPECT_GT(settings["totalCash"].get<int>(), 17 * taken);
    EXPECT_GE(anchors, std::min(80, game["instantaitedMoneyCount"].get<int>()) + 3 * taken);

    // No warnings beyond the framework's two fixed ones.
    int warnings = 0;
    for (auto& e : report["log"]) warnings += e["level"] == "warning";
    EXPECT_EQ(warnings, 2) << report["log"].dump(1);
}

}  // namespace
