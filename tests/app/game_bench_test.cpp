// indigo-run --bench-game plays the column workload with the game's components and prints the lines
// of --bench-column; bad arguments are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "run_support.h"

namespace {

// Runs the executable's column benchmark as a child process and judges it by exit code and printed
// text alone. One test reads the output back from stdout.txt in the test's temporary directory, so
// out() has a result only after runGame has returned. The other gives faulty argument lists and
// expects each to be refused with its own message.
class GameBenchTest : public testsupport::TempDirTest {
protected:
    GameBenchTest() : TempDirTest("game-bench") {}
    std::string out() { return testsupport::readText(dir / "stdout.txt"); }
};

TEST_F(GameBenchTest, PrintsTheColumnBenchmarksLines) {
    auto r = testsupport::runGame({"--bench-game", "20", "--frames", "240", "--seed", "7"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    std::string text = out();
    // Timings vary by machine, so the patterns fix only the shape of each line. The picked count
    // must start with 1 to 9, so a run that picks nothing fails, while obstacle_contacts may be 0.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(N=20 frames=240 wall_s=[0-9.]+ us_per_frame=[0-9.]+ picked=[1-9][0-9]* obstacle_contacts=[0-9]+)")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(setup_s=[0-9.]+ peak_rss_mb=[0-9.]+ colliders=[0-9]+ column=[1-9][0-9]* pool_contacts=[0-9]+)")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(allocs_loop=[0-9]+ joins=[0-9]+ )"))) << text;
}

TEST_F(GameBenchTest, RefusesBadArguments) {
    // The fault, then the benchmark's usage line.
    const std::string usage = "\nusage: indigo-run --bench-game N [--frames F] [--seed S]";
    testsupport::expectRefused({{{"--bench-game"}, "expected a count from 1 to 100000 after --bench-game" + usage},
                                {{"--bench-game", "0"}, "expected a count from 1 to 100000 after --bench-game" + usage},
                                {{"--bench-game", "5", "--frames"}, "an option without its value" + usage},
                                {{"--bench-game", "5", "--frames", "0"}, "--frames expects a number above 0" + usage},
                                {{"--bench-game", "5", "--speed", "2"}, "unknown benchmark option" + usage}},
                               dir, {}, 2);
}

}  // namespace
