// Fingers on a touch screen become the one pointer the game reads: the newest steers, and a finger
// still down takes over when the steering one lifts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/finger_pointer.h"

namespace {

using engine::InputEvent;

// "d10" down at x 10, "m12" move to x 12, "u12" up at x 12.
std::string describe(const std::vector<InputEvent>& events) {
    std::string s;
    for (const InputEvent& e : events) {
        if (!s.empty()) s += ' ';
        s += e.kind == InputEvent::Kind::PointerDown ? 'd' : e.kind == InputEvent::Kind::PointerMove ? 'm' : 'u';
        s += std::to_string(static_cast<int>(e.position.x));
    }
    return s;
}

struct Step {
    char what;  // d, m, u
    int finger;
    float x;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* pointer;  // the events the game sees
    bool downAfter;
};

TEST(FingerPointer, TheNewestFingerSteersAndARemainingOneTakesOver) {
    const Case cases[] = {
        {"one finger drags", {{'d', 1, 10}, {'m', 1, 20}, {'u', 1, 25}}, "d10 m20 u25", false},
        {"a second finger takes over from the first",
         {{'d', 1, 10}, {'d', 2, 50}, {'m', 1, 15}, {'m', 2, 60}},
         "d10 u10 d50 m60",
         true},
        {"the first lifts first: the second keeps steering",
         {{'d', 1, 10}, {'d', 2, 50}, {'u', 1, 12}, {'m', 2, 55}},
         "d10 u10 d50 m55",
         true},
        {"the second lifts: the first, still down, steers from where it is now",
         {{'d', 1, 10}, {'d', 2, 50}, {'m', 1, 30}, {'u', 2, 52}, {'m', 1, 35}},
         "d10 u10 d50 u52 d30 m35",
         true},
        {"three fingers lift newest first down to none",
         {{'d', 1, 10}, {'d', 2, 20}, {'d', 3, 30}, {'u', 3, 30}, {'u', 2, 20}, {'u', 1, 10}},
         "d10 u10 d20 u20 d30 u30 d20 u20 d10 u10",
         false},
        {"moves and lifts of unknown fingers are ignored", {{'m', 7, 1}, {'u', 7, 1}, {'d', 1, 5}, {'u', 8, 9}}, "d5", true},
    };
    for (const Case& c : cases) {
        engine::FingerPointer fingers;
        std::vector<InputEvent> out;
        for (const Step& s : c.steps) {
            const engine::Vector2 at{s.x, 0};
            if (s.what == 'd') fingers.down(s.finger, at, out);
            else if (s.what == 'm') fingers.move(s.finger, at, out);
            else fingers.up(s.finger, at, out);
        }
        EXPECT_EQ(describe(out), c.pointer) << c.name;
        EXPECT_EQ(fingers.anyDown(), c.downAfter) << c.name;
    }
}

}  // namespace
