// A soak run: levels back to back through the next-level button, played by the autoplayer. Each one is
// won, nothing is warned about beyond the framework's two fixed lines per level scene, and the world
// holds about what one level scene holds at the end, not the leftovers of every level before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <vector>

#include "engine/platform/haptics.h"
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
    EXPECT_FALSE(report.contains("dropped")) << "every list holds all of fifty levels: " << report["dropped"];
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// N and 2N levels, N past the point where the session's records (log and sounds: the newest 20,000 of
// each, a few hundred a level; haptic pulses: the newest 8,000, under a hundred a level) are full: the objects kept across scene loads (the only ones
// that can outlive a level) are the same number, and the heap holds what it held within 0.2 MB (2 %:
// the level results and scene loads still grow, about 200 bytes a level). A leak of one object a
// level, or of 2 KB, fails.
TEST(SoakTest, TwiceTheLevelsHoldTheSameOnceTheRecordsAreFull) {
    const auto dir = testsupport::makeTempDir("soak2");
    auto r = testsupport::runGame({"--headless", "--autoplay", "--levels", "200", "--data-dir", (dir / "data").string(), "--report",
                                   (dir / "report.json").string()},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    struct Line {
        int levels, live, kept;
        double heapMb;
    };
    std::vector<Line> lines;
    const std::regex line(R"(soak: (\d+) levels, peak RSS [0-9.]+ MB, (\d+) live objects \((\d+) kept across scene loads\), )"
                          R"(\d+ live components, heap in use ([0-9.]+) MB)");
    for (auto it = std::sregex_iterator(r.stderrText.begin(), r.stderrText.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stod((*it)[4])});
    ASSERT_EQ(lines.size(), 2u) << r.stderrText;
    EXPECT_EQ(lines[0].levels, 100);
    EXPECT_EQ(lines[1].levels, 200);
    EXPECT_EQ(lines[1].kept, lines[0].kept) << r.stderrText;
    for (const Line& l : lines) EXPECT_LT(l.live, 5000) << "about one level scene, at level " << l.levels;
    // Levels 100 and 200 play different scenes (L mod 3) and tracks, of different sizes: the heap may
    // differ by what the larger scene's objects hold (under 1 KB each) besides the margin.
    const double sceneMb = 0.001 * std::abs(lines[1].live - lines[0].live);
    EXPECT_NEAR(lines[1].heapMb, lines[0].heapMb, 0.2 + sceneMb) << r.stderrText;

    // The report lists the newest entries of the full records and says how many came before them;
    // the lists that dropped nothing are not named.
    const auto report = testsupport::readJson(dir / "report.json");
    ASSERT_TRUE(report.contains("dropped"));
    for (const char* full : {"log", "sounds", "haptics"}) {
        SCOPED_TRACE(full);
        EXPECT_GT(report["dropped"].value(full, 0), 0);
        // Haptic pulses are held to ten a second, under a hundred a level: their record keeps fewer.
        EXPECT_GE(report[full].size(), std::string(full) == "haptics" ? engine::Haptics::kKept : 20000u);
        EXPECT_GT(report[full][0]["frame"].get<int64_t>(), 0) << "the oldest listed is not the run's first";
    }
    for (const char* whole : {"analytics", "sceneLoads", "levels"}) EXPECT_FALSE(report["dropped"].contains(whole)) << whole;
    EXPECT_EQ(report["levels"].size(), 200u);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
