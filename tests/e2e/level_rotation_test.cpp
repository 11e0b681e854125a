// The shipped levels played whole by the executable, as a player's device would: from the boot scene,
// with the saved progress of a given level (none for the first), steered by --autoplay through touches
// on the touch surface, until the win layer's next-level button has loaded the next scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_support.h"

namespace {

using nlohmann::json;

// The scene rotation and the level contents, as the scene list and the level managers give them: level
// L plays scene kRotation[L mod 3] and its track (L - 1) / 3: levels 1-3 the first track of their
// scene, 4-6 the second, and so on to the tenth at levels 28-30.
const char* const kRotation[] = {"Level3", "Level1", "Level2"};
std::string sceneOf(int level) { return kRotation[level % 3]; }
std::string trackOf(int level) { return "Track" + std::to_string((level - 1) / 3); }

class LevelRotationTest : public testsupport::TempDirTest {
protected:
    LevelRotationTest() : TempDirTest("e2e-levels") {}
};

TEST_F(LevelRotationTest, EachLevelCompletesAndTheNextButtonLoadsTheRotationsScene) {
    // Level 1 from a fresh data directory; later ones from the progress the previous level saved.
    for (int level : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto data = dir / ("data-" + std::to_string(level));
        std::filesystem::create_directories(data);
        if (level > 1)
            testsupport::writeFile(data / "settings.json", "{\"CURRENT_LEVEL\": " + std::to_string(level) +
                                                               ", \"GAME_TYPE_0\": " + std::to_string(level) + "}");
        const auto reportFile = dir / ("report-" + std::to_string(level) + ".json");
        auto r = testsupport::runGame({"--headless", "--autoplay", "--until-complete", "--seed", "1", "--data-dir",
                                       data.string(), "--report", reportFile.string(), "--dump", "LevelScript"},
                                      dir);
        ASSERT_EQ(r.exitCode, 0) << r.stderrText;
        json report = testsupport::readJson(reportFile);
        ASSERT_TRUE(report.is_object());

        std::vector<std::string> scenes;
        for (auto& s : report["sceneLoads"]) scenes.push_back(s["scene"].get<std::string>() + " " + s["outcome"].get<std::string>());
        EXPECT_EQ(scenes, (std::vector<std::string>{"Boot loaded", sceneOf(level) + " loaded", sceneOf(level + 1) + " loaded"}));

        std::vector<std::string> events;
        for (auto& e : report["analytics"]) events.push_back(e["event"].get<std::string>() + " " + std::to_string(e["level"].get<int>()));
        EXPECT_EQ(events, (std::vector<std::string>{"started " + std::to_string(level), "completed " + std::to_string(level),
                                                    "started " + std::to_string(level + 1)}));

        const json& settings = report["settings"];
        EXPECT_EQ(settings["CURRENT_LEVEL"], level + 1);
        EXPECT_EQ(settings["GAME_TYPE_0"], level + 1);
        EXPECT_GT(settings.value("totalCash", 0), 0) << "the payout banked money";
        EXPECT_GT(settings.value("HighScoreMultiplierIndex", 0), 0) << "the tower passed the first step";

        // The next scene shows the track of the next level's content, and only that one.
        std::vector<std::string> active;
        for (auto& t : report["dump"]["LevelScript"])
            if (t["activeInHierarchy"].get<bool>()) active.push_back(t["path"]);
        EXPECT_EQ(active, (std::vector<std::string>{trackOf(level + 1)}));

        int warnings = 0;
        for (auto& e : report["log"]) warnings += e["level"] != "info";
        EXPECT_EQ(warnings, 4) << "the framework's two fixed warnings in each level scene\n" << report["log"].dump(1);
    }
}

}  // namespace
