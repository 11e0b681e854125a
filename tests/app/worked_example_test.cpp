// docs/scene-format.md's "Building a new level, step by step", done as it says on a copy of the game's
// assets: the track of step 1 into Level1 and its levels (step 2), the content asset into every scene's
// allLevels (step 3), then step 4: --check is clean and level 31 plays the new track to the win.
#include <gtest/gtest.h>

#include <regex>

#include "run_support.h"

namespace {

using testsupport::readJson;
using testsupport::readText;
using testsupport::runGame;
using testsupport::writeFile;

class WorkedExampleTest : public testsupport::TempDirTest {
protected:
    WorkedExampleTest() : TempDirTest("worked-example") {}
};

// The text of the first ```json block after `marker`.
std::string jsonBlockAfter(const std::string& doc, const std::string& marker) {
    const size_t at = doc.find(marker);
    if (at == std::string::npos) return {};
    const size_t open = doc.find("```json\n", at);
    const size_t close = doc.find("\n```", open + 8);
    return open == std::string::npos || close == std::string::npos ? std::string() : doc.substr(open + 8, close - open - 8);
}

nlohmann::json readCommented(const std::filesystem::path& p) {
    return nlohmann::json::parse(readText(p), nullptr, true, /*ignore_comments=*/true);
}

TEST_F(WorkedExampleTest, TheStepsOfTheDocsBuildALevelThatPlaysAsTheTextSays) {
    const std::string doc = readText(std::filesystem::path(INDIGO_SOURCE_ASSETS).parent_path() / "docs/scene-format.md");
    const auto a = dir / "assets";
    std::filesystem::copy(INDIGO_SOURCE_ASSETS, a, std::filesystem::copy_options::recursive);

    // Step 1: the track.
    const nlohmann::json example = nlohmann::json::parse(jsonBlockAfter(doc, "**1. Lay out the track.**"), nullptr, false);
    ASSERT_TRUE(example.is_object() && example.contains("objects")) << "step 1's example is gone";
    const nlohmann::json track = example["objects"][0];
    ASSERT_EQ(track["name"], "Track10");

    // Step 2: into level-1.json after the last track, its id last in the run controller's levels, which
    // makes its index 10.
    ASSERT_NE(doc.find(R"(`[ "#level0", ..., "#level9", "#level10" ]`)"), std::string::npos) << "step 2 changed";
    nlohmann::json scene = readCommented(a / "scenes/level-1.json");
    auto& objects = scene["objects"];
    auto after = std::find_if(objects.begin(), objects.end(), [](const nlohmann::json& o) { return o.value("id", "") == "level9"; });
    ASSERT_NE(after, objects.end());
    objects.insert(after + 1, track);
    for (auto& o : objects)
        if (o.contains("components"))
            for (auto& c : o["components"])
                if (c["type"] == "GameManager") {
                    EXPECT_EQ(c["levels"].size(), 10u) << "the docs give the new track index 10";
                    c["levels"].push_back("#level10");
                }
    writeFile(a / "scenes/level-1.json", scene.dump(2));

    // Step 3: the content asset as the text writes it, last in every scene's allLevels.
    std::smatch content;
    ASSERT_TRUE(std::regex_search(doc, content, std::regex(R"(`(\{ "type": "LevelType1", "index": 10 \})` as\s+`assets/config/level/level-content-31\.json`)")))
        << "step 3 changed";
    writeFile(a / "config/level/level-content-31.json", content[1].str());
    for (const char* file : {"scenes/level-1.json", "scenes/level-2.json", "scenes/level-3.json"}) {
        nlohmann::json s = readCommented(a / file);
        int managers = 0;
        for (auto& o : s["objects"])
            if (o.contains("components"))
                for (auto& c : o["components"])
                    if (c["type"] == "LevelManager") {
                        EXPECT_EQ(c["allLevels"].back(), "level-content-30") << file;
                        c["allLevels"].push_back("level-content-31");
                        ++managers;
                    }
        EXPECT_EQ(managers, 1) << file;
        writeFile(a / file, s.dump(2));
    }

    // Step 4: checked, then played from the saved progress the text gives.
    auto check = runGame({"--check", "--assets", a.string()}, dir);
    EXPECT_EQ(check.exitCode, 0) << check.stderrText;
    EXPECT_NE(check.stderrText.find(": 0 errors, 0 warnings"), std::string::npos) << check.stderrText;

    std::smatch saved;
    ASSERT_TRUE(std::regex_search(doc, saved, std::regex(R"(echo '(\{"CURRENT_LEVEL": 31, "GAME_TYPE_0": 31\})' > "\$d/settings.json")")));
    writeFile(dir / "data/settings.json", saved[1].str());
    auto run = runGame({"--headless", "--autoplay", "--until-complete", "--summary", "--assets", a.string(), "--data-dir",
                        (dir / "data").string(), "--report", (dir / "report.json").string()},
                       dir);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_NE(readText(dir / "stdout.txt").find("Level 31 completed"), std::string::npos) << readText(dir / "stdout.txt");
    const nlohmann::json report = readJson(dir / "report.json");
    ASSERT_TRUE(report.contains("levels") && !report["levels"].empty()) << report.dump();
    EXPECT_EQ(report["levels"][0]["track"], "Level1/Track10") << "the text says level 31 plays Track10 of Level1";
    EXPECT_EQ(report["levels"][0]["outcome"], "completed");
    EXPECT_GT(report["levels"][0].value("moneyAtFinish", 0), 0) << "the track's pants and gates were met on the way";
}

}  // namespace
