// Input timelines are files a person may write by hand: a bad one is refused with its place.
#include <gtest/gtest.h>

#include "engine/io/input_timeline.h"
#include "support/app_fixture.h"

namespace {

TEST(InputTimelineTest, RefusesBadTimelinesNamingThePlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    // 1e39 parses as a double but exceeds the largest float, about 3.4e38, so it is refused as a
    // number. Places are JSON Pointers, where "~" is written "~0" and "/" is written "~1": the key
    // "k/ey" is reported as "k~1ey".
    for (Case c : {Case{R"({"events": [{"frame": 0, "pointer": "down", "x": 1e39, "y": 0}]})", "/events/0/x: expected a number"},
                   Case{R"({"screen": [1e39, 100]})", "/screen: expected [width, height]"},
                   Case{R"({"safeArea": [47, 0, -1, 0]})", "/safeArea: expected [top, right, bottom, left]"},
                   Case{R"({"safeArea": [47, 0, 34]})", "/safeArea: expected [top, right, bottom, left]"},
                   Case{R"({"events": [{"frame": 1, "key": "N", "k/ey": 1}]})", "/events/0/k~1ey: unknown key"},
                   Case{R"({"scre~en": [1, 1]})", "/scre~0en: unknown key"},
                   Case{R"({"events": [{"frame": -1, "key": "N"}]})", "/events/0/frame: expected a frame number"}}) {
        engine::InputTimeline t;
        auto err = engine::InputTimeline::parse(nlohmann::json::parse(c.text), t);
        ASSERT_TRUE(err) << c.text;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix and allows further text after it.
        EXPECT_EQ(err->rfind(c.error, 0), 0u) << *err;
    }
    engine::InputTimeline t;
    ASSERT_FALSE(engine::InputTimeline::parse(
        nlohmann::json::parse(R"({"screen": [300, 400], "events": [{"frame": 2, "pointer": "down", "x": 10, "y": 20}]})"), t));
    // Stops the test here if the event is missing, since the next line indexes it.
    ASSERT_EQ(t.eventsAt(2).size(), 1u);
    EXPECT_EQ(t.eventsAt(2)[0].position, (engine::Vector2{10, 20}));
    EXPECT_FALSE(t.safeArea());
    EXPECT_FALSE(t.toJson().contains("safeArea")) << "no insets, none written";
    // The insets a recording was laid out for come back as they were written.
    t.setSafeArea({47, 0, 34, 0});
    // Writes the timeline out and parses it into a fresh one, so the insets can only come from the
    // JSON.
    engine::InputTimeline back;
    ASSERT_FALSE(engine::InputTimeline::parse(t.toJson(), back));
    EXPECT_EQ(back.safeArea(), (engine::ScreenInsets{47, 0, 34, 0}));
}

TEST(InputTimelineTest, FilesAreReadLikeEveryOtherGameFile) {
    auto dir = testsupport::makeTempDir("timeline");
    struct Case {
        const char* text;
        const char* error;  // empty: loads
    };
    for (Case c : {Case{"// a comment\n{\"events\": [{\"frame\": 1, \"key\": \"N\"}]}", ""},
                   Case{R"({"events": [], "events": []})", "t.json:1:16: the key \"events\" is given twice"},
                   Case{R"({"events": [)", "t.json:1:13: unexpected end of the file"},
                   Case{"{\"events\": [\n{\"frame\": -1, \"key\": \"N\"}]}", "t.json:2:11: /events/0/frame: expected a frame number"}}) {
        testsupport::writeFile(dir / "t.json", c.text);
        engine::InputTimeline t;
        auto err = engine::InputTimeline::load(dir / "t.json", t);
        if (*c.error == 0) {
            EXPECT_FALSE(err) << *err;
            EXPECT_EQ(t.eventsAt(1).size(), 1u);
        } else {
            ASSERT_TRUE(err) << c.text;
            // Matches anywhere in the message, because the file's directory may come before its
            // name.
            EXPECT_NE(err->find(c.error), std::string::npos) << *err;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
