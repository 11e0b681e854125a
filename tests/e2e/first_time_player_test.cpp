// What a first-time player sees without reading any instructions: on the first level the start layer
// names the level and says what to do, the tutorial's hand swipes between the arrows beside the lead
// pant, and a won level says so on the win layer with the level's number and the next-level button.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/run_support.h"

namespace {

using nlohmann::json;

class FirstTimePlayerTest : public testsupport::TempDirTest {
protected:
    FirstTimePlayerTest() : TempDirTest("e2e-first") {}
    // Plays the game from a fresh data directory for `frames` frames with the input `input`.
    json play(const std::string& input, int frames) {
        testsupport::writeFile(dir / "input.json", input);
        auto r = testsupport::runGame({"--headless", "--frames", std::to_string(frames), "--data-dir", (dir / "data").string(),
                                       "--input", (dir / "input.json").string(), "--report", (dir / "report.json").string(),
                                       "--dump", "Text", "--dump", "TutorialHandSwipeAB"},
                                      dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return testsupport::readJson(dir / "report.json");
    }
    // The texts on screen, by path.
    static std::map<std::string, std::string> shownTexts(const json& report) {
        std::map<std::string, std::string> out;
        for (auto& t : report["dump"]["Text"])
            if (t["activeInHierarchy"].get<bool>()) out[t["path"]] = t["fields"]["text"];
        return out;
    }
};

TEST_F(FirstTimePlayerTest, TheStartLayerAndTheTutorialShowWhatToDo) {
    json report = play(R"({"screen": [1080, 1920], "events": []})", 30);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["scene"], "Level1");
    auto texts = shownTexts(report);
    EXPECT_EQ(texts["LevelUI/HudCanvas/StartCanvas/LevelLabel"], "Level 1");
    EXPECT_EQ(texts["LevelUI/HudCanvas/StartCanvas/DragHint"], "Hold and drag to steer");
    EXPECT_EQ(texts.count("LevelUI/HudCanvas/StartCanvas/GoalHint"), 1u);
    ASSERT_EQ(report["dump"]["TutorialHandSwipeAB"].size(), 1u);
    const json& hand = report["dump"]["TutorialHandSwipeAB"][0];
    EXPECT_TRUE(hand["activeInHierarchy"].get<bool>()) << "the first level shows the tutorial";
    EXPECT_TRUE(hand["fields"]["shouldMove"].get<bool>()) << "the hand swipes";
}

TEST_F(FirstTimePlayerTest, AWonLevelSaysSoAndOffersTheNextOne) {
    // A tap starts the level; N completes it; the win layer shows 2 s later.
    json report = play(R"({"screen": [1080, 1920], "events": [
        {"frame": 20, "pointer": "down", "x": 540, "y": 900}, {"frame": 24, "pointer": "up", "x": 540, "y": 900},
        {"frame": 60, "key": "N"}]})", 240);
    ASSERT_TRUE(report.is_object());
    auto texts = shownTexts(report);
    EXPECT_EQ(texts["LevelUI/EndCanvas/WinCanvas/Plate/LevelLabel"], "Level 1");
    EXPECT_EQ(texts["LevelUI/EndCanvas/WinCanvas/Plate/Title"], "Level complete!");
    EXPECT_EQ(texts["LevelUI/EndCanvas/WinCanvas/NextButton/Label"], "Next");
    EXPECT_EQ(texts.count("LevelUI/HudCanvas/StartCanvas/DragHint"), 0u) << "the start layer went at the first touch";
    EXPECT_EQ(texts.count("LevelUI/EndCanvas/FailCanvas/Title"), 0u);
}

}  // namespace
