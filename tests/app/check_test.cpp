// Files that fail loudly: --check lists every problem of an assets folder, a level that fails to load
// during a run ends it with an error, and flags that name unusable paths are refused before the run.
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

using testsupport::readJson;
using testsupport::runGame;
using testsupport::writeFile;

// Runs the game executable on folders and paths that are broken on purpose, and compares its exit
// code, error text and report with what is expected. A test first writes its files below dir, the
// fixture's temporary directory, and names them in command-line flags, so they have to be in place
// before runGame is called. The outcome is read from the returned result or from files the run
// left in dir, such as report.json and stdout.txt. Messages are matched by fragments, not as whole
// lines.
class CheckTest : public testsupport::TempDirTest {
protected:
    CheckTest() : TempDirTest("check") {}
    // A copy of the game's own assets, to break one file of.
    std::filesystem::path gameAssets() {
        // Without the recursive option only the files directly in the source folder would be
        // copied. A second call in one test would throw, because copy does not overwrite files
        // that are already there.
        std::filesystem::copy(INDIGO_SOURCE_ASSETS, dir / "assets", std::filesystem::copy_options::recursive);
        return dir / "assets";
    }
};

// One run has to report all the slips, so a broken file must not stop the reading of the others.
// Scenes other than Good, Typo and Gone are in no scene list, and --check is still expected to
// find them.
TEST_F(CheckTest, ListsEveryErrorAndWarningOfAFolder) {
    const auto a = dir / "assets";
    writeFile(a / "scenes.json", R"({"scenes": [{"name": "Good", "file": "scenes/good.json"},
                                                {"name": "Typo", "file": "scenes/typo.json"},
                                                {"name": "Gone", "file": "scenes/gone.json"}]})");
    // Well-formed JSON with known types, so the faults are in the values: a zero scale, a negative
    // mass, a negative collider side, two equal root names, and a Button without Image and without
    // Canvas. With the tint and the textured material they make the eight warnings.
    writeFile(a / "scenes/good.json", R"({"objects": [
        {"name": "Crate", "scale": [1, 0, 1], "components": [{"type": "Rigidbody", "mass": -1},
                                                            {"type": "BoxCollider", "size": [1, -2, 1]}]},
        {"name": "Twin"}, {"name": "Twin"},
        {"name": "Label", "components": [{"type": "Button"}]}]})");
    // The reported column is where the value starts: 13 characters open the object list, 16 the
    // component list and 9 lead up to the type's value, so the opening quote of ProgresBar is at
    // column 39.
    writeFile(a / "scenes/typo.json", R"({"objects": [{"components": [{"type": "ProgresBar"}]}]})");
    writeFile(a / "scenes/draft.json", "{\"objects\": [\n  {\"name\": tru}]}");
    writeFile(a / "scenes/model.json", R"({"objects": [{"components": [{"type": "MeshRenderer", "mesh": "cub"}]}]})");
    writeFile(a / "templates/pant.json", R"({"name": "Pant", "components": [{"type": "Rigidbody", "mas": 1}]})");
    writeFile(a / "config/untyped.json", R"({"items": ["Level1"]})");
    writeFile(a / "config/odd.json", R"({"type": "Nonsense"})");
    writeFile(a / "config/names.json", R"({"type": "StringList", "items": []})");
    // Assets are named by file name without folder or extension, so this one clashes with
    // config/names.json although the paths differ.
    writeFile(a / "config/level/names.json", R"({"type": "StringList", "items": []})");
    writeFile(a / "config/tint.json", R"({"type": "ColorList", "items": [[2, 0, 0]]})");
    // Models: missing, unreadable, without a mesh, and a textured material on a mesh without coordinates.
    auto meshScene = [&](const std::string& mesh, const std::string& material) {
        // mesh is put between quotes, while material goes in as raw JSON: a caller passes null or
        // a name that brings its own quotes.
        return R"({"objects": [{"components": [{"type": "MeshRenderer", "mesh": ")" + mesh + R"(", "sharedMaterial": )" + material + "}]}]}";
    };
    writeFile(a / "scenes/gone-model.json", meshScene("models/gone.glb", "null"));
    writeFile(a / "models/broken.glb", "glTF but not really");
    writeFile(a / "scenes/broken-model.json", meshScene("models/broken.glb", "null"));
    writeFile(a / "models/empty.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Empty"}]})");
    writeFile(a / "scenes/empty-model.json", meshScene("models/empty.gltf", "null"));
    // One triangle with POSITION as its sole attribute, which leaves a texture no coordinates to
    // use. The sizes have to agree: 3 vertices of 3 four-byte floats are the 36 bytes of view and
    // buffer.
    writeFile(a / "models/bare.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})");
    writeFile(a / "textures/dirt.png", "an image");
    writeFile(a / "materials/painted.json", R"({"type": "Material", "texture": "dirt.png"})");
    writeFile(a / "scenes/bare-model.json", meshScene("models/bare.gltf", "\"painted\""));

    auto r = runGame({"--check", "--assets", a.string()}, dir);
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    // Each fragment is searched for on its own, so the order of the messages is free. The closing
    // count catches a message too many or too few, and its leading colon and space keep 112 errors
    // from passing as 12.
    for (const char* expected : {
             "error: " /* the missing listed scene */, "gone.json: no such file",
             "typo.json:1:39: /objects/0/components/0/type: unknown component type \"ProgresBar\" (did you mean \"ProgressBar\"?)",
             "draft.json:2:12: cannot read \"tru}\"",
             "model.json:1:63: /objects/0/components/0/mesh: unknown mesh \"cub\" (did you mean \"cube\"?)",
             "pant.json:1:62: /components/0/mas: unknown field \"mas\" of Rigidbody (did you mean \"mass\"?)",
             "untyped.json:1:1: /type: expected the asset's type name",
             "odd.json:1:10: /type: unknown asset type \"Nonsense\"",
             "names.json: the name \"names\" is already given by",
             "warning: ", "/objects/0/scale: the scale [1.0,0.0,1.0] has a zero or negative part",
             "/objects/0/components/0/mass: the mass -1.0 is negative",
             "/objects/0/components/1/size: the collider size [1.0,-2.0,1.0] has a zero or negative side",
             "two root objects are named \"Twin\"",
             "/objects/3/components/0: this Button has no Image",
             "/objects/3/components/0: this Button is not below any Canvas",
             "tint.json:1:33: /items/0: the colour [2.0,0.0,0.0,1.0] has parts outside 0..1",
             "/objects/0/components/0/mesh: no model file \"models/gone.glb\" in the assets",
             "/objects/0/components/0/mesh: ", "broken.glb: not a readable glTF file",
             "/objects/0/components/0/mesh: the model \"models/empty.gltf\" has no mesh to draw",
             "the material's texture \"dirt.png\" meets a mesh of \"models/bare.gltf\" without texture coordinates",
             ": 12 errors, 8 warnings"})
        EXPECT_NE(r.stderrText.find(expected), std::string::npos) << "missing: " << expected << "\n" << r.stderrText;
    EXPECT_EQ(r.stderrText.find("json.exception"), std::string::npos) << r.stderrText;

    auto clean = runGame({"--check"}, dir);
    EXPECT_EQ(clean.exitCode, 0) << "the game's own assets pass: " << clean.stderrText;
}

TEST_F(CheckTest, ABrokenLevelReachedFromTheBootSceneFailsTheRun) {
    const auto a = gameAssets();
    writeFile(a / "scenes/level-1.json", R"({"objects": [{"components": [{"type": "GameFlowActons"}]}]})");
    auto r = runGame({"--headless", "--frames", "30", "--assets", a.string(), "--data-dir", (dir / "data").string(), "--report",
                      (dir / "report.json").string()},
                     dir);
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    EXPECT_NE(r.stderrText.find("a scene failed to load: "), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find("unknown component type \"GameFlowActons\" (did you mean \"GameFlowActions\"?)"), std::string::npos)
        << r.stderrText;
    // Boot is still named as the run's scene, since Level1 never took its place, and only one of
    // the 30 frames asked for was run.
    EXPECT_NE(r.stderrText.find("indigo-run: scene \"Boot\", 1 frames, "), std::string::npos) << r.stderrText;
    auto report = readJson(dir / "report.json");
    ASSERT_EQ(report["sceneLoads"].size(), 2u) << report.dump(2);
    EXPECT_EQ(report["sceneLoads"][0]["outcome"], "loaded");
    EXPECT_EQ(report["sceneLoads"][1]["scene"], "Level1");
    EXPECT_EQ(report["sceneLoads"][1]["outcome"], "failed");
    // value gives an empty string when the key is absent, so a missing error fails the expectation
    // and does not throw.
    EXPECT_NE(report["sceneLoads"][1].value("error", "").find("unknown component type \"GameFlowActons\""), std::string::npos)
        << "the failed load's error: " << report["sceneLoads"][1];
    EXPECT_FALSE(report["sceneLoads"][0].contains("error")) << "a load that worked has none";
    EXPECT_EQ(report["frames"], 1) << "the run stops at the frame of the failed load";
}

TEST_F(CheckTest, UnusablePathsAreRefusedBeforeTheRun) {
    writeFile(dir / "scene.json", R"({"objects": []})");
    std::filesystem::create_directories(dir / "folder");
    // Each case pairs extra flags with a fragment of the expected message; the flags after dir are
    // shared by the cases. With 100000000 frames asked for, a path found unusable only after the
    // run would show as a test that takes far too long. /dev/zero never ends, so it has to be
    // refused before it is read.
    testsupport::expectRefused({{{"--report", (dir / "folder").string()}, "--report: " /* the path */},
                                {{"--report", (dir / "folder").string()}, "folder is a directory, not a file"},
                                {{"--record", (dir / "no/such/dir/rec.json").string()}, "--record: the directory"},
                                {{"--input", (dir / "folder").string()}, "folder: is a directory, not a file"},
                                {{"--scenes", (dir / "folder").string()}, "folder: is a directory, not a file"},
                                {{"--input", "/dev/zero"}, "/dev/zero: is not a regular file"},
                                {{"--dump", "Animatr"}, "(did you mean \"Animator\"?) (types: "}},
                               dir,
                               {"--headless", "--frames", "100000000", "--scene-file", (dir / "scene.json").string(), "--data-dir",
                                (dir / "data").string()});
    // Pictures, the data directory and the assets: refused before a long offscreen run, not after it.
    const std::string data = (dir / "data").string();
    // --data-dir is given case by case and not among the shared flags, since two of the cases put
    // their own bad value in it.
    testsupport::expectRefused({{{"--capture", "1:" + (dir / "no/such/dir/shot.png").string(), "--data-dir", data}, "--capture: the directory"},
                                {{"--capture", "1:" + (dir / "folder").string(), "--data-dir", data}, "folder is a directory, not a file"},
                                {{"--data-dir", (dir / "scene.json").string()}, "--data-dir: " + (dir / "scene.json").string() + " is a file"},
                                {{"--data-dir", "/proc/no/such/dir"}, "--data-dir: cannot make /proc/no/such/dir"},
                                {{"--assets", (dir / "scene.json").string(), "--data-dir", data}, "scene.json is a file, not a directory"}},
                               dir, {"--offscreen", "--frames", "1", "--scene-file", (dir / "scene.json").string()});
    auto help = runGame({"--help"}, dir);
    std::ifstream out(dir / "stdout.txt");
    std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    for (const char* flag : {"--frames N", "--seed N", "--scene NAME", "--scenes FILE", "--input FILE", "--report FILE"}) {
        auto line = text.substr(text.find(flag), text.find('\n', text.find(flag)) - text.find(flag));
        EXPECT_NE(text.find("(default", text.find(flag)), std::string::npos) << flag;
        // The default must come before the next option starts. If a flag had none, the search
        // would run on into a later entry, past the next line that begins with --, and fail here.
        // After the last option that second find gives npos, which is larger than any position.
        EXPECT_LT(text.find("(default", text.find(flag)), text.find("\n  --", text.find(flag) + 1)) << line;
    }
}

}  // namespace
