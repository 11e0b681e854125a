// The shipped boot and level scenes, played by the executable: the boot scene dispatches to the saved
// level, the test key completes it, and the progress carries over to the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

using nlohmann::json;
using testsupport::readJson;
using testsupport::runGame;

// Plays the game without a window from scripted input files and checks the progress it saves, the
// events it sends and the state of its UI objects. SetUp writes three inputs, and play() runs one
// of them against a named data directory and returns the parsed report. That directory is the
// state that links runs: reusing a name continues from the saved level, while a new name starts
// afresh. The static helpers pick single facts out of a report, so the tests can compare them with
// frame numbers taken from the input.
class LevelFlowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeTempDir("flow");
        testsupport::writeFile(dir / "press-n.json", R"({"events": [{"frame": 10, "key": "N"}]})");
        // A tap on the touch panel once touches are accepted, a short drag, then the test key.
        testsupport::writeFile(dir / "tap-n.json", R"({"screen": [1080, 1920], "events": [
            {"frame": 30, "pointer": "down", "x": 540, "y": 900}, {"frame": 35, "pointer": "move", "x": 810, "y": 900},
            {"frame": 40, "pointer": "up", "x": 810, "y": 900}, {"frame": 60, "key": "N"}]})");
        testsupport::writeFile(dir / "no-input.json", R"({"events": []})");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, so
        // cleanup cannot turn a passed test into a failed one.
        std::filesystem::remove_all(dir, ec);
    }
    // dataDir, input and report are names inside the temporary directory. The default of 30 frames
    // covers the key at frame 10 but ends before the tap, whose first event is at frame 30, so the
    // tap input needs a larger count.
    json play(const std::string& dataDir, const std::string& input, const std::string& report, int frames = 30) {
        auto r = runGame({"--headless", "--frames", std::to_string(frames), "--seed", "3", "--data-dir",
                          (dir / dataDir).string(), "--input", (dir / input).string(), "--report",
                          (dir / report).string(), "--dump", "DisableOnLevelComplete", "--dump", "DisableOnLevelStart",
                          "--dump", "TouchControlRunnerDrag", "--dump", "LevelCanvasManager"},
                         dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return readJson(dir / report);
    }
    // The dump entry of the drag hint (the level's other DisableOnLevelStart is the tutorial's).
    static json dragHint(const json& report) {
        for (auto& e : report["dump"]["DisableOnLevelStart"])
            if (e["path"] == "LevelUI/HudCanvas/StartCanvas/DragHint") return e;
        // When the hint is missing from the dump the result is a null value. Indexing it with
        // "active" gives null again, which equals neither true nor false, so the caller's check
        // fails without a crash.
        return json();
    }
    // The haptic pulses of one kind (the run itself pulses at every pickup).
    static json pulses(const json& report, const std::string& kind) {
        json out = json::array();
        // Whole entries are kept, frame included, so a caller can check when a pulse came as well
        // as how many there were.
        for (auto& h : report["haptics"])
            if (h["kind"] == kind) out.push_back(h);
        return out;
    }
    static int logCount(const json& report, const std::string& level, const std::string& text) {
        return static_cast<int>(std::count_if(report["log"].begin(), report["log"].end(), [&](const json& e) {
            // Both level and text must match in full; a message that only contains the text is not
            // counted.
            return e["level"] == level && e["text"] == text;
        }));
    }
    // "started 1", "completed 1", ...
    static std::vector<std::string> events(const json& report) {
        // The report's order is kept, so comparing the list checks the order of the events and
        // that there are no extra ones.
        std::vector<std::string> out;
        for (auto& e : report["analytics"])
            out.push_back(e["event"].get<std::string>() + " " + std::to_string(e["level"].get<int>()));
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(LevelFlowRunTest, BootLoadsTheSavedLevelAndTheTestKeyCompletesIt) {
    json report = play("data", "press-n.json", "first.json");
    EXPECT_EQ(report["scene"], "Level1");
    // The whole store is compared, so an unexpected extra key fails too. Completing level 1 leaves
    // CURRENT_LEVEL at 2, the level the second run below starts with.
    EXPECT_EQ(report["settings"], (json{{"CURRENT_LEVEL", 2}, {"GAME_TYPE_0", 2}, {"displayStartCanvas", 0}, {"ssCount", 1}}));
    EXPECT_EQ(events(report), (std::vector<std::string>{"started 1", "completed 1"}));
    // Entry 1 is the completion, and its frame is the one at which the input presses N.
    EXPECT_EQ(report["analytics"][1]["frame"], 10);
    EXPECT_EQ(logCount(report, "warning",
                       "Your create level logic here:Spawning prefabsPre-calculating variables etc."),
              1);
    EXPECT_EQ(logCount(report, "warning", "Uncomment methods to enable analytics!"), 1);
    EXPECT_EQ(report["log"].size(), 2u) << report["log"].dump(1);
    ASSERT_EQ(report["dump"]["DisableOnLevelComplete"].size(), 1u);
    EXPECT_EQ(report["dump"]["DisableOnLevelComplete"][0]["active"], false) << "hidden at completion";
    EXPECT_EQ(dragHint(report)["active"], true) << "no touch started the level";

    // The next run starts where this one left off.
    json second = play("data", "press-n.json", "second.json");
    EXPECT_EQ(events(second), (std::vector<std::string>{"started 2", "completed 2"}));
    // The level keys move on by one while ssCount stays at 1, so it does not grow from run to run.
    EXPECT_EQ(second["settings"], (json{{"CURRENT_LEVEL", 3}, {"GAME_TYPE_0", 3}, {"displayStartCanvas", 0}, {"ssCount", 1}}));
}

TEST_F(LevelFlowRunTest, WithoutTheKeyNothingAdvances) {
    json report = play("data", "no-input.json", "idle.json");
    EXPECT_EQ(report["scene"], "Level1");
    EXPECT_EQ(report["settings"], (json{{"displayStartCanvas", 0}, {"ssCount", 1}}))
        << "only the start canvas key, reset at quit, and the screenshot tool's running number";
    EXPECT_EQ(events(report), (std::vector<std::string>{"started 1"}));
    EXPECT_EQ(report["dump"]["DisableOnLevelComplete"][0]["active"], true);
}

TEST_F(LevelFlowRunTest, ATapStartsTheLevelAndTheWinLayerFollowsCompletion) {
    // The win pulse is expected at frame 180, well past the default length, so this run gets 240
    // frames.
    json report = play("data", "tap-n.json", "tap.json", 240);
    EXPECT_EQ(report["settings"], (json{{"CURRENT_LEVEL", 2}, {"GAME_TYPE_0", 2}, {"displayStartCanvas", 0}, {"ssCount", 1}}));
    EXPECT_EQ(events(report), (std::vector<std::string>{"started 1", "completed 1"})) << "the tap sends nothing";
    EXPECT_EQ(dragHint(report)["active"], false) << "the drag hint was hidden by the first touch";
    auto& drag = report["dump"]["TouchControlRunnerDrag"][0]["fields"];
    EXPECT_EQ(drag["touchCount"], 1);
    // The pointer goes from x 540 to 810 on a screen 1080 wide: 270 / 1080 = 0.25.
    EXPECT_NEAR(drag["difference"].get<double>(), 0.25, 1e-4) << "centre to three quarters of the width";
    // The win layer shows 2 s (120 frames) after the completion at frame 60, with a success pulse.
    ASSERT_EQ(pulses(report, "success").size(), 1u);
    EXPECT_EQ(pulses(report, "success")[0], (json{{"frame", 180}, {"kind", "success"}}));
    EXPECT_EQ(report["log"].size(), 2u) << report["log"].dump(1);
}

TEST_F(LevelFlowRunTest, UntilCompleteStopsFiveSecondsAfterTheCompletion) {
    // Both calls share data-u, so the second run continues from what the first one saved. Extra
    // flags are appended last.
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--until-complete", "--data-dir", (dir / "data-u").string(),
                                      "--input", (dir / "tap-n.json").string(), "--report", (dir / "u.json").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = runGame(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return readJson(dir / "u.json");
    };
    // Completed during frame 60 (time 61/60 s); 5 s later is 361/60 s, the end of frame 360.
    json report = run({});
    // Frames count from 0, so a run whose last frame is 360 has played 361.
    EXPECT_EQ(report["frames"], 361);
    EXPECT_EQ(pulses(report, "success").size(), 1u) << "the win layer's pulse came within the 5 s";
    // The limit of 100 falls after the key at frame 60 but long before the five seconds are over,
    // so only --frames can end this run.
    json bounded = run({"--frames", "100"});
    EXPECT_EQ(bounded["frames"], 100) << "--frames still bounds the run";
}

TEST_F(LevelFlowRunTest, SameSeedAndInputGiveIdenticalReports) {
    // Each run gets its own data directory; with a shared one the second would start at level 2
    // and the reports would differ.
    json a = play("data-a", "press-n.json", "a.json");
    json b = play("data-b", "press-n.json", "b.json");
    EXPECT_EQ(a, b);
}

}  // namespace
