// The finale payout: the money tower, the best-step comparison, the flash and the money flight.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/game.h"
#include "engine/timing/tween.h"
#include "engine/ui/text.h"
#include "engine/vcam/virtual_camera.h"
#include "finale/multiplier_script.h"
#include "finale_fixture.h"
#include "engine/platform/sound.h"
#include "engine/ui/text.h"
#include "finale_scene.h"
#include "runner/camera_follow.h"
#include "runner/game_manager.h"
#include "runner/player_script.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Plays the end of a level from the counted cash to the stored total: the tower rises bundle by
// bundle, the payout step compares the last step reached with the stored best, then a flash
// completes the level while sprites carry the money over. playFinale loads the scene, rise runs
// the tower sequence and the tests step frames through what follows. Settings, log lines,
// analytics events and haptic pulses serve as the evidence. The last step is held in a static of
// PlayerScript, so it outlives a scene and is reset for each test.
class PayoutTest : public testsupport::FinaleFixture {
protected:
    void SetUp() override {
        FinaleFixture::SetUp();
        PlayerScript::lastMult.reset();
        testsupport::writeFinaleAssets(assetsDir);
    }
    void playFinale(const std::string& settingsJson = "{}") {
        // Settings are written before the scene is played, so that the stored best is there when
        // the manager sets itself up.
        testsupport::writeFile(dataDir / "settings.json", settingsJson);
        play(testsupport::finaleScene({}));
        frames(1);
        game = &component<GameManager>("Game");
    }
    // Runs the money rise from `cash`, recording each new top bundle, until the payout step has begun.
    std::vector<SceneObject*> rise(int32_t cash) {
        game->totalCash = cash;
        // The base bundle is entry 0, so the size is one more than the number of bundles added.
        std::vector<SceneObject*> tower{game->firstMoneyBundle.get()};
        game->startSequence("MoneyRise");
        // Ends when the manager has no running sequence left; 600 frames only bound a rise that
        // never finishes.
        for (int frame = 0; frame < 600 && game->runningSequenceCount() > 0; ++frame) {
            frames(1);
            // Looks once per frame, so it relies on no more than one new top bundle in a frame.
            if (game->firstMoneyBundle.get() != tower.back()) tower.push_back(game->firstMoneyBundle.get());
        }
        return tower;
    }
    int anchorLines() const {
        int n = 0;
        // rfind from position 0 matches only at the start of the text, which makes this a prefix
        // test; the bool adds 0 or 1.
        for (auto& e : engine::Log::entries()) n += e.text.rfind("anchor pos = ", 0) == 0;
        return n;
    }
    int completions() const {
        int n = 0;
        for (auto& e : analytics->events()) n += e.event == engine::AnalyticsEvent::Completed;
        return n;
    }
    // Seconds until the flash has made its seventh switch.
    void untilCompleted() {
        // Gives up after 600 frames without failing, so callers check the outcome themselves.
        for (int frame = 0; frame < 600 && !game->isSuccess; ++frame) frames(1);
    }
    // Moves the base bundle clear of the steps, for cases that name the last step themselves.
    void towerAwayFromSteps() { object("MoneyBundle").transform().setPosition({50, 0, 300}); }
    // The default of -1 tells a total that was never stored from a stored 0.
    int storedTotal() { return engine::settings().getInt("totalCash", -1); }

    GameManager* game = nullptr;
};

// Cash need not divide evenly: 10 goes down to -2, so 12 is paid. That fits three money for each
// bundle after the first, 4 x 3 = 12.
TEST_F(PayoutTest, TenMoneyMakeFiveBundlesAndTwelveSpritesThatAllReachTheStoredTotal) {
    playFinale();
    const int32_t before = game->playerPrefMoney;
    const std::vector<SceneObject*> tower = rise(10);
    ASSERT_EQ(tower.size(), 6u);  // the base and five new bundles
    for (size_t i = 1; i < tower.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Transform& t = tower[i]->transform();
        EXPECT_NEAR(t.position().y - tower[i - 1]->transform().position().y, 0.3f, 1e-4);
        const Vector3 f = t.forward(), below = tower[i - 1]->transform().forward();
        // atan2(x, z) is the heading around y. The lower bundle's heading less the upper one's is
        // +5 degrees, so each bundle is turned 5 degrees back from the one below.
        EXPECT_NEAR(std::atan2(below.x, below.z) - std::atan2(f.x, f.z), 5 * 3.14159265f / 180, 1e-3);
        // Only the newest bundle carries FinalMoney, the tag the multiplier steps react to; the
        // one below loses it, and so does the base.
        EXPECT_EQ(tower[i]->tag(), i + 1 == tower.size() ? "FinalMoney" : "Untagged");
    }
    EXPECT_EQ(tower.front()->tag(), "Untagged");
    EXPECT_EQ(game->instantaitedMoneyCount, 12);
    EXPECT_EQ(game->totalCash, -2);
    EXPECT_EQ(game->vCam2->sceneObject().getComponent<CameraFollow>()->FollowObject.get(), tower.back());

    untilCompleted();
    // Completion comes from the flash, not from the money, so sprites may still be in flight and
    // get 60 more frames to land.
    frames(60);
    EXPECT_EQ(anchorLines(), 12);
    EXPECT_EQ(game->playerPrefMoney, before + 12);
    EXPECT_EQ(game->totalMoney->text(), std::to_string(before + 12));
    EXPECT_EQ(storedTotal(), before + 12);
}

// A level may put more money in a bundle (a shorter tower for the same money): the payout rounds up to
// whole bundles as with three, and the win panel's line says what the level earned beside the bank.
TEST_F(PayoutTest, BundlesOfTheLevelsSizePayWholeBundlesAndTheWinLineSaysWhatTheLevelEarned) {
    const struct { int32_t per, cash; size_t bundles; int32_t paid; } cases[] = {
        {3, 10, 5, 12}, {6, 10, 3, 12}, {6, 12, 3, 12}, {6, 13, 4, 18}, {6, 0, 1, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.per) + " a bundle, " + std::to_string(c.cash));
        TearDown();
        SetUp();
        playFinale(R"({ "totalCash": 40 })");
        engine::Text& line = world().createObject("Earned").addComponent<engine::Text>();
        game->earnedText = engine::Ref<engine::Text>(line);
        game->moneyPerBundle = c.per;
        const int32_t bank = game->playerPrefMoney;  // 40 stored, and the return bonus
        game->playerPrefMoney += 7;                  // what the humans paid during the level
        const std::vector<SceneObject*> tower = rise(c.cash);
        EXPECT_EQ(tower.size(), c.bundles + 1);
        EXPECT_EQ(game->instantaitedMoneyCount, c.paid);
        untilCompleted();
        EXPECT_EQ(line.text(), "This level earned $" + std::to_string(c.paid + 7) + ", banked $" +
                                   std::to_string(bank + 7 + c.paid));
        frames(60);
        EXPECT_EQ(storedTotal(), bank + 7 + c.paid) << "the line's total is what is banked";
    }
}

TEST_F(PayoutTest, ThreeHundredFlyEightySpritesAndTheRestArrivesAtOnce) {
    playFinale();
    const int32_t before = game->playerPrefMoney;
    rise(300);
    ASSERT_EQ(game->instantaitedMoneyCount, 300);
    // Keeps the largest gain seen in a single frame, which is where the money without a sprite
    // shows up.
    int32_t jump = 0, previous = game->playerPrefMoney;
    for (int frame = 0; frame < 300; ++frame) {
        frames(1);
        jump = std::max(jump, game->playerPrefMoney - previous);
        previous = game->playerPrefMoney;
    }
    EXPECT_EQ(anchorLines(), 80);
    // 300 less the 80 sprites leaves 220 arriving at once; the upper limit allows two sprites
    // landing in that frame.
    EXPECT_GE(jump, 220);
    EXPECT_LE(jump, 222);  // with the sprites that land in the same frame
    EXPECT_EQ(game->playerPrefMoney, before + 300);
    EXPECT_EQ(storedTotal(), before + 300);
}

TEST_F(PayoutTest, TheWinIsSavedInOneWriteWithTheWholeEarningsWhileTheSpritesStillFly) {
    // What the file on disk holds is what a game killed at that moment leaves. Before, the level
    // counter was saved at the win and the money up to a second later: a kill in between lost it.
    for (int32_t cash : {0, 10, 300}) {
        SCOPED_TRACE(cash);
        TearDown();
        SetUp();
        playFinale();
        game->playerPrefMoney = 55;
        const int32_t paid = (cash + 2) / 3 * 3;
        int saves = 0;
        engine::settings().onSaved = [&] { ++saves; };
        rise(cash);
        const auto onDisk = [&] {
            return nlohmann::json::parse(testsupport::readText(dataDir / "settings.json"), nullptr, false);
        };
        int savesBeforeWin = 0;
        for (int frame = 0; frame < 600 && !game->isSuccess; ++frame) {
            frames(1);
            savesBeforeWin = game->isSuccess ? savesBeforeWin : saves;
            if (!game->isSuccess) {
                EXPECT_FALSE(onDisk().contains("totalCash")) << "no money is saved before the win";
            }
        }
        ASSERT_TRUE(game->isSuccess);
        EXPECT_EQ(saves, savesBeforeWin + 1) << "one write records the win and its money";
        EXPECT_EQ(onDisk().value("CURRENT_LEVEL", 0), 2);
        EXPECT_EQ(onDisk().value("totalCash", -1), 55 + paid);
        if (cash == 300) {
            EXPECT_LT(game->playerPrefMoney, 55 + paid) << "sprites are still on their way";
        }

        // Sprites that land afterwards change nothing stored; a clean quit in that time keeps it too.
        frames(30);
        app->quit();
        EXPECT_EQ(onDisk().value("totalCash", -1), 55 + paid);
        EXPECT_EQ(onDisk().value("CURRENT_LEVEL", 0), 2);
    }
}

TEST_F(PayoutTest, ABetterLastStepBecomesTheStoredBestAndTheFlashCompletesTheLevelOnce) {
    const struct { int best; int last; int stored; } cases[] = {{2, 4, 4}, {2, 2, 2}, {2, 1, 2}, {0, 3, 3}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " then " + std::to_string(c.last));
        TearDown();
        SetUp();
        playFinale(R"({ "HighScoreMultiplierIndex": )" + std::to_string(c.best) + "}");
        // The set-up marks the stored best step (none for 0) before the steps' own first frame.
        ASSERT_EQ(game->highScoreMultiplierIndex, c.best);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(object("Step" + std::to_string(i) + "/Canvas/Best").activeSelf(), c.best && i == c.best);
        towerAwayFromSteps();
        PlayerScript::lastMult = engine::Ref<SceneObject>(object("Step" + std::to_string(c.last)));
        engine::MeshRenderer& piece = component<engine::MeshRenderer>("Step" + std::to_string(c.last) + "/Piece");
        haptics->clear();
        rise(0);
        frames(31);
        EXPECT_EQ(engine::settings().getInt("HighScoreMultiplierIndex", 0), c.stored);
        const bool better = c.last > c.best;
        EXPECT_EQ(engine::tween::isTweening(object("Step" + std::to_string(c.last) + "/Canvas/Best")), better)
            << "the new best marker pulses once";
        // A new best is felt and heard, once; an old one is not.
        int successes = 0, bestSounds = 0;
        for (auto& p : haptics->pulses()) successes += p.kind == engine::HapticKind::Success;
        for (auto& p : engine::sound()->started()) bestSounds += p.effect == engine::SoundEffect::NewBest;
        EXPECT_EQ(successes, better ? 1 : 0);
        EXPECT_EQ(bestSounds, better ? 1 : 0);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const bool shownBest = (better && i == c.last) || (!better && c.best && i == c.best);
            EXPECT_EQ(object("Step" + std::to_string(i) + "/Canvas/Best").activeSelf(), shownBest);
            EXPECT_EQ(object("Step" + std::to_string(i) + "/Canvas/Label").activeSelf(), !shownBest);
        }
        // Seven switches 0.25 s apart, each with a light pulse; the piece ends white.
        std::vector<bool> white;
        for (int frame = 0; frame < 120; ++frame) {
            const bool isWhite = piece.sharedMaterial == game->WhiteMat;
            if (white.empty() || white.back() != isWhite) {
                white.push_back(isWhite);
                EXPECT_EQ(game->isSuccess, white.size() == 7) << "completed with the seventh switch, not before";
            }
            if (frame < 119) frames(1);
        }
        EXPECT_EQ(white, (std::vector<bool>{true, false, true, false, true, false, true}));
        int lights = 0;
        for (auto& p : haptics->pulses()) lights += p.kind == engine::HapticKind::Light;
        EXPECT_GE(lights, 7);
        EXPECT_TRUE(game->isSuccess);
        EXPECT_EQ(completions(), 1);
    }
}

TEST_F(PayoutTest, AStoredBestOutsideTheStepsReadsAsTheNearestStepWithAWarning) {
    // Above the six steps the best could never be beaten nor marked again.
    const struct { const char* stored; int read; } cases[] = {{"18", 5}, {"2147483647", 5}, {"-3", 0}, {"5", 5}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        playFinale(std::string(R"({"HighScoreMultiplierIndex": )") + c.stored + "}");
        EXPECT_EQ(game->highScoreMultiplierIndex, c.read);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(object("Step" + std::to_string(i) + "/Canvas/Best").activeSelf(), c.read && i == c.read);
        const bool sound = std::to_string(c.read) == c.stored;
        int stepWarnings = 0;
        for (auto& e : engine::Log::entries()) stepWarnings += e.text.find("HighScoreMultiplierIndex") != std::string::npos;
        EXPECT_EQ(stepWarnings, sound ? 0 : 1);
        if (!sound) {
            EXPECT_EQ(engine::Log::count(engine::LogLevel::Warning,
                                         std::string("GameManager: stored HighScoreMultiplierIndex is ") + c.stored +
                                             ", outside the level's steps 0 to 5; using " + std::to_string(c.read)),
                      1);
        }
    }
}

TEST_F(PayoutTest, TwoFlashesReachingTheirEndCompleteTheLevelOnce) {
    playFinale();
    towerAwayFromSteps();
    PlayerScript::lastMult = engine::Ref<SceneObject>(object("Step1"));
    game->startSequence("MoneyRise");
    // Both runs share one manager and one last step, so their flashes overlap and both get to the
    // end; the completion event must still be sent once.
    game->startSequence("MoneyRise");
    frames(180);
    EXPECT_TRUE(game->isSuccess);
    EXPECT_EQ(completions(), 1);
}

TEST_F(PayoutTest, ALostLevelIsNotCompletedByItsFinale) {
    // A level ends once: the column was lost (say it emptied before a finish line) and then the money
    // rise ran anyway; the flash ends without a completion.
    playFinale();
    towerAwayFromSteps();
    game->LoseLevel();
    PlayerScript::lastMult = engine::Ref<SceneObject>(object("Step1"));
    game->startSequence("MoneyRise");
    frames(180);
    EXPECT_FALSE(game->isSuccess);
    EXPECT_EQ(completions(), 0);
}

TEST_F(PayoutTest, ATowerThatReachedNoStepOfThisSceneStillPaysAndCompletes) {
    // lastMult: never set; set in an earlier scene (its step is gone); an object that is no step.
    for (const char* lastMult : {"none", "earlier scene", "not a step"}) {
        SCOPED_TRACE(lastMult);
        TearDown();
        SetUp();
        if (std::string(lastMult) == "earlier scene") {
            play(testsupport::finaleScene({}));
            PlayerScript::lastMult = engine::Ref<SceneObject>(object("Step3"));
            // Replaces the scene while lastMult still refers to Step3 of the old one. The manager
            // belonged to that scene too, so game is looked up again below.
            ASSERT_FALSE(loadSceneText(testsupport::finaleScene({})));
            frames(1);
            game = &component<GameManager>("Game");
        } else {
            playFinale();
            // Set after playFinale, since Level0 can be found only once the scene is loaded.
            if (std::string(lastMult) == "not a step") PlayerScript::lastMult = engine::Ref<SceneObject>(object("Level0"));
        }
        towerAwayFromSteps();
        const int32_t before = game->playerPrefMoney;
        // 6 is used up exactly, so the total grows by 6 with no surplus as with 10.
        rise(6);
        untilCompleted();
        frames(60);
        EXPECT_TRUE(game->isSuccess);
        EXPECT_EQ(completions(), 1);
        EXPECT_EQ(game->playerPrefMoney, before + 6);
        // Getting the default back shows that no best was stored, not even a 0.
        EXPECT_EQ(engine::settings().getInt("HighScoreMultiplierIndex", -1), -1);
        // A finished flash leaves its piece white, so this shows that no step was flashed in place
        // of the absent one.
        for (int i = 0; i < 6; ++i)
            EXPECT_NE(component<engine::MeshRenderer>("Step" + std::to_string(i) + "/Piece").sharedMaterial, game->WhiteMat);
    }
}

}  // namespace
