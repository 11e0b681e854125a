// Platform services: every haptic pulse is recorded in order; analytics events reach the service and
// the default one appends one JSON line each to analytics.jsonl.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sound.h"
#include "engine/platform/synth.h"
#include "support/app_fixture.h"

namespace {

// Drives the haptics, sound and analytics modules through a started application and checks each
// from two sides: the record the module keeps, and what reaches its backend callback or file. A
// test calls start() first, since the modules are added to the app it sets up, then mixes requests
// with frames(), which moves on the frame number stored in each entry and the time that budgets
// are measured in. The synthesiser test needs no application and looks at raw samples.
class ServicesTest : public testsupport::AppFixture {};

TEST_F(ServicesTest, HapticsRecordEveryPulseAndPlayThemOnTheBackend) {
    start();
    auto& haptics = app->addModule(std::make_unique<engine::Haptics>());
    std::vector<engine::HapticKind> played;
    haptics.setBackend([&](engine::HapticKind k) { played.push_back(k); });
    ASSERT_EQ(engine::haptics(), &haptics);
    for (auto k : {engine::HapticKind::Light, engine::HapticKind::Warning, engine::HapticKind::Failure}) haptics.play(k);
    ASSERT_EQ(haptics.pulses().size(), 3u);
    EXPECT_EQ(engine::hapticKindName(haptics.pulses()[1].kind), "warning");
    EXPECT_EQ(played.size(), 3u);
}

// The budget caps pulses in any second of the application's time; light ones stop below the cap, so
// that a cue still plays in the middle of a stream of them.
TEST_F(ServicesTest, HapticBudgetCapsEverySecondAndKeepsRoomForCues) {
    start();
    auto& haptics = app->addModule(std::make_unique<engine::Haptics>());
    haptics.setBudget(10, 6);
    int played = 0;
    haptics.setBackend([&](engine::HapticKind) { ++played; });
    // Three seconds of a light pulse every frame, a warning at every 20th frame.
    for (int f = 0; f < 180; ++f) {
        // The light pulse is asked for before the warning of the same frame, so the cue has to
        // find room after the stream has taken its share.
        haptics.play(engine::HapticKind::Light);
        if (f % 20 == 10) haptics.play(engine::HapticKind::Warning);
        // Budgets follow application time, so without this step the whole loop would fall into a
        // single frame.
        frames(1);
    }
    // Held by reference, so the checks after setBudget(0, 0) see the later pulses too.
    const auto& pulses = haptics.pulses();
    EXPECT_EQ(static_cast<int>(pulses.size()), played) << "what is skipped is neither played nor recorded";
    // 180 light requests plus warnings at frames 10, 30 and so on to 170, which makes 9; each is
    // either recorded or counted as skipped.
    EXPECT_EQ(haptics.skipped() + pulses.size(), 180u + 9u);
    for (size_t i = 0; i < pulses.size(); ++i) {
        size_t inSecond = 0;
        // Counts the 60 frames starting at each pulse. That covers any one-second window, because
        // one that starts between pulses holds no more than the one starting at its first pulse.
        // The early stop relies on pulses being in frame order.
        for (size_t j = i; j < pulses.size() && pulses[j].frame < pulses[i].frame + 60; ++j) ++inSecond;
        EXPECT_LE(inSecond, 10u) << "from frame " << pulses[i].frame;
    }
    int warnings = 0, lights = 0;
    for (auto& p : pulses) (p.kind == engine::HapticKind::Warning ? warnings : lights)++;
    EXPECT_EQ(warnings, 9) << "every cue finds room";
    EXPECT_GE(lights, 3 * 6 - 1) << "the stream goes on at its own share";
    EXPECT_LE(lights, 3 * 6 + 1);

    // Without a budget every pulse plays.
    haptics.setBudget(0, 0);
    // These 30 come without a frame between them, far over the earlier cap of 10.
    for (int i = 0; i < 30; ++i) haptics.play(engine::HapticKind::Light);
    EXPECT_EQ(static_cast<int>(pulses.size()), played);
    EXPECT_EQ(played, lights + warnings + 30);
}

TEST_F(ServicesTest, SoundRepeatBudgetCapsEachEffectNotTheOthers) {
    start();
    auto& sound = app->addModule(std::make_unique<engine::Sound>());
    sound.setRepeatBudget(10);
    // Forty coins a second for two seconds, a pickup every half second between them.
    for (int f = 0; f < 120; ++f) {
        // Two requests on every third frame and one on the others: 80 + 80 = 160 over the 120
        // frames, of which 20 may start.
        for (int i = 0; i < (f % 3 == 0 ? 2 : 1); ++i) sound.play(engine::SoundEffect::MoneyLanding);
        // Falls on frames 0, 30, 60 and 90, while the coin budget is under pressure; all four must
        // still start.
        if (f % 30 == 0) sound.play(engine::SoundEffect::Pickup);
        frames(1);
    }
    int coins = 0, pickups = 0;
    for (auto& s : sound.started()) {
        coins += s.effect == engine::SoundEffect::MoneyLanding;
        pickups += s.effect == engine::SoundEffect::Pickup;
    }
    EXPECT_EQ(coins, 20) << "ten a second";
    EXPECT_EQ(pickups, 4);
}

TEST_F(ServicesTest, SoundRecordsEveryRequestAndMutingSilencesOnlyTheBackend) {
    start();
    auto& sound = app->addModule(std::make_unique<engine::Sound>());
    std::vector<std::string> played;
    bool backendMuted = false;
    // The first callback receives effects to play, the second the mute state.
    sound.setBackend({[&](engine::SoundEffect e) { played.emplace_back(engine::soundEffectName(e)); },
                      [&](bool m) { backendMuted = m; }});
    engine::playSound(engine::SoundEffect::Pickup);
    frames(2);
    sound.setMuted(true);
    EXPECT_TRUE(backendMuted);
    engine::playSound(engine::SoundEffect::Win);
    sound.setMuted(false);
    engine::playSound(engine::SoundEffect::Music);
    ASSERT_EQ(sound.started().size(), 3u);
    // Entries made before any frame carry 0, so after frames(2) the number is 1, not 2.
    EXPECT_EQ(sound.started()[1].frame, 1);
    EXPECT_EQ(engine::soundEffectName(sound.started()[1].effect), "win");
    // "win" was asked for while muted: it is in the record but never reached the backend, and
    // unmuting does not replay it.
    EXPECT_EQ(played, (std::vector<std::string>{"pickup", "music"}));
}

// A session of hours plays far more than any record keeps: each keeps its newest entries, within a
// bound, and counts every one.
TEST_F(ServicesTest, RecordsOfALongSessionKeepTheNewestAndCountAll) {
    start();
    auto& haptics = app->addModule(std::make_unique<engine::Haptics>());
    auto& sound = app->addModule(std::make_unique<engine::Sound>());
    auto& analytics = app->addModule(std::make_unique<engine::AnalyticsService>());
    constexpr size_t kept = engine::RecentList<int>::kDefaultKept;
    // Well past the bound and not a multiple of it, so the lists must have dropped entries many
    // times. If kept were 4, this would be 23.
    constexpr int played = 5 * static_cast<int>(kept) + 3;
    for (int i = 0; i < played; ++i) {
        // Only the last request differs in kind, so back() can show that the newest entry
        // survived.
        haptics.play(i == played - 1 ? engine::HapticKind::Failure : engine::HapticKind::Light);
        sound.play(i == played - 1 ? engine::SoundEffect::Win : engine::SoundEffect::Pickup);
        analytics.levelStarted(i);
    }
    // Generic over the list because the three records hold different element types; keeps is
    // passed in because haptics has its own bound.
    auto check = [&](const char* record, const auto& list, size_t keeps) {
        SCOPED_TRACE(record);
        EXPECT_EQ(list.total(), static_cast<uint64_t>(played));
        EXPECT_EQ(list.size(), keeps);
        // Bounds the memory held as well as the number of entries.
        EXPECT_LE(list.capacity(), keeps);
        EXPECT_EQ(list.dropped(), played - list.size());
    };
    check("haptics", haptics.pulses(), engine::Haptics::kKept);
    check("sounds", sound.started(), kept);
    check("analytics", analytics.events(), kept);
    EXPECT_EQ(haptics.pulses().back().kind, engine::HapticKind::Failure);
    EXPECT_EQ(sound.started().back().effect, engine::SoundEffect::Win);
    EXPECT_EQ(analytics.events().back().level, played - 1);
    // Levels were sent as 0, 1, 2 and so on, so a level equals its entry's running number. With 4
    // kept of 23, the front would be level 19 and firstNumber() 19.
    EXPECT_EQ(analytics.events().front().level, static_cast<int>(analytics.events().firstNumber()));
}

TEST(SynthTest, EveryEffectIsAudibleBoundedAndTheSameEachTime) {
    for (int i = 0; i < engine::kSoundEffectCount; ++i) {
        const auto effect = static_cast<engine::SoundEffect>(i);
        SCOPED_TRACE(std::string(engine::soundEffectName(effect)));
        const std::vector<float> s = engine::synthesize(effect);
        ASSERT_GT(s.size(), static_cast<size_t>(engine::kSynthRate / 20)) << "at least 50 ms";
        double energy = 0;
        float peak = 0;
        for (float x : s) {
            // Checked before the peak, since std::max(peak, NaN) returns peak and would hide a bad
            // sample.
            ASSERT_TRUE(std::isfinite(x));
            energy += static_cast<double>(x) * x;
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_LE(peak, 1.0f);
        // Root mean square, so a lone click does not count as sound: one sample of 1.0 among 40000
        // gives only 0.005.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.01) << "not silent";
        // Exact equality, so synthesis may not depend on the clock or on random state carried
        // between calls.
        EXPECT_EQ(s, engine::synthesize(effect));
    }
    // The music loops: whole seconds long, and its end meets its start without a jump.
    const std::vector<float> music = engine::synthesize(engine::SoundEffect::Music);
    EXPECT_EQ(music.size() % engine::kSynthRate, 0u);
    EXPECT_LT(std::abs(music.back() - music.front()), 0.05f);
}

TEST_F(ServicesTest, FileAnalyticsAppendsJsonLines) {
    start();
    auto file = dataDir / "analytics.jsonl";
    auto& a = app->addModule(std::make_unique<engine::FileAnalyticsService>(file));
    ASSERT_EQ(engine::analytics(), &a);
    a.levelStarted(5);
    frames(2);
    a.levelCompleted(5);
    a.levelFailed(6);
    ASSERT_EQ(a.events().size(), 3u);
    EXPECT_EQ(a.events()[1].frame, 1);
    // Read while the service is still alive, so each line must have reached the file by the time
    // its call returned.
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    // Compares the whole object: an extra or missing field fails, while the order of keys does not
    // matter.
    EXPECT_EQ(lines[0], (nlohmann::json{{"event", "started"}, {"level", 5}, {"frame", 0}}));
    EXPECT_EQ(lines[2]["event"], "failed");
    EXPECT_EQ(lines[2]["level"], 6);
}

TEST_F(ServicesTest, UnwritableAnalyticsFileWarnsOnceAndKeepsEvents) {
    start();
    // A regular file stands where the parent directory would be, so the path below it can be
    // neither created nor opened.
    testsupport::writeFile(root / "blocker", "a file where a directory should be");
    auto& a = app->addModule(std::make_unique<engine::FileAnalyticsService>(root / "blocker" / "analytics.jsonl"));
    a.levelStarted(1);
    a.levelStarted(2);
    EXPECT_EQ(a.events().size(), 2u);
    int warnings = 0;
    // Counts every warning in the log, not just those from analytics, so the test also needs
    // start() to log none.
    for (auto& e : engine::Log::entries()) warnings += e.level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
