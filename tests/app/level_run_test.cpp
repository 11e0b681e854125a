// A level played by the executable with a scripted drag (the tests' own track, tests/app/scenes): the column collects loose pants,
// crosses the mud, the water and the red gate, and one pant hits the obstacle; the run controller's
// dump shows the money the rules predict. Steered into the drop instead, the column empties and the
// level is lost, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

using nlohmann::json;

const std::string kTrack =
    (std::filesystem::path(INDIGO_SOURCE_ASSETS).parent_path() / "tests/app/scenes/scripted-track.json").string();

// 96 pixels of the 1080-wide screen are one world unit under the steering camera, and the lead pant
// moves twice the pointer's way: 48 pixels per unit of the lead pant. The root runs at 9 units a second
// from the first touch.
const char* kDrag = R"({"screen": [1080, 1920], "events": [
  {"frame": 30, "pointer": "down", "x": 540, "y": 900},
  {"frame": 40, "pointer": "move", "x": 468, "y": 900},
  {"frame": 95, "pointer": "move", "x": 612, "y": 900},
  {"frame": 128, "pointer": "move", "x": 540, "y": 900},
  {"frame": 150, "pointer": "move", "x": 420, "y": 900},
  {"frame": 640, "pointer": "move", "x": 540, "y": 900},
  {"frame": 800, "pointer": "move", "x": %LAST%, "y": 900}]})";

class LevelRunTest : public testsupport::TempDirTest {
protected:
    LevelRunTest() : TempDirTest("level-run") {}
    // Plays the first level with the drag, its last move to pixel x `lastX`, for `frames` frames (or to
    // the level's end), on the tests' track or another scene file.
    json play(int lastX, const std::string& frames = "1150", const std::string& track = kTrack) {
        std::string input = kDrag;
        input.replace(input.find("%LAST%"), 6, std::to_string(lastX));
        testsupport::writeFile(dir / "drag.json", input);
        auto r = testsupport::runGame({"--headless", "--scene-file", track, "--frames", frames, "--data-dir",
                                       (dir / "data").string(), "--input", (dir / "drag.json").string(), "--report",
                                       (dir / "report.json").string(), "--dump", "GameManager", "--dump", "PlayerScript",
                                       "--dump", "PantScript", "--dump", "Text"},
                                      dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return testsupport::readJson(dir / "report.json");
    }
    static json manager(const json& report) { return report["dump"]["GameManager"][0]["fields"]; }
    static json player(const json& report) { return report["dump"]["PlayerScript"][0]["fields"]; }
    static int logged(const json& report, const std::string& text) {
        return static_cast<int>(std::count_if(report["log"].begin(), report["log"].end(),
                                              [&](const json& e) { return e["text"] == text; }));
    }
    // How many times the game asked for a sound.
    static int sounds(const json& report, const std::string& name) {
        return static_cast<int>(std::count_if(report["sounds"].begin(), report["sounds"].end(),
                                              [&](const json& e) { return e["name"] == name; }));
    }
    static int analytics(const json& report, const std::string& event) {
        return static_cast<int>(std::count_if(report["analytics"].begin(), report["analytics"].end(),
                                              [&](const json& e) { return e["event"] == event; }));
    }
};

TEST_F(LevelRunTest, ScriptedDragEarnsWhatTheTrackPays) {
    // Back to the left before the drop: nothing falls.
    json report = play(420);
    // Four pickups (+40, seven pants), mud (7 x -3), water (7 dirty x +5), the red gate (7 x 14), one
    // more pickup (+10, eight pants): 162. The front pant hits the obstacle: 162 / 8 = 20 taken.
    EXPECT_EQ(logged(report, "TotalCash = 162 totalLoose = 1 pantCount = 7 LoosePerPant =  20"), 1);
    EXPECT_EQ(logged(report, " multiply Amount = 20"), 1);
    EXPECT_EQ(manager(report)["totalCash"], 142);
    EXPECT_EQ(player(report)["pants"].size(), 7u);
    EXPECT_EQ(manager(report)["isFailed"], false);
    EXPECT_EQ(analytics(report, "failed"), 0);
    // The pants of the column are painted red and washed clean of the mud's debt.
    int painted = 0, dirty = 0;
    for (auto& p : report["dump"]["PantScript"]) {
        painted += p["fields"]["isPainted"].get<bool>();
        dirty += p["fields"]["isThisDirty"].get<bool>();
    }
    EXPECT_EQ(painted, 7);
    EXPECT_EQ(dirty, 0);
    // Each moment is heard: five loose pants, seven pants through the mud, the water and the gate, one hit.
    EXPECT_EQ(sounds(report, "pickup"), 5);
    EXPECT_EQ(sounds(report, "mud"), 7);
    EXPECT_EQ(sounds(report, "wash"), 7);
    EXPECT_EQ(sounds(report, "paint"), 7);
    EXPECT_EQ(sounds(report, "obstacle"), 1);
    EXPECT_EQ(sounds(report, "fall"), 0);
    EXPECT_EQ(sounds(report, "fail"), 0);
    // The run ends before the finish line: the level is unfinished and never had a finish-line figure.
    ASSERT_EQ(report["levels"].size(), 1u) << report["levels"];
    EXPECT_EQ(report["levels"][0]["outcome"], "unfinished");
    EXPECT_TRUE(report["levels"][0]["moneyAtFinish"].is_null()) << report["levels"][0];
}

TEST_F(LevelRunTest, PantsHungCountsThePantsThatHungNotThePlatformsPlaces) {
    // The tests' track with an end platform of two places: the third pant to hang takes a random one.
    std::string scene = testsupport::readText(kTrack);
    const std::string platform = R"({ "id": "endPlatform", "template": "end-platform", "position": [0, 0, 260] })";
    ASSERT_NE(scene.find(platform), std::string::npos);
    scene.replace(scene.find(platform), platform.size(),
                  R"({ "id": "endPlatform", "template": "end-platform", "position": [0, 0, 260], "components": [ { "type": "EndPlatformScript",
                       "placeHolders": [ "#endPlatform/Spinner/Holder0", "#endPlatform/Spinner/Holder1" ] } ] })");
    testsupport::writeFile(dir / "two-places.json", scene);
    json report = play(420, "3000", (dir / "two-places.json").string());
    ASSERT_EQ(report["levels"].size(), 1u);
    EXPECT_EQ(report["levels"][0]["outcome"], "completed");
    EXPECT_EQ(report["levels"][0]["pantsHung"], player(report)["index"]);
    EXPECT_GT(report["levels"][0]["pantsHung"].get<int>(), 2);
}

TEST_F(LevelRunTest, ColumnSteeredIntoTheDropLosesTheLevelOnce) {
    json report = play(624);
    EXPECT_TRUE(player(report)["pants"].empty());
    EXPECT_EQ(manager(report)["totalCash"], 142 - 7 * 10) << "10 for every pant that fell";
    EXPECT_EQ(manager(report)["isFailed"], true);
    EXPECT_EQ(manager(report)["isGameStarted"], false);
    EXPECT_EQ(analytics(report, "failed"), 1);
    EXPECT_EQ(sounds(report, "fall"), 7);
    EXPECT_EQ(sounds(report, "fail"), 1);
    ASSERT_EQ(report["levels"].size(), 1u) << report["levels"];
    EXPECT_EQ(report["levels"][0]["outcome"], "failed");
    EXPECT_TRUE(report["levels"][0]["moneyAtFinish"].is_null()) << "lost before the finish line: " << report["levels"][0];
    EXPECT_EQ(report["levels"][0]["banked"], 0);
    // The fail layer says what happened and offers a restart.
    std::vector<std::string> shown;
    for (auto& t : report["dump"]["Text"])
        if (t["activeInHierarchy"].get<bool>() && t["path"].get<std::string>().starts_with("LevelUI/EndCanvas/"))
            shown.push_back(t["fields"]["text"]);
    EXPECT_EQ(shown, (std::vector<std::string>{"Out of jeans!", "Every pair fell off or was knocked away", "Restart"}));
}

}  // namespace
