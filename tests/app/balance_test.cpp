// --balance plays seeded autoplay runs of a level in worker processes and writes what they earned as
// a page with a chart per measure; its arguments are checked before anything runs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "run_support.h"

namespace {

using testsupport::readText;

class BalanceTest : public testsupport::TempDirTest {
protected:
    BalanceTest() : TempDirTest("balance") {}
};

TEST_F(BalanceTest, PlaysTheRunsAndWritesThePageAndItsCharts) {
    const auto out = dir / "out";
    auto r = testsupport::runGame({"--balance", "2", "--runs", "3", "--jobs", "2", "--out", out.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("3/3 runs"), std::string::npos) << r.stderrText;
    const std::string page = readText(out / "level-2.md");
    EXPECT_NE(page.find("Completed: **3 of 3**"), std::string::npos) << page;
    for (const char* chart : {"money", "humans", "hung", "steps", "banked"}) {
        std::string file = "level-2-";
        file.append(chart).append(".svg");
        EXPECT_NE(page.find(file), std::string::npos) << file;
        const std::string svg = readText(out / file);
        EXPECT_EQ(svg.rfind("<svg", 0), 0u) << file;
        EXPECT_NE(svg.find("<rect x="), std::string::npos) << file << " has bars";
    }
}

TEST_F(BalanceTest, RejectsBadArguments) {
    testsupport::expectRefused({{{"--balance", "0"}, "--balance expects a level number"},
                                {{"--balance", "1", "--runs", "0"}, "--runs expects a number of runs"},
                                {{"--balance", "1", "--jobs", "x"}, "--jobs expects a number of workers"},
                                {{"--runs", "5"}, "need --balance"}},
                               dir);
}

}  // namespace
