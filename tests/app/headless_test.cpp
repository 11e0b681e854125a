// The executable's contract that outside checks rely on: flags, reports, determinism, clean errors.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using testsupport::readJson;
using testsupport::runGame;

// Drives the executable from outside, through its flags, the files it reads and the report it
// writes. Each test first puts its scene, input or list files into a temporary directory, then
// starts runs that keep their settings in a data directory below it. A good run is judged by its
// JSON report, and a bad one by the message it is refused with.
class HeadlessRunTest : public testsupport::TempDirTest {
protected:
    HeadlessRunTest() : TempDirTest("run") {}
};

TEST_F(HeadlessRunTest, RunsASceneFileAndWritesTheReport) {
    // The root's scale of 2 applies to the child as well, so the leaf at local x 0.3 must be
    // reported at world x 0.3 * 2 = 0.6, with a lossy scale of 2 on each axis.
    testsupport::writeFile(dir / "scene.json", R"({"objects": [{"name": "Root", "scale": [2, 2, 2],
        "children": [{"name": "Leaf", "position": [0.3, 0, 0], "components": [{"type": "Animator"}]}]}]})");
    testsupport::writeFile(dir / "data/settings.json", R"({"seeded": 41})");
    auto r = runGame({"--headless", "--frames", "10", "--scene-file", (dir / "scene.json").string(), "--data-dir",
                      (dir / "data").string(), "--report", (dir / "report.json").string(), "--dump", "Animator"},
                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    auto report = readJson(dir / "report.json");
    EXPECT_EQ(report["frames"], 10);
    EXPECT_EQ(report["scene"], "scene");
    // A scene given by path has no place in a scene list, hence -1; its name is the file's name
    // without the extension.
    EXPECT_EQ(report["buildIndex"], -1);
    EXPECT_EQ(report["settings"], (nlohmann::json{{"seeded", 41}})) << "the store as saved at quit";
    for (const char* key : {"analytics", "haptics", "log"}) EXPECT_TRUE(report[key].is_array()) << key;
    // Fatal, because the next line takes element 0 and would have nothing to read if the dump were
    // empty.
    ASSERT_EQ(report["dump"]["Animator"].size(), 1u);
    const auto& leaf = report["dump"]["Animator"][0];
    EXPECT_EQ(leaf["path"], "Root/Leaf");
    EXPECT_EQ(leaf["lossyScale"], (nlohmann::json{2, 2, 2}));
    EXPECT_EQ(leaf["localPosition"], (nlohmann::json{0.3, 0, 0})) << "written as 0.3, the float it is";
    EXPECT_EQ(leaf["position"], (nlohmann::json{0.6, 0, 0}));
    EXPECT_EQ(leaf["state"], "default");
    EXPECT_EQ(leaf["triggers"], nlohmann::json::array());
}

TEST_F(HeadlessRunTest, SameSeedAndInputGiveTheSameReportAndRecordReplays) {
    testsupport::writeFile(dir / "scene.json", R"({"objects": [{"name": "Root"}]})");
    // The last event falls on frame 4 of the 8 that are run, so all four are played and must turn
    // up in the recording.
    testsupport::writeFile(dir / "input.json", R"({"screen": [540, 960], "events": [
        {"frame": 1, "pointer": "down", "x": 270, "y": 480}, {"frame": 2, "pointer": "move", "x": 300, "y": 480},
        {"frame": 3, "pointer": "up", "x": 300, "y": 480}, {"frame": 4, "key": "N"}]})");
    // The tag gives each run its own data directory, recording and report. With a shared data
    // directory, settings saved by one run would be loaded by the next and the reports could
    // differ for that reason alone.
    auto runOnce = [&](const std::string& tag, const std::filesystem::path& input) {
        auto r = runGame({"--headless", "--frames", "8", "--seed", "7", "--scene-file", (dir / "scene.json").string(),
                          "--data-dir", (dir / ("data-" + tag)).string(), "--input", input.string(), "--record",
                          (dir / ("rec-" + tag + ".json")).string(), "--report", (dir / ("r-" + tag + ".json")).string()},
                         dir);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda that
        // returns the report does not allow.
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        return readJson(dir / ("r-" + tag + ".json"));
    };
    auto a = runOnce("a", dir / "input.json");
    auto b = runOnce("b", dir / "input.json");
    EXPECT_EQ(a, b);
    auto recorded = readJson(dir / "rec-a.json");
    EXPECT_EQ(recorded["screen"], (nlohmann::json{540, 960}));
    EXPECT_EQ(recorded["events"].size(), 4u);
    auto c = runOnce("c", dir / "rec-a.json");
    EXPECT_EQ(a, c) << "a recorded timeline replays the same run";
}

TEST_F(HeadlessRunTest, BadFlagsAndFilesEndWithAOneLineError) {
    testsupport::writeFile(dir / "bad.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
    // The scene the list names has no file behind it. The case that uses this list asks for
    // another name, so it must end at the name lookup.
    testsupport::writeFile(dir / "list.json", R"({"scenes": [{"name": "A", "file": "scenes/a.json"}]})");
    testsupport::writeFile(dir / "badinput.json", R"({"events": [{"frame": -1, "key": "N"}]})");
    testsupport::expectRefused(
        {
        {{"--frames"}, "--frames expects"},
        {{"--frames", "ten"}, "--frames expects"},
        {{"--dt", "0"}, "--dt expects"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--headless", "--frames", "1", "--scene-file", (dir / "missing.json").string()}, "no such file"},
        {{"--headless", "--frames", "1", "--scene-file", (dir / "bad.json").string()}, "unknown component type \"Nope\""},
        {{"--headless", "--frames", "1", "--input", (dir / "badinput.json").string()}, "/events/0/frame"},
        {{"--headless", "--frames", "1", "--scenes", (dir / "list.json").string(), "--scene", "NoSuchScene"},
         "no scene named \"NoSuchScene\""},
        {{"--headless", "--frames", "1", "--scenes", (dir / "missing-list.json").string()}, "missing-list.json: no such file"},
        {{"--headless", "--frames", "1", "--dump", "NoSuchType"}, "no component type named \"NoSuchType\""},
        },
        dir, {"--data-dir", (dir / "data").string()});
    // Asking for help is no error: it ends with 0, unlike the refusals above.
    auto help = runGame({"--help"}, dir);
    EXPECT_EQ(help.exitCode, 0);
}

}  // namespace
