// Offscreen runs: the same run as headless, with a picture, and captures of chosen frames.
#include <gtest/gtest.h>

#include "engine/render/image_file.h"
#include "run_support.h"

namespace {

using testsupport::readJson;
using testsupport::runGame;

class OffscreenRunTest : public testsupport::TempDirTest {
protected:
    OffscreenRunTest() : TempDirTest("offscreen") {}
};

TEST_F(OffscreenRunTest, DrawsTheSameRunAsHeadlessAndCapturesFrames) {
    testsupport::writeFile(dir / "input.json", R"({"screen": [540, 960], "events": [
        {"frame": 5, "pointer": "down", "x": 270, "y": 480}, {"frame": 9, "pointer": "move", "x": 330, "y": 480},
        {"frame": 14, "pointer": "up", "x": 330, "y": 480}]})");
    auto runOnce = [&](const std::string& mode, std::vector<std::string> extra) {
        std::vector<std::string> args{mode, "--frames", "40", "--seed", "3", "--data-dir", (dir / ("data" + mode)).string(),
                                      "--input", (dir / "input.json").string(), "--report", (dir / ("r" + mode + ".json")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = runGame(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return readJson(dir / ("r" + mode + ".json"));
    };
    auto headless = runOnce("--headless", {});
    auto offscreen = runOnce("--offscreen", {"--size", "54x96", "--msaa", "4", "--capture", "20:" + (dir / "f20.png").string(), "--capture",
                                             "40:" + (dir / "f40.png").string()});
    EXPECT_EQ(headless, offscreen) << "a picture never changes the run";
    for (const char* f : {"f20.png", "f40.png"}) {
        auto img = engine::readImage(dir / f);
        ASSERT_TRUE(img) << f;
        EXPECT_EQ(img->width, 54);
        EXPECT_EQ(img->height, 96);
        bool varied = false;
        for (size_t i = 4; i < img->rgba.size() && !varied; i += 4) varied = img->rgba[i] != img->rgba[0] || img->rgba[i + 1] != img->rgba[1];
        EXPECT_TRUE(varied) << f << " is not blank";
    }
}

TEST_F(OffscreenRunTest, APictureOfAGivenSizeIsTheScreenLaidOutForUnlessTheInputNamesOne) {
    // The recording keeps the screen the run laid its UI out for.
    auto screenOf = [&](std::vector<std::string> extra, const std::string& name) {
        std::vector<std::string> args{"--offscreen", "--size", "60x130", "--frames", "2", "--data-dir", (dir / name).string(),
                                      "--record", (dir / (name + ".json")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = runGame(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return readJson(dir / (name + ".json"))["screen"];
    };
    EXPECT_EQ(screenOf({}, "own"), nlohmann::json::array({60, 130}));
    testsupport::writeFile(dir / "input.json", R"({"screen": [540, 960], "events": []})");
    EXPECT_EQ(screenOf({"--input", (dir / "input.json").string()}, "input"), nlohmann::json::array({540, 960}));
}

TEST_F(OffscreenRunTest, SafeAreaFlagMovesTheUiClearOfTheInsetsAndIsRecorded) {
    // The sound switch hangs from the top left: a 47 px notch moves it 47 px down, a left inset right.
    testsupport::writeFile(dir / "input.json", R"({"screen": [390, 844], "events": []})");
    auto run = [&](std::vector<std::string> extra, const std::string& name) {
        std::vector<std::string> args{"--headless", "--frames", "3", "--data-dir", (dir / name).string(), "--input",
                                      (dir / "input.json").string(), "--dump", "SoundToggle", "--report",
                                      (dir / (name + ".json")).string(), "--record", (dir / (name + "-input.json")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = runGame(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return std::pair{readJson(dir / (name + ".json"))["dump"]["SoundToggle"][0]["position"],
                         readJson(dir / (name + "-input.json"))};
    };
    auto [plain, plainInput] = run({}, "plain");
    auto [notched, notchedInput] = run({"--safe-area", "47,0,34,12.5"}, "notched");
    ASSERT_TRUE(plain.is_array() && notched.is_array());
    EXPECT_NEAR(plain[1].get<double>() - notched[1].get<double>(), 47, 0.01);
    EXPECT_NEAR(notched[0].get<double>() - plain[0].get<double>(), 12.5, 0.01);
    EXPECT_FALSE(plainInput.contains("safeArea"));
    EXPECT_EQ(notchedInput["safeArea"], nlohmann::json::array({47, 0, 34, 12.5}));
    // A replay of the recording lays out as the recorded run did.
    auto [replayed, replayInput] = run({"--input", (dir / "notched-input.json").string()}, "replayed");
    EXPECT_EQ(replayed, notched);

    std::vector<testsupport::Refusal> bad;
    for (const char* insets : {"47,0,34", "47,0,34,0,1", "-1,0,0,0", "a,0,0,0", "inf,0,0,0", "47;0;34;0", ""})
        bad.push_back({{"--headless", "--frames", "1", "--safe-area", insets}, "--safe-area expects"});
    testsupport::expectRefused(bad, dir);
}

TEST_F(OffscreenRunTest, PictureFlagsAreCheckedBeforeAnythingRuns) {
    const std::string needsOffscreen = "--size, --capture and --msaa need --offscreen";
    const std::string size = "--size expects WIDTHxHEIGHT in pixels (1 to 8192 each)";
    const std::string capture = "--capture expects FRAME:FILE";
    testsupport::expectRefused({{{"--headless", "--offscreen"}, "--headless and --offscreen cannot be used together"},
                                {{"--size", "10x10"}, needsOffscreen},
                                {{"--offscreen", "--size", "10"}, size},
                                {{"--offscreen", "--size", "0x10"}, size},
                                {{"--offscreen", "--capture", "x:f.png"}, capture},
                                {{"--offscreen", "--capture", "12"}, capture},
                                {{"--capture", "1:f.png"}, needsOffscreen},
                                {{"--offscreen", "--capture", "0:f.png"}, capture},  // before any frame: there is no picture
                                {{"--msaa", "4"}, needsOffscreen},
                                {{"--offscreen", "--msaa", "-1"}, "--msaa expects samples per pixel, 0 to 16"}},
                               dir);
}

TEST_F(OffscreenRunTest, ACaptureTheRunNeverReachedFailsTheRunAndIsNamed) {
    auto r = runGame({"--offscreen", "--size", "90x160", "--frames", "3", "--data-dir", (dir / "data").string(), "--capture",
                      "2:" + (dir / "two.png").string(), "--capture", "9:" + (dir / "nine.png").string()},
                     dir);
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_TRUE(std::filesystem::exists(dir / "two.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nine.png"));
    EXPECT_NE(r.stderrText.find("--capture 9:" + (dir / "nine.png").string() + " was not written: the run ended after 3 frames"),
              std::string::npos)
        << r.stderrText;
    EXPECT_EQ(r.stderrText.find("two.png"), std::string::npos) << "the written one is not named";
}

}  // namespace
