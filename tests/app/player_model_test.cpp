// Each player model is the expert's aim seen through a person: the lane arrives late by the model's
// delay, the aim is off by an error of the model's spread that drifts rather than jumps, the finger
// rests during lapses about as often as the model says, and all of it is the same for the same seed
// and different for another. (That the game plays them through touches and replays their recordings
// is autoplay_test.cpp's.)
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "app/autoplay.h"

namespace {

using app::PersonAim;
using app::PlayerModel;

constexpr float kDt = 1.0f / 60.0f;

const PlayerModel& model(const char* name) {
    const PlayerModel* m = app::findPlayerModel(name);
    EXPECT_NE(m, nullptr) << name;
    return *m;
}

// Seconds from a step of the expert's lane (0 to 1) until the aim follows it; the error is left out
// (no drag response), so only the delay shows.
float stepDelay(PersonAim& person) {
    person.reset();
    for (int i = 0; i < 120; ++i) person.aim(0, kDt, 0);
    for (int i = 0; i < 600; ++i)
        if (person.aim(1, kDt, 0) > 0.5f) return static_cast<float>(i) * kDt;
    return 1e9f;
}

struct ErrorStats {
    float spread = 0;     // standard deviation of the error, pixels
    float meanStep = 0;   // mean change from one frame to the next, pixels
    int lapses = 0;       // lapses begun
    float lapsedShare = 0;  // of the time
};

ErrorStats errorOver(PersonAim& person, float seconds) {
    person.reset();
    ErrorStats s;
    const int frames = static_cast<int>(seconds / kDt);
    double sum = 0, sumSq = 0, steps = 0;
    float last = 0;
    bool wasLapsed = false;
    int lapsed = 0;
    for (int i = 0; i < frames; ++i) {
        const float e = person.aim(0, kDt, 1);  // one world unit per pixel: the aim is the error
        EXPECT_FLOAT_EQ(e, person.errorPx());
        sum += e;
        sumSq += double(e) * e;
        if (i) steps += std::fabs(e - last);
        last = e;
        s.lapses += person.inLapse() && !wasLapsed;
        wasLapsed = person.inLapse();
        lapsed += person.inLapse();
    }
    const double mean = sum / frames;
    s.spread = static_cast<float>(std::sqrt(std::max(0.0, sumSq / frames - mean * mean)));
    s.meanStep = static_cast<float>(steps / (frames - 1));
    s.lapsedShare = static_cast<float>(lapsed) / frames;
    return s;
}

TEST(PlayerModelTest, EachModelIsLateNoisyAndLapsesByItsFigures) {
    struct Case {
        const char* name;
        float delay;        // seconds, before the per-seed draw of 0.8x to 1.2x
        float spreadPx;
        float lapseEvery;   // seconds; 0: never
        float lapseSeconds;
    };
    const Case cases[] = {
        {"expert", 0, 0, 0, 0},
        {"good", 0.15f, 15, 60, 0.4f},
        {"average", 0.3f, 40, 20, 0.8f},
        {"novice", 0.5f, 80, 10, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerModel& m = model(c.name);
        EXPECT_TRUE(m.steers);
        EXPECT_FLOAT_EQ(m.reactionSeconds, c.delay);
        EXPECT_FLOAT_EQ(m.aimNoisePx, c.spreadPx);
        for (uint64_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(seed);
            PersonAim person(m, seed);
            EXPECT_GE(person.delaySeconds(), 0.8f * c.delay - 1e-6f);
            EXPECT_LE(person.delaySeconds(), 1.2f * c.delay + 1e-6f);
            // The step shows up after the drawn delay, to within a frame.
            EXPECT_NEAR(stepDelay(person), person.delaySeconds(), kDt + 1e-4f);

            const float seconds = 1200;
            ErrorStats s = errorOver(person, seconds);
            if (c.spreadPx == 0) {
                EXPECT_EQ(s.spread, 0);
            } else {
                EXPECT_NEAR(s.spread, c.spreadPx, 0.08f * c.spreadPx);
                // It drifts: a frame moves the error by a small part of its spread.
                EXPECT_LT(s.meanStep, 0.1f * c.spreadPx);
            }
            if (c.lapseEvery == 0) {
                EXPECT_EQ(s.lapses, 0);
            } else {
                const float expected = seconds / c.lapseEvery;
                EXPECT_GT(s.lapses, 0.6f * expected);
                EXPECT_LT(s.lapses, 1.5f * expected);
                EXPECT_NEAR(s.lapsedShare, c.lapseSeconds / c.lapseEvery, 0.5f * c.lapseSeconds / c.lapseEvery);
            }
        }
    }
    // The expert's lane goes through untouched.
    PersonAim expert(model("expert"), 9);
    for (float x : {-3.8f, 0.0f, 1.25f}) EXPECT_EQ(expert.aim(x, kDt, 0.02f), x);
    EXPECT_FALSE(model("idle").steers);
}

TEST(PlayerModelTest, TheSameSeedIsTheSamePersonAndSeedsSpread) {
    for (const char* name : {"good", "average", "novice"}) {
        SCOPED_TRACE(name);
        auto trace = [&](uint64_t seed) {
            PersonAim person(model(name), seed);
            std::vector<float> aims;
            for (int i = 0; i < 3000; ++i) aims.push_back(person.aim(std::sin(i * 0.01f), kDt, 0.02f) + (person.inLapse() ? 100.0f : 0.0f));
            // A new level starts the person over but not the draws: the next level is played differently.
            person.reset();
            aims.push_back(person.aim(0, kDt, 0.02f));
            return aims;
        };
        EXPECT_EQ(trace(5), trace(5));
        std::set<std::vector<float>> traces;
        std::set<float> delays;
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            traces.insert(trace(seed));
            delays.insert(PersonAim(model(name), seed).delaySeconds());
        }
        EXPECT_EQ(traces.size(), 6u);
        EXPECT_EQ(delays.size(), 6u);
    }
}

TEST(PlayerModelTest, NamesAreKnownInOrderOfSkill) {
    EXPECT_EQ(app::playerNames(), "expert, good, average, novice, idle");
    EXPECT_EQ(app::findPlayerModel("pro"), nullptr);
    // Worse players are later, slower and less precise.
    const auto& models = app::playerModels();
    for (size_t i = 1; i + 1 < models.size(); ++i) {
        EXPECT_GT(models[i].reactionSeconds, models[i - 1].reactionSeconds) << models[i].name;
        EXPECT_GT(models[i].aimNoisePx, models[i - 1].aimNoisePx) << models[i].name;
    }
}

}  // namespace
