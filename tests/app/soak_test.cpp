// A soak run: levels back to back through the next-level button, played by the autoplayer. Each one is
// won, nothing is warned about beyond the framework's two fixed lines per level scene, and the world
// holds about what one level scene holds at the end, not the leftovers of every level before.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "run_support.h"

namespace {

TEST(SoakTest, FiftyLevelsBackToBackStayQuietAndFlat) {
    const auto dir = testsupport::makeTempDir("soak");
    const auto reportFile = dir / "report.json";
    auto r = testsupport::runGame({"--headless", "--autoplay", "--levels", "50", "--data-dir", (dir / "data").string(),
                                   "--report", reportFile.string()},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    const auto report = testsupport::readJson(reportFile);

    int won = 0;
    for (auto& l : report["levels"]) won += l["outcome"] == "completed";
    EXPECT_EQ(won, 50);
    EXPECT_EQ(report["settings"]["CURRENT_LEVEL"], 51);

    std::set<std::string> warned;
    int warnings = 0;
    for (auto& e : report["log"])
        if (e["level"] == "warning") {
            ++warnings;
            warned.insert(e["text"].get<std::string>());
        }
    EXPECT_EQ(warned.size(), 2u) << report["log"].dump(1);
    EXPECT_EQ(warnings, 2 * static_cast<int>(report["sceneLoads"].size() - 1)) << "two per level scene, none from the boot scene";

    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.stderrText, m, std::regex(R"(soak: 50 levels, peak RSS ([0-9.]+) MB, (\d+) live objects)")))
        << r.stderrText;
    EXPECT_LT(std::stoi(m[2]), 5000);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
