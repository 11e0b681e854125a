// indigo-run --bench-game plays the column workload with the game's components and prints the lines
// of --bench-column; bad arguments are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "run_support.h"

namespace {

class GameBenchTest : public testsupport::TempDirTest {
protected:
    GameBenchTest() : TempDirTest("game-bench") {}
    // Reads the file afresh at each call, so it must follow the run whose output is wanted.
    std::string out() { return testsupport::readText(dir / "stdout.txt"); }
};

TEST_F(GameBenchTest, PrintsTheColumnBenchmarksLines) {
    auto r = testsupport::runGame({"--bench-game", "20", "--frames", "240", "--seed", "7"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    std::string text = out();
    // Timings differ between machines and are matched only by shape. The picked count must start
    // with 1 to 9, so a run that collects nothing fails, while zero obstacle contacts are
    // accepted.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(N=20 frames=240 wall_s=[0-9.]+ us_per_frame=[0-9.]+ picked=[1-9][0-9]* obstacle_contacts=[0-9]+)")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(setup_s=[0-9.]+ peak_rss_mb=[0-9.]+ colliders=[0-9]+ column=[1-9][0-9]* pool_contacts=[0-9]+)")))
        << text;
    // The space at the end requires something to follow joins on the same line.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(allocs_loop=[0-9]+ joins=[0-9]+ )"))) << text;
}

TEST_F(GameBenchTest, RefusesBadArguments) {
    // The first entry is spelled out as a vector because bare brace lists have no type to deduce.
    // The cases are a missing count, a zero count, --frames without its value and an unknown flag.
    for (auto args : {std::vector<std::string>{"--bench-game"}, {"--bench-game", "0"}, {"--bench-game", "5", "--frames"},
                      {"--bench-game", "5", "--speed", "2"}}) {
        auto r = testsupport::runGame(args, dir);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.stderrText.find("usage: indigo-run --bench-game"), std::string::npos) << r.stderrText;
    }
}

}  // namespace
