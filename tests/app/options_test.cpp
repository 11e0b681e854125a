// The command line's table: every row reads, lists and complains as the rows say, so that a new row
// cannot be half done (listed but not parsed, parsed without a message for a bad argument, a default
// named in its help but not given).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/options.h"

namespace {

using app::OptionGroup;
using app::Options;
using app::OptionSpec;

// Checks the option table from both ends: first each row of app::optionTable() against the help
// text and against what parseOptions answers, then whole command lines with literal values.
// parseOptions fills the Options it is handed and returns std::nullopt on success or the message
// on failure, so both results are compared directly. Expectations in the first test come from the
// rows themselves, while ranges, formats and rules between options are spelled out in the second.
TEST(OptionTableTest, EveryRowIsListedParsedAndComplainsWithItsOwnMessage) {
    const std::string usage = app::usageText();
    EXPECT_EQ(usage.find("{default}"), std::string::npos) << "a row names a default it does not give";
    // Rows wrap their help by hand: one left unwrapped runs off a terminal's line.
    for (size_t at = 0, end; at < usage.size(); at = end + 1) {
        // find gives npos after the last newline; capped at the size, an unterminated last line is
        // still measured and the next step ends the loop.
        end = std::min(usage.find('\n', at), usage.size());
        EXPECT_LE(end - at, 110u) << "a line of --help too wide to read: " << usage.substr(at, end - at);
    }
    std::set<std::string> names;
    for (const OptionSpec& row : app::optionTable()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " is in the table twice";
        if (row.group != OptionGroup::Unlisted) {
            std::string label = std::string("  ") + row.name + (row.argument ? std::string(" ") + row.argument : "");
            const size_t at = usage.find(label);
            ASSERT_NE(at, std::string::npos) << row.name << " is not listed in --help";
            // A label must end where it matched, or one flag could pass as the start of a longer
            // one. At the very end of the text this reads the terminating null, which fails too.
            const char next = usage[at + label.size()];
            EXPECT_TRUE(next == ' ' || next == '\n') << label;
        }
        if (!row.set) continue;  // a benchmark, read before the table
        if (!row.argument) {
            Options o;
            EXPECT_EQ(app::parseOptions({row.name}, o), std::nullopt) << row.name;
            continue;
        }
        // Stops here on null, since building a std::string from it below is undefined.
        ASSERT_NE(row.error, nullptr) << row.name;
        EXPECT_EQ(std::string(row.error).rfind(row.name, 0), 0u) << "the message names its flag: " << row.error;
        Options o;
        // The flag stands last, so its argument is absent; the answer must be the row's own
        // message.
        EXPECT_EQ(app::parseOptions({row.name}, o), std::string(row.error)) << "without its argument";
    }
}

TEST(OptionTableTest, ArgumentsSetTheirFieldsAndBadOnesAreRefused) {
    Options o;
    // Limits and repeats in one line: the seed is 2^64 - 1, 0 frames and an empty scene are
    // accepted, and a repeated --capture or --dump appends in order.
    ASSERT_EQ(app::parseOptions({"--offscreen", "--size", "540x960", "--safe-area", "10,0,20.5,0", "--capture", "30:a.png", "--capture",
                                 "60:b.png", "--msaa", "4", "--dt", "0.02", "--frames", "0", "--seed", "18446744073709551615",
                                 "--dump", "Animator", "--dump", "Camera", "--scene", "", "-h"},
                                o),
              std::nullopt);
    EXPECT_TRUE(o.offscreen && o.help);
    EXPECT_EQ(o.size, (std::pair<int, int>{540, 960}));
    ASSERT_TRUE(o.safeArea);
    EXPECT_EQ(o.safeArea->bottom, 20.5f);
    ASSERT_EQ(o.captures.size(), 2u);
    EXPECT_EQ(o.captures[1].frame, 60);
    EXPECT_EQ(o.msaa, 4);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.seed, UINT64_MAX);
    EXPECT_EQ(o.dumps, (std::vector<std::string>{"Animator", "Camera"}));
    EXPECT_EQ(o.scene, "");

    // Each value breaks one rule: 4-3 runs backwards, "expert," ends in an empty name, 2x has
    // trailing text. nan compares false with every bound, so range checks must be written to catch
    // it.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "0x5"},    {"--size", "8193x5"}, {"--size", "5"},          {"--safe-area", "1,2,3"}, {"--safe-area", "1,2,3,-1"},
        {"--msaa", "17"},     {"--dt", "0"},        {"--dt", "1.5"},          {"--dt", "nan"},          {"--frames", "-1"},
        {"--seed", "-3"},     {"--levels", "0"},    {"--data-dir", ""},       {"--dump", ""},           {"--capture", "x:"},
        {"--jobs", "2x"},     {"--player", "pro"},  {"--balance", "4-3"},     {"--balance", "0-3"},     {"--players", "expert,"},
    };
    Options play;
    ASSERT_EQ(app::parseOptions({"--autoplay", "--player", "novice", "--until-outcome"}, play), std::nullopt);
    EXPECT_EQ(play.player, "novice");
    EXPECT_TRUE(play.untilOutcome);
    Options balance;
    ASSERT_EQ(app::parseOptions({"--balance", "1-30", "--players", "idle,expert"}, balance), std::nullopt);
    EXPECT_EQ(balance.balance, (std::pair<int, int>{1, 30}));
    EXPECT_EQ(balance.players, (std::vector<std::string>{"idle", "expert"}));
    // Reuses the Options holding 1-30: a single level replaces it and becomes the range 7-7.
    ASSERT_EQ(app::parseOptions({"--balance", "7"}, balance), std::nullopt);
    EXPECT_EQ(balance.balance, (std::pair<int, int>{7, 7}));
    Options lone;
    // The value is valid alone; the refusal comes from the missing --autoplay.
    EXPECT_EQ(app::parseOptions({"--player", "good"}, lone), "--player needs --autoplay");

    for (const auto& args : bad) {
        Options fresh;
        auto err = app::parseOptions(args, fresh);
        ASSERT_TRUE(err) << args[0] << " " << args[1];
        EXPECT_EQ(err->rfind(args[0] + " expects", 0), 0u) << *err;
    }
}

}  // namespace
