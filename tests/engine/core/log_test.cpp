// The log's in-memory sink stays bounded over a long run: the newest lines are kept in order, the
// totals count every line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace {

TEST(LogTest, KeepsTheNewestLinesAndCountsThemAll) {
    // Echo is off so that the thousands of lines written below do not flood the console.
    engine::Log::setEcho(false);
    // The log is shared by the whole process, so lines and totals left by an earlier test would
    // upset the counts.
    engine::Log::clear();
    // Several times the bound, so that old lines are dropped repeatedly, plus a remainder so that
    // the run does not end on an exact multiple of it.
    const size_t written = 5 * engine::Log::kKept + 123;
    for (size_t i = 0; i < written; ++i) {
        if (i % 10 == 0)
            engine::Log::warning("w" + std::to_string(i));
        else
            engine::Log::info("i" + std::to_string(i));
    }
    const auto& kept = engine::Log::entries();
    EXPECT_GE(kept.size(), engine::Log::kKept);
    EXPECT_LT(kept.size(), 2 * engine::Log::kKept) << "bounded";
    // The last line is an info line whatever kKept is: 5 * kKept ends in 0 or 5, so written - 1
    // ends in 2 or 7 and is no multiple of 10.
    EXPECT_EQ(kept.back().text, "i" + std::to_string(written - 1)) << "the newest line is last";
    // The kept lines are the newest ones, in order, with none missing.
    const size_t first = written - kept.size();
    // Sampling keeps the check short. A step of 997 moves the last digit by 7, so ten samples in a
    // row meet every last digit and with it both kinds of line.
    for (size_t k = 0; k < kept.size(); k += 997) {
        const size_t i = first + k;
        EXPECT_EQ(kept[k].text, (i % 10 == 0 ? "w" : "i") + std::to_string(i));
    }
    // Counts the multiples of 10 below written, rounding up because 0 is one of them: for 23 lines
    // they are 0, 10 and 20, and (23 + 9) / 10 is 3. Dropped lines still count.
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Warning), (written + 9) / 10);
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Info), written - (written + 9) / 10);
    engine::Log::clear();
    EXPECT_EQ(engine::Log::total(engine::LogLevel::Warning), 0u);
    EXPECT_TRUE(engine::Log::entries().empty());
}

#ifndef __EMSCRIPTEN__
// What the lines written by `write` put on standard error.
template <class F>
std::string console(F write) {
    // The process id keeps test processes running at the same time from writing to one another's
    // file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("log-console-" + std::to_string(::getpid()));
    // Text already buffered must reach the real standard error before descriptor 2 is pointed at
    // the file, or it would be captured too.
    std::fflush(stderr);
    // Descriptor 2 is swapped rather than the stream, so the capture holds however the log writes
    // to it. This copy is what restores it.
    const int saved = ::dup(2);
    std::FILE* f = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(f), 2);
    write();
    // Flushed while descriptor 2 still leads to the file; later, buffered output would land on the
    // console and be missing from the result.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(f);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::filesystem::remove(file);
    return text.str();
}
#endif

TEST(LogTest, TheConsoleShowsRealWarningsUnlessVerboseAndTheSinkKeepsEveryLine) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "standard error is node's stream in the browser build: it cannot be redirected to a file here";
#else
    engine::Log::clear();
    // Needed because the test above leaves echo off, and nothing would reach the console.
    engine::Log::setEcho(true);
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "default");
        // Cleared on each pass, so that the same three entries and the same totals are expected
        // with and without verbose.
        engine::Log::clear();
        engine::Log::setVerbose(verbose);
        const std::string out = console([] {
            engine::Log::info("anchor pos = (1.0, 2.0)");
            engine::Log::placeholderWarning("Uncomment methods to enable analytics!");
            engine::Log::warning("GameManager: stored totalCash is -5, below 0; using 0");
        });
        // By default only the real warning appears. Verbose adds the info line, which has no
        // prefix, and the placeholder warning, which looks like any other warning.
        EXPECT_EQ(out, std::string(verbose ? "anchor pos = (1.0, 2.0)\nwarning: Uncomment methods to enable analytics!\n" : "") +
                           "warning: GameManager: stored totalCash is -5, below 0; using 0\n");
        ASSERT_EQ(engine::Log::entries().size(), 3u) << "every line is kept whatever the console shows";
        EXPECT_EQ(engine::Log::entries()[1].level, engine::LogLevel::Warning);
        EXPECT_EQ(engine::Log::entries()[1].text, "Uncomment methods to enable analytics!");
        // The placeholder warning counts twice over: as one of the two warnings here and by itself
        // in placeholderTotal().
        EXPECT_EQ(engine::Log::total(engine::LogLevel::Warning), 2u);
        EXPECT_EQ(engine::Log::placeholderTotal(), 1u);
    }
    // These settings outlive the test, so they are put back to quiet for whatever runs next in
    // this process.
    engine::Log::setVerbose(false);
    engine::Log::setEcho(false);
    engine::Log::clear();
#endif
}

}  // namespace
