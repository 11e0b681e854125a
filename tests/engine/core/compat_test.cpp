// The bridges of engine/core/compat.h behave as the standard calls they stand for, on every target.
#include "engine/core/compat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string shortest(float f) {
    char buf[32];
    auto [end, ec] = engine::compat::to_chars(buf, buf + sizeof buf, f);
    EXPECT_EQ(ec, std::errc());
    // to_chars writes no terminating zero, so the text is taken from the range up to end.
    return std::string(buf, end);
}

// Significant digits of a decimal in either form ("1.25e+02" and "125" both have 3).
int significantDigits(const std::string& s) {
    std::string m = s.substr(0, s.find_first_of("eE"));
    std::string d;
    for (char c : m)
        if (c >= '0' && c <= '9') d += c;
    // Leading zeros carry no precision: 0.25 gives 025, then 25. For an all-zero text the search
    // returns npos, which min cuts to the length, so the erase empties the string.
    d.erase(0, std::min(d.find_first_not_of('0'), d.size()));
    if (m.find('.') != std::string::npos || s.find_first_of("eE") != std::string::npos) {
        while (!d.empty() && d.back() == '0') d.pop_back();
    } else {
        while (d.size() > 1 && d.back() == '0') d.pop_back();  // 1000 is one digit, 1.0e+03 too
    }
    // Zero has no digits left by now and still counts as one.
    return std::max<int>(1, static_cast<int>(d.size()));
}

TEST(CompatTest, FloatToCharsIsTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        int digits;
    };
    // One third needs eight digits (0.33333334) to read back as the same float, while the smallest
    // subnormal, 1e-45, needs one. The largest finite float and the smallest normal one are here
    // too.
    const Case cases[] = {
        {0.1f, 1}, {1.5f, 2}, {-2.25f, 3}, {100.0f, 1}, {1.0f / 3.0f, 8}, {16777216.0f, 8}, {3.4028235e38f, 8},
        {1.17549435e-38f, 8}, {1e-45f, 1}, {0.3f, 1}, {123456.7f, 7},
    };
    for (const Case& c : cases) {
        const std::string s = shortest(c.value);
        // Exact equality is intended: a text that reads back as a neighbouring float is wrong.
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), c.value) << s;
        EXPECT_EQ(significantDigits(s), c.digits) << c.value << " written as " << s;
    }
    char tiny[2];
    EXPECT_EQ(engine::compat::to_chars(tiny, tiny + sizeof tiny, 1.0f / 3.0f).ec, std::errc::value_too_large);
}

TEST(CompatTest, FromCharsReadsExactlyWhatTheStandardCallReads) {
    struct Case {
        const char* text;
        bool ok;
        float value;
        size_t used;  // characters consumed when ok
    };
    // Parsing stops at the first character that doesn't fit, so 0.25x uses four characters and
    // 0x10 reads just its 0. A leading plus or space is refused.
    const Case cases[] = {
        {"1.5", true, 1.5f, 3}, {"-2e3", true, -2000.0f, 4}, {"0.25x", true, 0.25f, 4}, {".5", true, 0.5f, 2},
        {"", false, 0, 0},      {"+1", false, 0, 0},         {" 1", false, 0, 0},       {"0x10", true, 0.0f, 1},
        {"abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a write on failure would show.
        float f = -7.0f;
        const size_t n = std::strlen(c.text);
        auto [end, ec] = engine::compat::from_chars(c.text, c.text + n, f);
        if (c.ok) {
            EXPECT_EQ(ec, std::errc()) << c.text;
            EXPECT_EQ(f, c.value) << c.text;
            EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
        } else {
            EXPECT_NE(ec, std::errc()) << c.text;
            EXPECT_EQ(f, -7.0f) << c.text << " must leave the value alone";
        }
    }
    float f = 0;
    const std::string huge = "1e99", answer = "42";
    // 1e99 is well formed but beyond the float range of about 3.4e38, so the error is a range
    // error and not a syntax error.
    EXPECT_EQ(engine::compat::from_chars(huge.data(), huge.data() + huge.size(), f).ec, std::errc::result_out_of_range);
    int n = 0;
    EXPECT_EQ(engine::compat::from_chars(answer.data(), answer.data() + answer.size(), n).ec, std::errc());
    EXPECT_EQ(n, 42);
}

}  // namespace
