// The level canvases: the start canvas once per run, the layers switched by the level-flow events, the
// timed win and fail sequences, and the restart and next-level buttons.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/actions/game_flow_actions.h"
#include "framework/save/save_system.h"
#include "framework/ui/level_canvas_manager.h"
#include "framework/ui/ui_scene_fixture.h"

namespace {

using namespace Reusable;
using engine::HapticKind;

// Switches for levelScene. The defaults give a canvas manager created after the level manager, one
// inactive win layer and no loader. Tests fill it with designated initializers, which must follow
// the order of these fields.
struct SceneSpec {
    bool managerFirst = false;  // the canvas manager before the level manager in the file
    int winLayers = 1;
    // Pasted straight in front of the inGameCanvas field, so a value without its trailing comma
    // would break the scene's JSON.
    std::string managerFields = "";  // extra fields of the LevelCanvasManager, each followed by ", "
    bool loader = false;
    bool failActive = false;  // the fail layer active in the file
    bool winsActive = false;  // every win layer active in the file
};

// The id doubles as the name: the manager's fields refer to a layer as "#Win0", while the tests
// look the same object up as "Win0".
std::string layer(const std::string& id, bool active) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "Canvas"}]})";
}

// A button of 200 x 100 pixels centred at (540 + anchoredX, 160) whose click calls an operation of the
// canvas manager.
std::string button(const std::string& name, int anchoredX, const std::string& operation) {
    // With a size of 200 x 100, Restart at anchoredX -300 covers x 140 to 340 and y 110 to 210, so
    // a tap at (240, 160) hits its middle. Next at 300 is centred on x 840.
    return R"({"name": ")" + name + R"(", "components": [{"type": "UiRect", "anchoredPosition": [)" +
           std::to_string(anchoredX) + R"(, -800], "sizeDelta": [200, 100]}, {"type": "Image"},
             {"type": "Button", "onClick": [{"target": "#canvases", "component": "LevelCanvasManager",
                                             "operation": ")" +
           operation + R"("}]}]})";
}

// Builds the scene body by joining JSON fragments. Fragments that may be left out carry their own
// trailing comma, so the object list stays valid whichever of them are present.
std::string levelScene(const SceneSpec& s) {
    std::string wins, winRefs;
    // Two layers give the objects Win0 and Win1 and the reference list "#Win0", "#Win1". The
    // objects may all end in a comma because the fail layer follows them.
    for (int i = 0; i < s.winLayers; ++i) {
        wins += layer("Win" + std::to_string(i), s.winsActive) + ",\n";
        winRefs += std::string(i ? ", " : "") + "\"#Win" + std::to_string(i) + "\"";
    }
    const std::string manager =
        R"({"id": "canvases", "name": "Canvases", "components": [{"type": "LevelCanvasManager", )" +
        s.managerFields + R"("inGameCanvas": "#InGame", "levelStartCanvas": "#Start",
        "levelWinCanvasList": [)" +
        winRefs +
        R"(], "levelFailedCanvas": "#Fail", "particleInstantiateTransforms": ["#P0", "#P1"]}]},
)";
    // preventLoadOnAwake keeps the loader from leaving this scene at creation, so it acts when the
    // Next button asks it to. A test that sets loader has to write the "names" and "statuses"
    // assets itself.
    std::string loader =
        s.loader ? R"({"name": "Loader", "components": [{"type": "LevelLoader", "preventLoadOnAwake": true,
                                        "sceneNames": "names", "sceneActiveStatus": "statuses"}]},
)"
                 : "";
    // The manager fragment goes in at one of two places, before or after the level manager, which
    // is how managerFirst sets the creation order. The buttons have a canvas of their own outside
    // the switched layers, so hiding a layer does not hide them.
    return R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Save", "components": [{"type": "SaveSystem"}]},
)" + loader +
           (s.managerFirst ? manager : "") +
           R"({"id": "levels", "name": "Levels", "components": [{"type": "LevelManager", "levelCreator": "#levels"},
                                                       {"type": "LevelCreator"}]},
)" + (s.managerFirst ? "" : manager) +
           layer("Start", true) + ",\n" + layer("InGame", false) + ",\n" + wins +
           layer("Fail", s.failActive) + ",\n" + layer("P0", false) + ",\n" + layer("P1", false) + R"(,
        {"name": "Buttons", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
           button("Restart", -300, "RestartLevel") + ", " + button("Next", 300, "LoadNextLevel") + R"(]}
    ]})";
}

class LevelCanvasManagerTest : public uiscene::UiSceneFixture {
protected:
    // Looks the instance up on each call, so after a scene reload it gives the new scene's object.
    // A scene with a GameFlowActions component must be loaded.
    GameFlowActions& flow() { return *GameFlowActions::Instance; }
    void complete() { flow().LevelCompleted(LevelType::LevelType_1); }
    // The value held by the running application; savedDisplayStartCanvas reads what was saved.
    // Comparing the two shows whether a change was written out at once.
    int displayStartCanvas() { return app->settings().getInt(LevelCanvasManager::kDisplayStartCanvasKey, 0); }
    int savedDisplayStartCanvas() {
        // A missing key counts as 0, so 0 means either reset or not saved yet.
        auto j = app->settings().savedJson();
        return j.contains("displayStartCanvas") ? j["displayStartCanvas"].get<int>() : 0;
    }
    // A tap (down and up in one frame) at a pixel point.
    void tap(float x, float y) {
        // A click that requests a scene load has taken effect when this returns, because the load
        // happens at the end of the same frame.
        frameWith({{engine::InputEvent::Kind::PointerDown, {x, y}, {}}, {engine::InputEvent::Kind::PointerUp, {x, y}, {}}});
    }
    // A new application on the same data directory (a new run of the game), first scene loaded.
    void newRun() {
        // Dropping the application does not run the quit step, so a -1 in the saved settings
        // survives into the next run unless the test called quit() first.
        app.reset();
        startWithServices();
        ASSERT_FALSE(app->loadSceneList(assetsDir / "scenes.json"));
        ASSERT_FALSE(app->loadSceneNow(0));
    }
    // Adds up the active flags of Win0 to Win(n-1); n should equal the winLayers the scene was
    // built with.
    int activeWinLayers(int n) {
        int count = 0;
        for (int i = 0; i < n; ++i) count += active("Win" + std::to_string(i));
        return count;
    }
};

TEST_F(LevelCanvasManagerTest, StartCanvasIsShownInTheFirstSceneOfARunOnly) {
    // Both scenes share one body, so a difference between them can come only from the order in
    // which they are loaded.
    const std::string body = levelScene({});
    loadUiScenes({{"Level", body}, {"Level2", body}});
    EXPECT_TRUE(active("Start"));
    EXPECT_FALSE(active("InGame")) << "the start canvas is shown; the in-game layer is left as it is";
    EXPECT_EQ(displayStartCanvas(), -1);
    EXPECT_EQ(savedDisplayStartCanvas(), -1) << "saved at once";

    engine::SceneManager::loadScene(1);
    frames(1);
    ASSERT_EQ(app->activeSceneName(), "Level2");
    EXPECT_FALSE(active("Start"));
    EXPECT_TRUE(active("InGame")) << "later scenes go straight to the in-game layer";

    // Quitting resets the key, so the next run shows the start canvas again.
    app->quit();
    EXPECT_EQ(savedDisplayStartCanvas(), 0);
    newRun();
    EXPECT_TRUE(active("Start"));
    EXPECT_EQ(savedDisplayStartCanvas(), -1);

    // A run that ends without its quit step leaves -1: the next run skips the start canvas.
    newRun();
    // The -1 saved by the previous run is still there, so this run's first scene is treated like a
    // later scene of the same run.
    EXPECT_FALSE(active("Start"));
    EXPECT_TRUE(active("InGame"));
}

TEST_F(LevelCanvasManagerTest, CreationOrderDecidesWhetherLevelCreationOrTheFirstTouchHidesTheStartCanvas) {
    for (bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst ? "canvas manager before the level manager" : "after it");
        // The start canvas is shown once per run and leaves -1 in the settings. The second pass
        // expects to see it again, so each pass needs a fresh fixture.
        TearDown();
        SetUp();
        loadUiScene(levelScene({.managerFirst = managerFirst, .failActive = true}));
        EXPECT_FALSE(active("Fail")) << "hidden at creation";
        // A manager created first already hears the level being created during the load and
        // switches to the in-game layer. Created second, it has missed that, and the start canvas
        // stays until LevelStarted.
        EXPECT_EQ(active("Start"), !managerFirst);
        EXPECT_EQ(active("InGame"), managerFirst);
        frames(1);
        flow().LevelStarted();
        EXPECT_FALSE(active("Start"));
        EXPECT_TRUE(active("InGame"));
    }
}

TEST_F(LevelCanvasManagerTest, WinSequenceShowsParticlesThenTheWinLayerAfterTheDelaysReadAtCreation) {
    struct Case {
        const char* what;
        std::string fields;
        const char* editedAfterCreation;  // a delay edited once the scene runs (it has no effect)
        // Both counts start at the completion, and the delays add up: 0.5 s is 30 frames to the
        // particles, and another 0.25 s is 15 more, so the win layer comes at frame 45. The
        // defaults of 1 s each give 60 and 120.
        int particleFrame, winFrame;      // frames after completion, at 60 per second
        bool particlesShown;
    };
    const Case cases[] = {
        {"default delays", "", nullptr, 60, 120, true},
        {"delays of the file", R"("particleDelay": 0.5, "endScreenDelay": 0.25, )", nullptr, 30, 45, true},
        {"delays edited later", "", "particleDelay", 60, 120, true},
        {"delays edited later", "", "endScreenDelay", 60, 120, true},
        {"particleElleKonuldu", R"("particleElleKonuldu": true, )", nullptr, 60, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) +
                     (c.editedAfterCreation ? std::string(" ") + c.editedAfterCreation : ""));
        TearDown();
        SetUp();
        loadUiScene(levelScene({.managerFields = c.fields}));
        frames(1);
        flow().LevelStarted();
        if (c.editedAfterCreation) {
            auto* manager = &component<LevelCanvasManager>("Canvases");
            // Five seconds would push the step to frame 300 or later, so a manager that read the
            // edited delay would miss the expected frames below.
            ASSERT_FALSE(app->editField(*manager, c.editedAfterCreation, 5.0));
        }
        complete();
        // Stops one frame short of the step, so the check after the next single frame pins the
        // exact frame and not just an upper limit.
        frames(c.particleFrame - 1);
        EXPECT_FALSE(active("P0"));
        frames(1);
        // With particleElleKonuldu set, the particle objects stay hidden, yet the win layer still
        // comes at the same frame.
        EXPECT_EQ(active("P0"), c.particlesShown);
        EXPECT_EQ(active("P1"), c.particlesShown);
        // Together with the frames already run this reaches winFrame - 1: with the defaults 59 + 1
        // + 59 = 119, and the win layer is due on the 120th.
        frames(c.winFrame - c.particleFrame - 1);
        EXPECT_FALSE(active("Win0"));
        EXPECT_TRUE(active("InGame"));
        EXPECT_EQ(pulses(HapticKind::Success), 0);
        frames(1);
        EXPECT_TRUE(active("Win0"));
        EXPECT_FALSE(active("InGame"));
        EXPECT_FALSE(active("Start"));
        EXPECT_FALSE(active("Fail"));
        EXPECT_EQ(pulses(HapticKind::Success), 1);
    }
}

TEST_F(LevelCanvasManagerTest, EachCompletionRunsItsOwnWinSequence) {
    loadUiScene(levelScene({}));
    frames(1);
    complete();
    frames(30);
    complete();
    auto* manager = &component<LevelCanvasManager>("Canvases");
    // A second completion neither restarts nor replaces the first sequence. Started 30 frames
    // apart, they end at frames 120 and 150, which the two waits below reach exactly.
    EXPECT_EQ(manager->runningSequenceCount(), 2u);
    frames(90);
    EXPECT_EQ(pulses(HapticKind::Success), 1) << "the first sequence ends 2 s after the first completion";
    frames(30);
    EXPECT_EQ(pulses(HapticKind::Success), 2);
    EXPECT_EQ(manager->runningSequenceCount(), 0u);
    EXPECT_TRUE(active("Win0"));
}

TEST_F(LevelCanvasManagerTest, WinLayersArePickedAtRandomForEveryShowAndHide) {
    loadUiScene(levelScene({.winLayers = 3}));
    frames(1);
    haptics->setBudget(0, 0);  // each win's pulse counts its sequence here, twelve in one second
    // Twelve wins at once: each shows a layer of its own picking, so over twelve picks all three show.
    for (int i = 0; i < 12; ++i) complete();
    frames(120);
    EXPECT_EQ(pulses(HapticKind::Success), 12);
    EXPECT_EQ(activeWinLayers(3), 3);
    // A hide deactivates one layer picked at random: layers shown earlier stay.
    flow().LevelStarted();
    // All three layers are active before the hide, so whichever one it draws, exactly two remain.
    EXPECT_EQ(activeWinLayers(3), 2);
    EXPECT_TRUE(active("InGame"));
}

TEST_F(LevelCanvasManagerTest, EveryPickDrawsItsOwnRandomIndex) {
    loadUiScene(levelScene({.winLayers = 3, .winsActive = true}));
    EXPECT_EQ(activeWinLayers(3), 2) << "creation hides one win layer of its own picking";

    // A seed whose first two draws differ: the win shows one layer, the hide that follows picks anew.
    int32_t shown = 0, hidden = 0;
    uint64_t seed = 1;
    // Looks for a seed where the show and the hide draw different layers. With equal draws, a hide
    // that reused the shown index would look the same as one that draws afresh.
    for (;; ++seed) {
        engine::Random::seed(seed);
        shown = engine::Random::range(0, 3);
        hidden = engine::Random::range(0, 3);
        if (shown != hidden) break;
    }
    // Creation left two win layers active; clearing them makes the win's own pick the one active
    // layer.
    for (int i = 0; i < 3; ++i) object("Win" + std::to_string(i)).setActive(false);
    // Seeding has to come after the load, because creation draws an index too and would use up the
    // first number. From here the win takes the first draw and the hide the second.
    engine::Random::seed(seed);
    frames(1);
    complete();
    frames(120);
    ASSERT_EQ(activeWinLayers(3), 1);
    EXPECT_TRUE(active("Win" + std::to_string(shown)));
    flow().LevelStarted();
    // The hide lands on a layer that is already inactive, so the count stays at 1. Reusing the
    // win's index would have left 0.
    EXPECT_TRUE(active("Win" + std::to_string(shown)))
        << "the hide drew layer " << hidden << ", not the shown one";
    EXPECT_EQ(activeWinLayers(3), 1);
}

TEST_F(LevelCanvasManagerTest, FailSequenceShowsTheFailLayerAfterTheEndScreenDelay) {
    loadUiScene(levelScene({.winLayers = 2}));
    frames(1);
    flow().LevelStarted();
    flow().LevelFailed();
    // A failure waits for endScreenDelay alone, 60 frames by default, with no particle delay in
    // front as after a win.
    frames(59);
    EXPECT_FALSE(active("Fail"));
    EXPECT_TRUE(active("InGame"));
    frames(1);
    EXPECT_TRUE(active("Fail"));
    EXPECT_FALSE(active("InGame"));
    EXPECT_FALSE(active("Start"));
    EXPECT_EQ(activeWinLayers(2), 0);
    EXPECT_EQ(pulses(HapticKind::Failure), 1);
    EXPECT_FALSE(active("P0")) << "particles belong to wins only";
}

TEST_F(LevelCanvasManagerTest, MissingLayersAreWarnedAboutAndSkipped) {
    loadUiScene(R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Canvases", "components": [{"type": "LevelCanvasManager", "inGameCanvas": "#InGame"}]},
        {"id": "InGame", "name": "InGame", "components": [{"type": "Canvas"}]}]})");
    for (const char* text :
         {"LevelCanvasManager: levelStartCanvas is not assigned; that layer is never switched",
          "LevelCanvasManager: levelFailedCanvas is not assigned; that layer is never switched",
          "LevelCanvasManager: levelWinCanvasList is empty; no win layer is shown or hidden"})
        EXPECT_EQ(warnings(text), 1) << text;
    // The one assigned layer must not be reported, which shows that the warnings go by field.
    EXPECT_EQ(warnings("LevelCanvasManager: inGameCanvas is not assigned; that layer is never switched"), 0);
    frames(1);
    flow().LevelStarted();
    // Both sequences run side by side, the fail one ending after 60 frames and the win one after
    // 120. Each still gives its pulse and hides the in-game layer although it has no layer of its
    // own to show.
    flow().LevelCompleted(LevelType::LevelType_1);
    flow().LevelFailed();
    frames(120);
    EXPECT_EQ(pulses(HapticKind::Success), 1);
    EXPECT_EQ(pulses(HapticKind::Failure), 1);
    EXPECT_FALSE(active("InGame"));
}

TEST_F(LevelCanvasManagerTest, UnassignedEntriesAndDestroyedLayersAreWarnedAboutAndSkipped) {
    loadUiScene(R"({"objects": [
        {"name": "Flow", "components": [{"type": "GameFlowActions"}]},
        {"name": "Canvases", "components": [{"type": "LevelCanvasManager", "inGameCanvas": "#InGame",
            "levelStartCanvas": "#Start", "levelFailedCanvas": "#Fail", "levelWinCanvasList": [null],
            "particleInstantiateTransforms": ["#P0", null]}]},
        {"id": "InGame", "name": "InGame", "components": [{"type": "Canvas"}]},
        {"id": "Start", "name": "Start", "components": [{"type": "Canvas"}]},
        {"id": "Fail", "name": "Fail", "components": [{"type": "Canvas"}]},
        {"id": "P0", "name": "P0", "active": false}]})");
    // A list holding just null is not an empty list: the warning names the entry's index instead
    // of saying that the list is empty.
    EXPECT_EQ(warnings("LevelCanvasManager: levelWinCanvasList[0] is not assigned; that entry is skipped"),
              1);
    EXPECT_EQ(
        warnings(
            "LevelCanvasManager: particleInstantiateTransforms[1] is not assigned; that entry is skipped"),
        1);
    // Destroyed after creation, so the field was assigned and passed the creation checks; the loss
    // is noticed when the layer is next switched. LevelStarted is not raised here because it
    // switches the start layer too, which would blur the count of one.
    engine::destroy(object("Start"));
    frames(1);
    flow().LevelCompleted(LevelType::LevelType_1);
    frames(120);
    EXPECT_TRUE(active("P0")) << "the assigned particle object is still shown";
    EXPECT_FALSE(active("InGame"));
    EXPECT_EQ(pulses(HapticKind::Success), 1);
    EXPECT_EQ(warnings("LevelCanvasManager: a layer or particle object was destroyed; it is skipped"), 1)
        << "the start layer, switched once by the win sequence";
}

TEST_F(LevelCanvasManagerTest, RestartButtonReloadsTheSameSceneWithTheSavedLevel) {
    const std::string body = levelScene({});
    // The level scene sits at index 1 so that a restart that loaded the first scene of the list
    // would show up as "Other".
    loadUiScenes({{"Other", R"({"objects": []})"}, {"Level", body}});
    app->requestSceneLoad(1);
    frames(1);
    ASSERT_EQ(app->activeSceneName(), "Level");
    // Kept for comparing addresses only; the object it points to goes away with its scene, so it
    // must not be dereferenced after the tap.
    SaveSystem* before = SaveSystem::Instance.get();

    tap(240, 160);  // Restart
    ASSERT_EQ(app->activeSceneName(), "Level");
    EXPECT_NE(SaveSystem::Instance.get(), before) << "a fresh copy of the scene";
    EXPECT_EQ(SaveSystem::Instance->currentLevel, 1) << "nothing was completed";

    frames(1);
    complete();
    tap(240, 160);
    ASSERT_EQ(app->activeSceneName(), "Level");
    EXPECT_EQ(SaveSystem::Instance->currentLevel, 2) << "completion had advanced the saved level";
    // Long enough for the old sequence, started before the reload, to have shown its layer and
    // pulsed had it lived on.
    frames(120);
    EXPECT_FALSE(active("Win0")) << "the old scene's win sequence ended with it";
    EXPECT_EQ(pulses(HapticKind::Success), 0);

    // A scene started from a file outside the scene list (build index -1) reloads from that file.
    testsupport::writeFile(root / "Loose.json", body);
    // With no index in the list to go by, the restart has to remember the file the scene came
    // from.
    ASSERT_FALSE(app->loadSceneFileNow(root / "Loose.json"));
    ASSERT_EQ(app->activeBuildIndex(), -1);
    before = SaveSystem::Instance.get();
    tap(240, 160);
    EXPECT_EQ(app->activeSceneName(), "Loose");
    EXPECT_EQ(app->activeBuildIndex(), -1);
    EXPECT_NE(SaveSystem::Instance.get(), before) << "a fresh copy of the file's scene";
}

TEST_F(LevelCanvasManagerTest, NextButtonAsksTheLevelLoaderForTheSavedLevelsScene) {
    // With two active entries the scene index is the level modulo 2: level 1 gives entry 1,
    // "Level", and level 2 gives entry 0, "Other". Without the completion below, the button would
    // load "Level" again.
    testsupport::writeFile(assetsDir / "config/names.json",
                           R"({"type": "StringList", "items": ["Other", "Level"]})");
    testsupport::writeFile(assetsDir / "config/statuses.json",
                           R"({"type": "BooleanList", "items": [true, true]})");
    loadUiScenes({{"Level", levelScene({.loader = true})}, {"Other", R"({"objects": []})"}});
    frames(1);
    complete();  // the saved level becomes 2: the loader's rotation gives "Other"
    tap(840, 160);
    EXPECT_EQ(app->activeSceneName(), "Other");
}

TEST_F(LevelCanvasManagerTest, NextButtonWithoutALevelLoaderWarnsAndStays) {
    loadUiScene(levelScene({}));
    frames(1);
    tap(840, 160);
    // One more frame, so that a load requested by the tap would have happened before the scene
    // name is checked.
    frames(1);
    EXPECT_EQ(app->activeSceneName(), "Level");
    EXPECT_EQ(warnings("LevelCanvasManager: no LevelLoader in the scene; LoadNextLevel does nothing"), 1);
}

}  // namespace
