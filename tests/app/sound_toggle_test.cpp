// The start screen's sound switch: a tap mutes the game without starting the run, the choice is saved,
// and the next session starts muted.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

TEST(SoundToggleTest, ATapMutesWithoutStartingTheRunAndTheNextSessionStaysMuted) {
    const auto dir = testsupport::makeTempDir("sound-toggle");
    // The switch sits at the start screen's top left (pointer y counts from the bottom).
    testsupport::writeFile(dir / "tap.json", R"({"screen": [1080, 1920], "events": [
      {"frame": 20, "pointer": "down", "x": 190, "y": 1708}, {"frame": 21, "pointer": "up", "x": 190, "y": 1708}]})");
    auto play = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--frames", "60", "--data-dir", (dir / "data").string(), "--report",
                                         (dir / (name + ".json")).string(), "--dump", "GameManager", "--dump", "Text"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = testsupport::runGame(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return testsupport::readJson(dir / (name + ".json"));
    };
    auto label = [](const nlohmann::json& report) {
        for (auto& t : report["dump"]["Text"])
            if (t["path"].get<std::string>().ends_with("SoundToggle/Label")) return t["fields"]["text"].get<std::string>();
        return std::string("(no label)");
    };
    auto tapped = play("tapped", {"--input", (dir / "tap.json").string()});
    EXPECT_EQ(tapped["settings"]["soundMuted"], 1);
    EXPECT_EQ(label(tapped), "Sound: off");
    EXPECT_EQ(tapped["dump"]["GameManager"][0]["fields"]["isGameStarted"], false) << "the tap was the switch's, not the run's";

    auto next = play("next", {});
    EXPECT_EQ(label(next), "Sound: off");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
