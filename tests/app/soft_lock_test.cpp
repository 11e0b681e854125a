// Levels that can never end: each designer slip is named by --check (file, line and field), and a run
// of such a level does not play to the hour's cap but ends as stuck, with a warning, and fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "run_support.h"

namespace {

using testsupport::readText;
using testsupport::runGame;
using testsupport::writeFile;

class SoftLockTest : public testsupport::TempDirTest {
protected:
    SoftLockTest() : TempDirTest("soft-lock") {}
};

// One text edit of a file of the game's own assets.
struct Slip {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
    const char* named;  // what --check says, after "file:line:col: "
    bool stuck;         // a run of the first level ends as stuck (else it plays on as it should)
    bool atEdit = true; // placed at the edited line (else at the component's, the tag being no field)
};

TEST_F(SoftLockTest, EachSlipIsNamedAtLoadAndARunThatCannotEndFails) {
    const Slip slips[] = {
        {"a column that does not move", "scenes/level-1.json", R"("forwardSpeed": 9)", R"("forwardSpeed": 0)",
         "/forwardSpeed: forwardSpeed is 0: the column never moves", true},
        {"a column too fast for the track", "scenes/level-1.json", R"("forwardSpeed": 9)", R"("forwardSpeed": 1e6)",
         "/forwardSpeed: forwardSpeed 1000000.0 is above 30.0 units a second", true},
        {"no player root", "scenes/level-1.json", R"("PlayerParent": "#player")", R"("PlayerParent": null)",
         "/PlayerParent: \"PlayerParent\" is required: GameManager cannot work without it, and it refers to nothing", true},
        {"an empty column", "scenes/level-1.json", R"("pants": [ "#pant0", "#pant1", "#pant2" ])", R"("pants": [])",
         "/pants: \"pants\" is required: PlayerScript cannot work without it, and it is empty", true},
        {"no money label", "scenes/level-1.json", R"("moneyText": "#moneyText")", R"("moneyText": null)",
         "/moneyText: \"moneyText\" is required", false},
        {"a platform with no placeholders", "templates/end-platform.json",
         R"("placeHolders": [ "#platform/Spinner/Holder0", "#platform/Spinner/Holder1", "#platform/Spinner/Holder2", "#platform/Spinner/Holder3", "#platform/Spinner/Holder4", "#platform/Spinner/Holder5", "#platform/Spinner/Holder6", "#platform/Spinner/Holder7" ])",
         R"("placeHolders": [])", "/placeHolders: \"placeHolders\" is required", true},
        {"a platform that is no \"Hang\" volume", "templates/end-platform.json", R"("tag": "Hang")", R"("tag": "Untagged")",
         "/components/0: the end platform's object must be a trigger volume tagged \"Hang\"", true, false},
    };
    for (const Slip& s : slips) {
        SCOPED_TRACE(s.name);
        const auto assets = dir / s.name / "assets";
        std::filesystem::create_directories(assets.parent_path());
        std::filesystem::copy(INDIGO_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
        std::string text = readText(assets / s.file);
        const auto at = text.find(s.from);
        ASSERT_NE(at, std::string::npos) << s.from;
        text.replace(at, std::string(s.from).size(), s.to);
        writeFile(assets / s.file, text);
        // The line of the edit, as --check places the warning.
        const std::string line = std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));

        auto check = runGame({"--check", "--assets", assets.string()}, dir);
        const std::string place = std::filesystem::path(s.file).filename().string() + ":" + (s.atEdit ? line + ":" : "");
        EXPECT_NE(check.stderrText.find(place), std::string::npos) << check.stderrText;
        EXPECT_EQ(check.exitCode, 0) << "warnings only";
        EXPECT_NE(check.stderrText.find(s.named), std::string::npos) << check.stderrText;

        auto run = runGame({"--headless", "--autoplay", "--until-complete", "--seed", "1", "--assets", assets.string(),
                            "--data-dir", (dir / s.name / "data").string()},
                           dir);
        if (s.stuck) {
            EXPECT_EQ(run.exitCode, 1) << run.stderrText;
            EXPECT_TRUE(run.stderrText.find("GameManager: the level can no longer progress: nothing has happened for 30 s") !=
                            std::string::npos ||
                        run.stderrText.find("PlayerScript: the column has no pants") != std::string::npos)
                << run.stderrText;
            EXPECT_NE(run.stderrText.find("indigo-run: the run was stuck: "), std::string::npos) << run.stderrText;
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        }
    }
}

}  // namespace
