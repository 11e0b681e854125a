#pragma once
// indigo-run's command line as one table: every option's name, argument, default, help text and what it
// sets. Parsing, --help and the errors of a bad argument all come from the table, so a new flag is one
// field of Options and one row of the table (plus, where it combines with others, one rule beside them).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/screen.h"
#include "engine/platform/display.h"

namespace app {

struct Options {
    bool headless = false;
    bool offscreen = false;
    std::optional<std::pair<int, int>> size;
    std::optional<engine::ScreenInsets> safeArea;
    std::vector<Capture> captures;
    int msaa = 0;
    float dt = 1.0f / 60.0f;
    std::optional<int64_t> frames;
    bool untilComplete = false;
    bool untilOutcome = false;
    bool autoplay = false;
    std::optional<std::string> player;  // a name of playerModels()
    bool summary = false;
    bool verbose = false;
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> scene;
    std::optional<std::filesystem::path> sceneFile;
    std::optional<std::filesystem::path> scenes;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> report;
    std::optional<std::filesystem::path> trace;
    std::vector<std::string> dumps;
    std::optional<std::filesystem::path> assets;
    bool check = false;
    bool watch = false;
    bool help = false;
    std::optional<int> levels;
    std::optional<std::pair<int, int>> balance;  // the first and the last level
    std::optional<int> plan;                      // --plan LEVEL
    std::vector<std::string> players;             // --players: none given, every one
    std::optional<int> runs;
    int jobs = 0;
    std::optional<std::filesystem::path> out;
};

// Where an option is listed in --help.
enum class OptionGroup {
    Run,      // the options of a run, the text in the column after the name
    Bench,    // a benchmark: read by bench/ before this table is consulted, listed here only
    Balance,  // --balance and its companions
    Unlisted  // an alias, or a companion described in another option's line
};

// One row of the table.
struct OptionSpec {
    const char* name;         // "--size"
    const char* argument;     // "WxH" in --help; nullptr for a switch
    const char* defaultText;  // what "{default}" in the help text stands for; nullptr when none
    const char* help;         // lines after the first are listed under the first
    OptionGroup group;
    // Reads the argument (empty for a switch) into the options; false when it is not valid.
    std::function<bool(Options&, const std::string&)> set;
    // Printed when the argument is missing or not valid ("--size expects WIDTHxHEIGHT ...").
    const char* error;
};

const std::vector<OptionSpec>& optionTable();

// Reads the arguments (without the program name) into `o`; the message of the first fault.
std::optional<std::string> parseOptions(const std::vector<std::string>& args, Options& o);

// The text of --help, drawn from the table.
std::string usageText();

}  // namespace app
