#pragma once
// Runs the indigo-run binary (its path comes from the build) and reads what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/app_fixture.h"

namespace testsupport {

struct RunResult {
    int exitCode = -1;
    std::string stderrText;
};

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    // A single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline RunResult runGame(const std::vector<std::string>& args, const std::filesystem::path& workDir) {
    std::string cmd = shellQuote(INDIGO_RUN_BIN);
    for (auto& a : args) cmd += " " + shellQuote(a);
    auto errFile = workDir / "stderr.txt";
    cmd += " >" + shellQuote((workDir / "stdout.txt").string()) + " 2>" + shellQuote(errFile.string());
    RunResult r;
    int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.stderrText = readText(errFile);
    return r;
}

// A command line the game refuses before it runs anything: exit code 2 and an error of `lines` lines
// (the first "indigo-run: ...") holding `message`.
struct Refusal {
    std::vector<std::string> args;
    std::string message;
};

// Runs each case, with `common` after its own arguments, and expects its refusal.
inline void expectRefused(const std::vector<Refusal>& cases, const std::filesystem::path& workDir,
                          const std::vector<std::string>& common = {}, int lines = 1) {
    for (const Refusal& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), common.begin(), common.end());
        std::string commandLine = "indigo-run";
        for (const auto& a : c.args) commandLine += " " + a;
        SCOPED_TRACE(commandLine);
        const RunResult r = runGame(args, workDir);
        EXPECT_EQ(r.exitCode, 2) << r.stderrText;
        EXPECT_EQ(r.stderrText.rfind("indigo-run: ", 0), 0u) << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << r.stderrText;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), lines) << r.stderrText;
    }
}

inline nlohmann::json readJson(const std::filesystem::path& p) {
    // With exceptions off, malformed text gives a discarded value, for which is_object() is false.
    return nlohmann::json::parse(readText(p), nullptr, false);
}

}  // namespace testsupport
