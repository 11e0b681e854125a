// A level designer's slips, each made once in a small game of two level scenes: --check names it with
// its file, line, column and JSON pointer, and the slips of the level order fail the run that meets
// them too (exit 1, the reason named, the level never "completed").
#include <gtest/gtest.h>

#include <regex>

#include "run_support.h"

namespace {

using testsupport::runGame;
using testsupport::writeFile;

// Boot dispatches to the saved level's scene: levels 1, 3, 5... play LevelA, levels 2, 4... LevelB.
// Each level scene plays allLevels [c1 (index 0), c2 (index 1)], then repeatLevels [r1 (index 0)].
void writeSmallGame(const std::filesystem::path& a) {
    writeFile(a / "scenes.json", R"({"scenes": [{"name": "Boot", "file": "scenes/boot.json"},
                                               {"name": "LevelA", "file": "scenes/level-a.json"},
                                               {"name": "LevelB", "file": "scenes/level-b.json"}]})");
    // The order matters: level 1 plays entry 1, LevelA, and level 2 plays entry 0, LevelB.
    // status.json has to hold one value for each name here.
    writeFile(a / "config/names.json", R"({"type": "StringList", "items": ["LevelB", "LevelA"]})");
    writeFile(a / "config/status.json", R"({"type": "BooleanList", "items": [true, true]})");
    // index picks an object of GameManager's levels: 0 is #t0 and 1 is #t1. r1 has the same index
    // as c1 but a file of its own, so a case can break the repeat list alone.
    writeFile(a / "config/c1.json", R"({"type": "LevelType1", "index": 0})");
    writeFile(a / "config/c2.json", R"({"type": "LevelType1", "index": 1})");
    writeFile(a / "config/r1.json", R"({"type": "LevelType1", "index": 0})");
    // Boot's loader leaves preventLoadOnAwake out, as it is the one that dispatches; the loaders
    // in the level scenes set it.
    writeFile(a / "scenes/boot.json", R"({"objects": [
  {"name": "SaveSystem", "components": [{"type": "SaveSystem"}]},
  {"name": "Loader", "components": [{"type": "LevelLoader", "sceneNames": "names", "sceneActiveStatus": "status"}]}]})");
    const std::string level = R"({"objects": [
  {"name": "GameFlow", "components": [{"type": "GameFlowActions"}]},
  {"name": "SaveSystem", "components": [{"type": "SaveSystem"}]},
  {"id": "lm", "name": "LevelManager", "components": [{"type": "LevelManager", "levelCreator": "#lm",
      "allLevels": ["c1", "c2"],
      "repeatLevels": ["r1"]}, {"type": "LevelCreator"}]},
  {"name": "Loader", "components": [{"type": "LevelLoader", "preventLoadOnAwake": true, "sceneNames": "names", "sceneActiveStatus": "status"}]},
  {"name": "GameManager", "tag": "GameManager", "components": [{"type": "GameManager",
      "levels": ["#t0", "#t1"]}]},
  {"id": "t0", "name": "Track0", "active": false},
  {"id": "t1", "name": "Track1", "active": false}]})";
    writeFile(a / "scenes/level-a.json", level);
    writeFile(a / "scenes/level-b.json", level);
}

std::string readFile(const std::filesystem::path& p) { return testsupport::readText(p); }

// One replacement: the first place where from occurs becomes to, so from has to be long enough to
// hit the right spot. file is relative to the assets folder; the layout cases leave it empty, as
// their edits go to kLayout.
struct Edit {
    const char* file;
    const char* from;
    const char* to;
};

// A row of the two tables below: the edits that make the slip and the messages it must cause. what
// only labels failures. The patterns are regular expressions, so brackets in a message have to be
// escaped.
struct Mistake {
    const char* what;
    std::vector<Edit> edits;
    // What --check says: a regular expression over one line of its output.
    const char* check;
    // The level a run starts at to meet the slip (0: --check only), and what the run then says.
    int runLevel = 0;
    // Has to be filled in when runLevel is set, since an empty pattern matches any text; with
    // runLevel 0 it is not looked at.
    const char* run = "";
};

class DesignerMistakesTest : public testsupport::TempDirTest {
protected:
    DesignerMistakesTest() : TempDirTest("mistakes") {}
};

TEST_F(DesignerMistakesTest, EachSlipIsNamedWithItsPlace) {
    // The run level is one that meets the slip. Level 2 plays LevelB with c2, whose index 1 is out
    // of range once levels holds #t0 alone. Levels 1 and 2 use up allLevels, so r1 comes at level
    // 3 in LevelA and level 4 in LevelB: the run meets it at 3, while the --check pattern asks for
    // the message about level 4. Marking entry 0 inactive moves level 1 from entry 1 to entry 0,
    // so that row starts at level 1.
    const Mistake mistakes[] = {
        {"a scene with one track played at a level whose content names the second",
         {{"scenes/level-b.json", R"("levels": ["#t0", "#t1"])", R"("levels": ["#t0"])"}},
         R"(level-b\.json:5:\d+: /objects/2/components/0/allLevels/1: level 2 \(scene "LevelB"\) plays "c2", whose index 1 names no )"
         R"(object of GameManager's levels \(.*level-b\.json:9:\d+, 1 entry\): the level would play no level object)",
         2,
         R"(a scene failed to load: scene "LevelB", level 2: the level content "c2" names index 1, but GameManager's levels has 1 )"
         R"(entry; the level would play no level object)"},
        {"the status list one entry shorter than the names",
         {{"config/status.json", "[true, true]", "[true]"}},
         R"(status\.json:1:\d+: /items: "status" has 1 entry and "names" \(.*names\.json:1:\d+\) has 2: every scene name needs its status)",
         1,
         R"(a scene failed to load: LevelLoader: "names" and "status" disagree: 2 scene names, 1 statuses; level 1 cannot be chosen)"},
        {"a scene name that is not in the scene list",
         {{"config/names.json", R"("LevelA")", R"("LevelC")"}},
         R"(names\.json:1:\d+: /items/1: the scene "LevelC" is not in .*scenes\.json \(did you mean "LevelA"\?\); the levels that load it would fail)",
         1,
         R"(a scene failed to load: Scene "LevelC" is not in the scene list)"},
        {"a level that loads a scene marked inactive",
         {{"config/status.json", "[true, true]", "[false, true]"}},
         R"(status\.json:1:\d+: /items/0: level 1 loads entry 0 \("LevelB"\), which this list marks inactive)",
         1,
         R"(a scene failed to load: LevelLoader: level 1 loads entry 0 of "names" and "status", "LevelB", which is marked inactive)"},
        {"two level scenes whose content lists differ",
         {{"scenes/level-a.json", R"("allLevels": ["c1", "c2"])", R"("allLevels": ["c1", "c1"])"}},
         R"(level-a\.json:5:\d+: /objects/2/components/0/allLevels: allLevels is not the list of "LevelB" \(.*level-b\.json:5:\d+\): )"
         R"(entry 1 is "c1" here and "c2" there)"},
        {"a repeat entry whose index names no track",
         {{"config/r1.json", R"("index": 0)", R"("index": 2)"}},
         R"(level-b\.json:6:\d+: /objects/2/components/0/repeatLevels/0: level 4 \(scene "LevelB"\) plays "r1", whose index 2 names no )"
         R"(object of GameManager's levels)",
         3, R"(a scene failed to load: scene "LevelA", level 3: the level content "r1" names index 2, but GameManager's levels has 2 entries)"},
    };

    const auto good = dir / "good";
    writeSmallGame(good);
    auto clean = runGame({"--check", "--assets", good.string()}, dir);
    // Fatal, because an error in the unedited game would give exit code 1 in the rows too and hide
    // whether the slip caused it.
    ASSERT_EQ(clean.exitCode, 0) << "the small game itself has no error: " << clean.stderrText;

    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.what);
        const auto a = dir / "case";
        // The folder is shared by the rows, so it is removed to keep one row's edits out of the
        // next. For the first row there is nothing to remove, which is no error.
        std::filesystem::remove_all(a);
        writeSmallGame(a);
        for (const Edit& e : m.edits) {
            std::string text = readFile(a / e.file);
            const size_t at = text.find(e.from);
            // A from that no longer occurs would leave the game whole and test nothing, so it ends
            // the test.
            ASSERT_NE(at, std::string::npos) << e.file << " has no " << e.from;
            text.replace(at, std::string(e.from).size(), e.to);
            writeFile(a / e.file, text);
        }
        auto check = runGame({"--check", "--assets", a.string()}, dir);
        EXPECT_EQ(check.exitCode, 1) << check.stderrText;
        EXPECT_TRUE(std::regex_search(check.stderrText, std::regex(m.check))) << "expected: " << m.check << "\n" << check.stderrText;
        if (!m.runLevel) continue;
        const auto data = dir / "data";
        std::filesystem::remove_all(data);
        // A saved game that starts the run at the wanted level: for runLevel 2 both CURRENT_LEVEL
        // and GAME_TYPE_0 are 2. The directory was removed first, so nothing from an earlier row's
        // run is left.
        writeFile(data / "settings.json",
                  "{\"CURRENT_LEVEL\": " + std::to_string(m.runLevel) + ", \"GAME_TYPE_0\": " + std::to_string(m.runLevel) + "}");
        auto run = runGame({"--headless", "--autoplay", "--summary", "--assets", a.string(), "--data-dir", data.string()}, dir);
        EXPECT_EQ(run.exitCode, 1) << run.stderrText;
        EXPECT_TRUE(std::regex_search(run.stderrText, std::regex(m.run))) << "expected: " << m.run << "\n" << run.stderrText;
        // runGame leaves the standard output in dir/stdout.txt, here that of the run and not of
        // the --check before it.
        const std::string summary = readFile(dir / "stdout.txt");
        EXPECT_EQ(summary.find("completed"), std::string::npos) << summary;
    }
}

// A level scene of one track laid out right, among the game's own templates: a road from z 75 to the
// finish line at 250, the finale's road on to 350, the meadow to 405.
const char* kLayout = R"({"objects": [
  {"id": "ground", "name": "Ground", "position": [0, -0.62, 180], "scale": [12, 1, 45], "components": [{"type": "MeshRenderer", "mesh": "plane", "sharedMaterial": "ground"}]},
  {"name": "Looks", "components": [{"type": "BackgroundColorChange", "mr": "#ground", "bgMaterials": ["ground"]}]},
  {"name": "GameManager", "components": [{"type": "GameManager", "levels": ["#t0"], "multipliers": ["#s1", "#s2"]}]},
  {"id": "s1", "name": "Step x1", "position": [0, 1.5, 350]},
  {"id": "s2", "name": "Step x2", "position": [0, 4.5, 350]},
  {"name": "FinishLine", "tag": "FinishLine", "position": [0, 0, 250]},
  {"name": "FinaleRoad", "template": "road", "position": [0, -1, 300], "scale": [9, 1, 100]},
  {"id": "t0", "name": "Track0", "active": false, "children": [
    {"name": "Road", "template": "road", "position": [0, -1, 163], "scale": [9, 1, 176]},
    {"name": "Pants", "template": "pants-line", "position": [0, 0, 100]},
    {"name": "Barrier", "template": "obstacle", "position": [0, 0, 120]},
    {"name": "Mud", "template": "mud-pool", "position": [0, 0, 140]},
    {"name": "Gate", "template": "spray-gate-red", "position": [0, 0, 160]}]}]})";

TEST_F(DesignerMistakesTest, EachSlipOfATracksLayoutIsWarnedOfAtItsPlace) {
    // The numbers follow from centre and size. The road at z 163 with length 176 covers 163 - 88 =
    // 75 to 163 + 88 = 251; at z 100 with length 50 it stops at 125, leaving 125 to 250 open. Its
    // width of 9 reaches x 4.5 to either side, so x 12 and x -7 are off it, and its top is at -1 +
    // 0.5 = -0.5. The ground plane is 10 long at scale 1: it ends at 180 + 225 = 405 as laid out
    // and at 100 + 50 = 150 in the slip.
    const Mistake mistakes[] = {
        {"a road piece left out", {{"", R"([0, -1, 163], "scale": [9, 1, 176])", R"([0, -1, 100], "scale": [9, 1, 50])"}},
         R"(layout\.json:9:\d+: /objects/7: from z 125 to 250 the track has neither road nor a drop)"},
        {"every road piece left out", {{"", R"({"name": "Road", "template": "road", "position": [0, -1, 163], "scale": [9, 1, 176]},)", ""}},
         R"(layout\.json:9:\d+: /objects/7: the track "Track0" has no road: the column runs off into nothing)"},
        {"a barrier at x 12", {{"", R"([0, 0, 120])", R"([12, 0, 120])"}},
         R"(layout\.json:12:\d+: /objects/7/children/2/position: this barrier \(x 12, z 120\) stands off the road)"},
        {"loose pants at x -7", {{"", R"([0, 0, 100])", R"([-7, 0, 100])"}},
         R"(layout\.json:11:\d+: /objects/7/children/1: "Loose0": this loose pant \(x -7, z 100\) stands off the road)"},
        {"loose pants under the road", {{"", R"([0, 0, 100])", R"([0, -2, 100])"}},
         R"(layout\.json:11:\d+: /objects/7/children/1: "Loose0": this loose pant \(x 0, z 100\) is under the road \(y -2, the road's top is at y -0.5\))"},
        {"a barrier past the finish line", {{"", R"([0, 0, 120])", R"([0, 0, 260])"}},
         R"(layout\.json:12:\d+: /objects/7/children/2/position: this barrier \(x 0, z 260\) is past the finish line \(z 250\))"},
        {"a barrier 20 before the finish line", {{"", R"([0, 0, 120])", R"([0, 0, 230])"}},
         R"(layout\.json:12:\d+: /objects/7/children/2/position: this barrier \(x 0, z 230\) is in the last 50 before the finish line)"},
        {"a drop 30 before the finish line",
         {{"", R"("template": "spray-gate-red", "position": [0, 0, 160]})",
           R"("template": "spray-gate-red", "position": [0, 0, 160]}, {"name": "Drop", "template": "drop-left", "position": [0, 0, 220]})"}},
         R"(layout\.json:14:\d+: /objects/7/children/5: "Drop": this drop \(z 218 to 222\) is in the last 50 before the finish line)"},
        {"multiplier steps listed out of order", {{"", R"(["#s1", "#s2"])", R"(["#s2", "#s1"])"}},
         R"(layout\.json:4:\d+: /objects/2/components/0/multipliers/1: the step "Step x1" \(y 1.5\) is not above the one listed before it)"},
        {"a track left active", {{"", R"("Track0", "active": false)", R"("Track0", "active": true)"}},
         R"(layout\.json:9:\d+: /objects/7/active: the track "Track0" is left active)"},
        {"a spray gate of the base template", {{"", R"("spray-gate-red")", R"("spray-gate")"}},
         R"(layout\.json:14:\d+: /objects/7/children/4: this spray gate has no colour)"},
        {"a track longer than its scenery", {{"", R"([0, -0.62, 180], "scale": [12, 1, 45])", R"([0, -0.62, 100], "scale": [12, 1, 10])"}},
         R"(layout\.json:9:\d+: /objects/7: the track's road runs to z 251, past the scenery's ground, which ends at z 150)"},
    };
    const auto a = dir / "assets";
    std::filesystem::copy(INDIGO_SOURCE_ASSETS, a, std::filesystem::copy_options::recursive);
    // An unlisted scene: --check reads it as a level in the making.
    const auto scene = a / "scenes/layout.json";
    writeFile(scene, kLayout);
    auto clean = runGame({"--check", "--assets", a.string()}, dir);
    // No pattern may match before its slip is made, or the match further down would prove nothing.
    for (const Mistake& m : mistakes)
        EXPECT_FALSE(std::regex_search(clean.stderrText, std::regex(m.check))) << m.what << " without the slip\n" << clean.stderrText;
    EXPECT_EQ(clean.exitCode, 0) << clean.stderrText;

    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.what);
        // Starts from the untouched layout, so slips do not add up from row to row.
        std::string text = kLayout;
        for (const Edit& e : m.edits) {
            const size_t at = text.find(e.from);
            ASSERT_NE(at, std::string::npos) << "the layout has no " << e.from;
            text.replace(at, std::string(e.from).size(), e.to);
        }
        writeFile(scene, text);
        auto check = runGame({"--check", "--assets", a.string()}, dir);
        EXPECT_EQ(check.exitCode, 0) << "layout slips are warnings: " << check.stderrText;
        // The prefix ties the pattern to a warning: the dot does not match a line break, so both
        // have to stand on one line.
        EXPECT_TRUE(std::regex_search(check.stderrText, std::regex("warning: .*" + std::string(m.check))))
            << "expected: " << m.check << "\n" << check.stderrText;
    }
}

}  // namespace
