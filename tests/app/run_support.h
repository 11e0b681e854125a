/*
 * Builds one shell command from an argument list, runs it to its end and returns the exit code
 * with the stderr text; a JSON file the run wrote is parsed by a separate call. Both output
 * streams go to fixed file names in the work directory, so a second run there overwrites the first
 * one's.
 */
#pragma once
// Runs the indigo-run binary (its path comes from the build) and reads what it wrote.
#include <gtest/gtest.h>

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

inline nlohmann::json readJson(const std::filesystem::path& p) {
    // With exceptions off, malformed text gives a discarded value, for which is_object() is false.
    return nlohmann::json::parse(readText(p), nullptr, false);
}

}  // namespace testsupport
