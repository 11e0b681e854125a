// --watch in the game's own level: a saved scene, template, material or configuration file restarts
// the level with the new value live; a file that does not load leaves the level playing as it was, with
// the error on screen until a good save. The clock is the test's, so every look at the files is
// deterministic (the executable's run with --watch is in offscreen_test.cpp).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "app/frame_loop.h"
#include "app/live_reload.h"
#include "engine/core/object.h"
#include "engine/io/input_timeline.h"
#include "engine/platform/analytics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/standard_modules.h"
#include "engine/ui/text.h"
#include "framework/config/game_config_behaviour.h"
#include "game/game_types.h"
#include "runner/game_manager.h"
#include "support/app_fixture.h"

namespace {

using testsupport::readText;
using testsupport::writeFile;

class LiveReloadTest : public testsupport::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        game::registerGameTypes();
        std::filesystem::copy(INDIGO_SOURCE_ASSETS, assetsDir, std::filesystem::copy_options::recursive);
        writeFile(dataDir / "settings.json", R"({"CURRENT_LEVEL": 1, "GAME_TYPE_0": 1})");
        start();
        engine::installStandardModules(*app, std::nullopt);
        ASSERT_EQ(app->loadSceneList(assetsDir / "scenes.json"), std::nullopt);
        ASSERT_EQ(app->loadSceneNow(0), std::nullopt);
        watch = std::make_unique<app::LiveReload>(*app, app::LiveReload::Setup{[this] { return clock; }, false});
        run(3);  // the boot scene hands over to Level1 at the end of its first frame
        ASSERT_EQ(app->activeSceneName(), "Level1");
    }
    void TearDown() override {
        watch.reset();
        AppFixture::TearDown();
    }

    // Frames as a run has them: the watch between frames, the wall clock a look's interval on each time.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            clock += app::LiveReload::kLookEvery;
            watch->betweenFrames();
            frames(1);
        }
    }
    // Replaces `from` by `to` in a file of the assets, as a designer's save does.
    void edit(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = readText(assetsDir / file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << file;
        text.replace(at, from.size(), to);
        writeFile(assetsDir / file, text);
    }
    std::string lastOutcome() {
        const auto& l = app->sceneLoads().back();
        return l.error ? "failed" : l.reload ? "reloaded" : "loaded";
    }
    GameManager& gameManager() { return *world().findWithTag("GameManager")->getComponent<GameManager>(); }
    std::string panelText(size_t line = 1) {
        engine::SceneObject* p = watch->errorPanel();
        return p ? p->child(0)->child(line)->getComponent<engine::Text>()->text() : "";
    }

    double clock = 0;
    std::unique_ptr<app::LiveReload> watch;
};

bool anyText(engine::World& w, const std::string& text) {
    for (const auto& o : w.objects())
        if (auto* t = o->getComponent<engine::Text>(); t && t->text() == text) return true;
    return false;
}

TEST_F(LiveReloadTest, EverySortOfFileTheLevelUsesRestartsItWithTheNewValue) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        std::function<bool()> inEffect;
    };
    const std::vector<Case> cases = {
        {"scenes/level-1.json", R"("forwardSpeed": 9,)", R"("forwardSpeed": 12,)",
         [this] { return gameManager().forwardSpeed == 12; }},
        {"templates/level-ui.json", "Hold and drag to steer", "Drag to steer (edited)",
         [this] { return anyText(world(), "Drag to steer (edited)"); }},
        {"materials/obstacle.json", "#ff4a3d", "#00ff00",
         [this] {
             for (const auto& o : world().objects())
                 if (auto* r = o->getComponent<engine::MeshRenderer>(); r && r->sharedMaterial && r->sharedMaterial->assetName() == "obstacle")
                     return r->sharedMaterial->color == engine::Color{0, 1, 0, 1};
             return false;
         }},
        {"config/game-config.json", R"("playerMovementSpeed": 10,)", R"("playerMovementSpeed": 14,)",
         [] { return Reusable::GameConfigBehaviour::Instance->cfg->playerMovementSpeed == 14; }},
    };
    run(30);
    const size_t liveObjects = engine::Object::liveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(c.inEffect());
        const uint64_t loads = app->sceneLoads().total();
        edit(c.file, c.from, c.to);
        run(1);
        EXPECT_EQ(app->sceneLoads().total(), loads) << "a change counts once it has stood still for a look";
        run(1);
        ASSERT_EQ(app->sceneLoads().total(), loads + 1);
        EXPECT_EQ(lastOutcome(), "reloaded");
        EXPECT_EQ(app->sceneLoads().back().scene, "Level1");
        EXPECT_TRUE(c.inEffect()) << "the edited file was read anew, not taken from the asset cache";
        run(30);
        EXPECT_EQ(app->sceneLoads().total(), loads + 1) << "one save, one reload";
        EXPECT_EQ(engine::Object::liveCount(), liveObjects) << "the level, once: nothing of the old one is left or made twice";
    }
}

TEST_F(LiveReloadTest, AFileThatFailsLeavesTheLevelPlayingWithTheErrorOnScreenUntilAGoodSave) {
    edit("scenes/level-1.json", R"("forwardSpeed": 9,)", R"("forwardSpeed": 12,)");
    run(2);
    ASSERT_EQ(lastOutcome(), "reloaded");
    GameManager* playing = &gameManager();
    const size_t failedBefore = app->failedSceneLoads();

    // A value of the wrong type, then a template the scene names before it exists.
    edit("scenes/level-1.json", R"("forwardSpeed": 12,)", R"("forwardSpeed": "fast",)");
    run(2);
    ASSERT_EQ(lastOutcome(), "failed");
    const std::string error = *app->sceneLoads().back().error;
    EXPECT_TRUE(std::regex_search(error, std::regex(R"(scenes/level-1\.json:\d+:\d+: /objects/\d+/components/0/forwardSpeed: expected a number)")))
        << error;
    EXPECT_EQ(app->failedSceneLoads(), failedBefore) << "a failed reload does not end the run";
    EXPECT_EQ(&gameManager(), playing) << "the level plays on as it was";
    EXPECT_EQ(gameManager().forwardSpeed, 12);
    const int64_t frame = app->framesRun();
    run(20);
    EXPECT_EQ(app->framesRun(), frame + 20);
    const std::string shown = panelText();
    EXPECT_NE(shown.find("scenes/level-1.json:"), std::string::npos) << "shown from the assets folder: " << shown;
    EXPECT_NE(shown.find("expected a number"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(assetsDir.string()), std::string::npos) << shown;

    edit("scenes/level-1.json", R"("forwardSpeed": "fast",)", R"("forwardSpeed": 15,)");
    edit("scenes/level-1.json", R"({ "type": "LevelCreator" })", R"({ "type": "LevelCreator" }, { "type": "MaybeLater" })");
    run(2);
    ASSERT_EQ(lastOutcome(), "failed");
    EXPECT_NE(panelText().find("MaybeLater"), std::string::npos) << panelText();
    int panels = 0;
    for (const auto& o : world().objects()) panels += o->isLive() && o->name() == "LiveReloadError";
    EXPECT_EQ(panels, 1) << "the one panel shows the newest error";

    edit("scenes/level-1.json", R"(, { "type": "MaybeLater" })", "");
    run(2);
    EXPECT_EQ(lastOutcome(), "reloaded");
    EXPECT_EQ(gameManager().forwardSpeed, 15);
    EXPECT_EQ(watch->errorPanel(), nullptr) << "a good reload clears the error";
    for (const auto& o : world().objects()) EXPECT_FALSE(o->isLive() && o->name() == "LiveReloadError");
}

TEST_F(LiveReloadTest, ARestartAfterAWinPlaysTheSameLevelAgainFromWhereItBegan) {
    auto playedTrack = [&] {
        for (const auto& level : gameManager().levels)
            if (level && level->activeSelf()) return level->name();
        return std::string();
    };
    const std::string track = playedTrack();
    ASSERT_FALSE(track.empty());
    const auto atStart = app->settings().values();
    const auto savedAtStart = app->settings().savedValues();
    frameWith({{engine::InputEvent::Kind::Key, {}, "N"}});  // the level is won: the progress moves on
    run(5);
    ASSERT_EQ(app->settings().getInt("CURRENT_LEVEL"), 2);
    ASSERT_EQ(app->settings().savedInt("CURRENT_LEVEL"), 2) << "a win saves its progress at once";

    edit("scenes/level-1.json", R"("forwardSpeed": 9,)", R"("forwardSpeed": 12,)");
    run(2);
    EXPECT_EQ(lastOutcome(), "reloaded");
    EXPECT_EQ(app->failedSceneLoads(), 0u);
    EXPECT_EQ(app->settings().values(), atStart) << "the store as the level began";
    EXPECT_EQ(app->settings().savedValues(), savedAtStart) << "and its file: a run ended now keeps the level's start";
    EXPECT_NE(readText(dataDir / "settings.json").find(R"("CURRENT_LEVEL": 1)"), std::string::npos) << readText(dataDir / "settings.json");
    EXPECT_EQ(playedTrack(), track) << "level 1 again, not level 2's content in level 1's scene";
    EXPECT_EQ(gameManager().forwardSpeed, 12);
}

// A designer may save a broken file many times over: what each failed reload read is freed at once,
// not kept (a few megabytes each) until a reload works.
TEST_F(LiveReloadTest, FailedReloadsOneAfterAnotherKeepNothingOfWhatTheyRead) {
    std::vector<size_t> live;
    for (const char* speed : {R"("a")", R"("b")", R"("c")"}) {
        std::string text = readText(assetsDir / "scenes/level-1.json");
        text = std::regex_replace(text, std::regex(R"("forwardSpeed": [^,]*,)"), std::string(R"("forwardSpeed": )") + speed + ",");
        writeFile(assetsDir / "scenes/level-1.json", text);
        run(2);
        ASSERT_EQ(lastOutcome(), "failed");
        live.push_back(engine::Object::liveCount());
    }
    EXPECT_EQ(live[1], live[0]);
    EXPECT_EQ(live[2], live[0]);
}

// The game's own load (a restart, a won level's next) reads a file saved broken before the watch
// looked: a run that watches plays on in the level it left, with the error shown, until a fix.
TEST_F(LiveReloadTest, ALoadOfTheGameThatFailsIsShownAndTheLevelPlaysOnUntilAFix) {
    GameManager* playing = &gameManager();
    const uint64_t serial = app->sceneSerial();
    const engine::InputTimeline noInput;
    engine::AnalyticsService analytics;
    app::RunLimits limits, watching;
    watching.playOnFailedLoads = true;
    app::FrameLoop unwatched(*app, noInput, nullptr, analytics, limits), watched(*app, noInput, nullptr, analytics, watching);
    edit("scenes/level-1.json", R"("forwardSpeed": 9,)", R"("forwardSpeed": "fast",)");
    app->requestSceneLoad("Level1");
    frames(1);
    ASSERT_EQ(lastOutcome(), "failed");
    ASSERT_FALSE(app->sceneLoads().back().reload);
    EXPECT_TRUE(unwatched.over()) << "without a watch the run ends";
    EXPECT_FALSE(watched.over());

    run(1);
    EXPECT_EQ(panelText(0), "\"Level1\" did not load");
    EXPECT_NE(panelText().find("scenes/level-1.json:"), std::string::npos) << panelText();
    EXPECT_NE(panelText().find("expected a number"), std::string::npos) << panelText();
    const uint64_t loads = app->sceneLoads().total();
    run(20);
    EXPECT_EQ(app->sceneLoads().total(), loads + 1) << "the save is tried once, as a reload";
    EXPECT_EQ(lastOutcome(), "failed");
    EXPECT_EQ(&gameManager(), playing) << "the level plays on";

    edit("scenes/level-1.json", R"("forwardSpeed": "fast",)", R"("forwardSpeed": 13,)");
    run(2);
    EXPECT_EQ(lastOutcome(), "reloaded");
    EXPECT_EQ(app->sceneSerial(), serial + 1);
    EXPECT_EQ(gameManager().forwardSpeed, 13);
    EXPECT_EQ(watch->errorPanel(), nullptr);
}

// The game's own loads read through the asset cache and index: a template put back is not seen by them,
// and one failing after another (an autoplayer's Next) does not swallow the save that mends it.
TEST_F(LiveReloadTest, ASaveStillCountsWhileTheGamesOwnLoadsKeepFailing) {
    const std::filesystem::path ui = assetsDir / "templates/level-ui.json";
    std::filesystem::rename(ui, assetsDir / "level-ui.json.away");
    run(2);
    ASSERT_EQ(lastOutcome(), "failed");
    std::filesystem::rename(assetsDir / "level-ui.json.away", ui);
    for (int look = 0; look < 2; ++look) {
        app->requestSceneLoad("Level1");
        frames(1);
        ASSERT_EQ(lastOutcome(), "failed") << "the game's load does not see the file put back";
        ASSERT_FALSE(app->sceneLoads().back().reload);
        run(1);
    }
    EXPECT_EQ(lastOutcome(), "reloaded") << "two looks at the file put back: it counts";
    EXPECT_EQ(watch->errorPanel(), nullptr);
}

TEST_F(LiveReloadTest, ATemplateTheSceneNamesCountsOnceItIsCreated) {
    edit("scenes/level-1.json", R"({ "id": "haptic", "name": "Haptic", "components": [ { "type": "Haptic" } ] },)",
         R"({ "id": "haptic", "name": "Haptic", "components": [ { "type": "Haptic" } ] }, { "name": "Sign", "template": "sign" },)");
    run(2);
    ASSERT_EQ(lastOutcome(), "failed");
    EXPECT_NE(panelText().find("no template named \"sign\""), std::string::npos) << panelText();
    writeFile(assetsDir / "templates/sign.json", R"({ "name": "Sign", "position": [0, 5, 120] })");
    run(2);
    EXPECT_EQ(lastOutcome(), "reloaded");
    EXPECT_NE(world().findByPath("Sign"), nullptr);
    // The new template is one of the level's files now.
    const auto& watched = watch->watched();
    EXPECT_NE(std::find(watched.begin(), watched.end(), assetsDir / "templates/sign.json"), watched.end());
}

}  // namespace
