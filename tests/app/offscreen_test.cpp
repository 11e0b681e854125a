// Offscreen runs: the same run as headless, with a picture, and captures of chosen frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/render/image_file.h"
#include "run_support.h"

// Compares runs that draw with runs that don't, checks the picture flags, and follows one watched
// run while its scene file is edited. Most tests start the executable through runGame and read its
// report, its recording or its captured images once it has ended. The watch test has to act while
// the run is going, so it spawns the process itself, follows its console through a file and ends
// it with a signal. POSIX leaves it to the program to declare this variable, which hands the
// test's environment on to that process.
extern char** environ;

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
    // The mode is part of the data directory's and the report's names, so the two runs share no
    // settings and neither overwrites the other's report.
    auto runOnce = [&](const std::string& mode, std::vector<std::string> extra) {
        std::vector<std::string> args{mode, "--frames", "40", "--seed", "3", "--data-dir", (dir / ("data" + mode)).string(),
                                      "--input", (dir / "input.json").string(), "--report", (dir / ("r" + mode + ".json")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = runGame(args, dir);
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return readJson(dir / ("r" + mode + ".json"));
    };
    auto headless = runOnce("--headless", {});
    // Frame 40 is the last of the 40 frames run, so this also covers a capture at the very end.
    auto offscreen = runOnce("--offscreen", {"--size", "54x96", "--msaa", "4", "--capture", "20:" + (dir / "f20.png").string(), "--capture",
                                             "40:" + (dir / "f40.png").string()});
    EXPECT_EQ(headless, offscreen) << "a picture never changes the run";
    for (const char* f : {"f20.png", "f40.png"}) {
        auto img = engine::readImage(dir / f);
        ASSERT_TRUE(img) << f;
        EXPECT_EQ(img->width, 54);
        EXPECT_EQ(img->height, 96);
        bool varied = false;
        // Starts at the second pixel (four bytes each) and compares red and green with the first
        // pixel's; one difference is enough to stop.
        for (size_t i = 4; i < img->rgba.size() && !varied; i += 4) varied = img->rgba[i] != img->rgba[0] || img->rgba[i + 1] != img->rgba[1];
        EXPECT_TRUE(varied) << f << " is not blank";
    }
}

TEST_F(OffscreenRunTest, APictureOfAGivenSizeIsTheScreenLaidOutForUnlessTheInputNamesOne) {
    // The recording keeps the screen the run laid its UI out for.
    auto screenOf = [&](std::vector<std::string> extra, const std::string& name) {
        // The size has other proportions than the input file's 540x960, so the recorded screen
        // tells which of the two the layout used.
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
    // Extra arguments go last. The replay below therefore passes --input twice, and its result can
    // match the notched run only if the later one counts, since input.json holds no insets.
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
    // The first number is the top inset and the last the left one, as the two checks below show.
    // The fraction in 12.5 makes sure that insets are not cut to whole pixels.
    auto [notched, notchedInput] = run({"--safe-area", "47,0,34,12.5"}, "notched");
    ASSERT_TRUE(plain.is_array() && notched.is_array());
    // Screen y grows upwards here, so moving down by 47 makes the notched y the smaller one; x
    // grows to the right, so the next line subtracts the other way round.
    EXPECT_NEAR(plain[1].get<double>() - notched[1].get<double>(), 47, 0.01);
    EXPECT_NEAR(notched[0].get<double>() - plain[0].get<double>(), 12.5, 0.01);
    // A run without the flag records no insets at all, not a row of zeros.
    EXPECT_FALSE(plainInput.contains("safeArea"));
    EXPECT_EQ(notchedInput["safeArea"], nlohmann::json::array({47, 0, 34, 12.5}));
    // A replay of the recording lays out as the recorded run did.
    auto [replayed, replayInput] = run({"--input", (dir / "notched-input.json").string()}, "replayed");
    EXPECT_EQ(replayed, notched);

    std::vector<testsupport::Refusal> bad;
    // Too few numbers, too many, a negative one, a word, an infinite one and the wrong separator
    // all have to end in the same message.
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
    // Frame 2 lies within the 3 frames run and frame 9 does not, so one run shows both outcomes:
    // the reached capture is kept although the run as a whole fails.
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

TEST_F(OffscreenRunTest, WatchRestartsTheLevelFromASavedSceneAndPlaysOnThroughABrokenOne) {
    // The game's assets, copied: the run is started, the test saves the scene as a designer would.
    const auto assets = dir / "assets";
    std::filesystem::copy(INDIGO_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
    const auto scene = assets / "scenes/level-1.json";
    const std::string original = testsupport::readText(scene);
    // Each save starts from the original text, so the search finds the speed of 9 again even after
    // an earlier save replaced it. The 18 is the length of the text searched for, from its first
    // quote to its comma.
    auto save = [&](const std::string& speed) {
        std::string text = original;
        text.replace(text.find(R"("forwardSpeed": 9,)"), 18, "\"forwardSpeed\": " + speed + ",");
        testsupport::writeFile(scene, text);
    };
    const auto err = dir / "err.txt";
    std::vector<std::string> args{INDIGO_RUN_BIN, "--offscreen", "--size", "54x96", "--watch", "--assets", assets.string(), "--data-dir",
                                  (dir / "data").string(), "--report", (dir / "r.json").string(), "--dump", "GameManager"};
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn. The null pointer at the end is how the new process finds the end of its arguments.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    // The console goes to a file so that the test can read it while the run is still writing. It
    // is emptied on opening, so each line found comes from this run.
    posix_spawn_file_actions_addopen(&io, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn returns the error number itself, with 0 for success. Failure has to stop the
    // test here, as there would be no child to signal or wait for.
    ASSERT_EQ(posix_spawn(&child, argv[0], &io, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&io);
    // Waits (a minute at most: a sanitized build is slow) for a line of the run's console.
    auto waitFor = [&](const std::string& line) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60); std::chrono::steady_clock::now() < until;) {
            if (testsupport::readText(err).find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    // Two searches leave out the number of files printed between the two texts, so adding an asset
    // does not break the test.
    const bool started = waitFor("watching the ") && waitFor("files of \"Level1\"");
    EXPECT_TRUE(started) << testsupport::readText(err);
    // If the run never got going the saves are skipped, but the test still goes on to the signal
    // and the wait, so no child process is left behind.
    if (started) {
        save("12");
        EXPECT_TRUE(waitFor("reloaded \"Level1\" (scenes/level-1.json changed)")) << testsupport::readText(err);
        save("\"fast\"");
        EXPECT_TRUE(waitFor("\"Level1\" was not reloaded")) << testsupport::readText(err);
        // The pause also gives the run time for frames after the failed reload; the check of the
        // frame count near the end depends on them.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the level plays on
    }
    ::kill(child, SIGTERM);  // ends the run as its last frame would
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string console = testsupport::readText(err);
    // A process killed by the signal itself would not count as exited. This proves that the run
    // caught SIGTERM and ended in its own way, which is also what gets the report written.
    ASSERT_TRUE(WIFEXITED(status)) << console;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the files were left broken\n" << console;
    EXPECT_NE(console.find("indigo-run: the last live reload failed, the files do not load as they are: "), std::string::npos) << console;

    const auto report = readJson(dir / "r.json");
    const auto& loads = report["sceneLoads"];
    // The four are the boot scene, Level1 loaded by the game, the reload with 12 and the failed
    // reload. The count is fatal because the lines below index up to 3.
    ASSERT_EQ(loads.size(), 4u) << loads;
    EXPECT_EQ(loads[1]["outcome"], "loaded");
    EXPECT_EQ(loads[2]["outcome"], "reloaded");
    EXPECT_EQ(loads[2]["scene"], "Level1");
    EXPECT_EQ(loads[3]["outcome"], "failed");
    EXPECT_NE(loads[3]["error"].get<std::string>().find("forwardSpeed: expected a number, found \"fast\""), std::string::npos) << loads[3];
    EXPECT_GT(report["frames"].get<int64_t>(), loads[3]["frame"].get<int64_t>()) << "frames ran after the failed reload";
    EXPECT_EQ(report["scene"], "Level1");
    EXPECT_EQ(report["dump"]["GameManager"][0]["fields"]["forwardSpeed"], 12) << "the saved value plays, the broken one never did";
}

}  // namespace
