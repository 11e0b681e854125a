// The scene loader's rotation by level number, its loading at creation, the editor status listing,
// and the settings manager.
#include <gtest/gtest.h>

#include <optional>

#include "framework/managers/level_loader.h"
#include "framework/managers/settings_manager.h"
#include "framework/save/save_system.h"
#include "framework/support/flow_fixture.h"

namespace {

using namespace Reusable;

// The loader turns the saved level number into an index among the active scenes and loads the
// scene of that name. This test checks the calculation alone, as a table over a static function
// that needs no app. The fixture tests below run the whole path from a Home scene: the SaveSystem
// supplies the level, the loader picks a name at creation or when LoadSaveFile is called, and the
// scene changes at the end of a frame. That is why they play a frame before they look at the
// active scene.
TEST(LevelLoaderRotation, LevelNumbersWalkTheActiveScenes) {
    struct Case {
        std::vector<bool> statuses;
        int32_t level;
        std::optional<size_t> index;
    };
    // The rows fit one calculation: take the remainder of the level by the number of active
    // entries, then count the active entries before that position. Level 2 of three active ones
    // gives 2 % 3 = 2 with two before it, so index 2. Level 1 of [false, true, true] gives 1 % 2 =
    // 1 with no active entry before it, so index 0. With nothing active there is no number to
    // divide by, hence no index.
    const Case cases[] = {
        // All active: level 1 loads the second name, level K the first.
        {{true, true, true}, 1, 1},
        {{true, true, true}, 2, 2},
        {{true, true, true}, 3, 0},
        {{true, true, true}, 4, 1},
        {{true}, 1, 0},
        {{true}, 17, 0},
        // Leading active entries: the chosen scene is always an active one.
        {{true, true, false}, 1, 1},
        {{true, true, false}, 2, 0},
        {{true, true, false}, 3, 1},
        // Inactive entries before active ones only lower the count.
        {{true, false, true}, 1, 1},
        {{true, false, true}, 2, 0},
        {{false, true, true}, 1, 0},
        {{false, true, true}, 2, 0},
        // Nothing active: no scene.
        {{false, false}, 1, std::nullopt},
        {{}, 1, std::nullopt},
        // A level below 1: the remainder truncates toward zero, and no entry stands before the first.
        {{true, true, true}, -1, 0},
        {{true, true, true}, -5, 0},
        {{true, true, true}, 0, 0},
    };
    for (const Case& c : cases) {
        // Spells the statuses as letters such as TFT, so a failing row can be recognised in the
        // output.
        std::string statuses;
        for (bool b : c.statuses) statuses += b ? 'T' : 'F';
        EXPECT_EQ(LevelLoader::sceneIndexForLevel(c.level, c.statuses), c.index)
            << statuses << " level " << c.level;
    }
}

class LevelLoaderTest : public testsupport::FlowFixture {
protected:
    // A home scene holding the save system and a loader with the given fields, then scenes A, B and C.
    void loadHome(const std::string& loaderFields) {
        // All the lists are written for every test, and loaderFields picks among them by file
        // name. The fields are pasted into the component after its type, so they need commas
        // between them but none at either end.
        testsupport::writeFile(assetsDir / "config/names-abc.json",
                               R"({"type": "StringList", "items": ["A", "B", "C"]})");
        testsupport::writeFile(assetsDir / "config/names-a.json",
                               R"({"type": "StringList", "items": ["A"]})");
        testsupport::writeFile(assetsDir / "config/names-none.json",
                               R"({"type": "StringList", "items": []})");
        testsupport::writeFile(assetsDir / "config/all-active.json",
                               R"({"type": "BooleanList", "items": [true, true, true]})");
        testsupport::writeFile(assetsDir / "config/none-active.json",
                               R"({"type": "BooleanList", "items": [false, false, false]})");
        testsupport::writeFile(assetsDir / "config/two-statuses.json",
                               R"({"type": "BooleanList", "items": [true, false]})");
        // The target scenes hold nothing, since the tests look only at which of them is active.
        const char* empty = R"({"objects": []})";
        // Home comes first in the list and is the scene that starts. Within it the save system
        // stands before the loader, which needs the level number at creation.
        loadScenes({{"Home", R"({"objects": [{"name": "Save", "components": [{"type": "SaveSystem"}]},
                                             {"name": "Loader", "components": [{"type": "LevelLoader", )" +
                                 loaderFields + "}]}]}"},
                    {"A", empty},
                    {"B", empty},
                    {"C", empty}});
    }
    LevelLoader& loader() { return component<LevelLoader>("Loader"); }
};

TEST_F(LevelLoaderTest, LoadsTheSavedLevelsSceneAtCreationOrOnLoadSaveFile) {
    // Levels 1, 2, 3 play scenes B, C, A (the first name is the K-th level's).
    struct Case {
        const char* what;
        const char* settings;  // the saved file; nullptr: none
        bool preventLoadOnAwake;
        std::optional<int32_t> levelBeforeLoad;  // set on the save system before LoadSaveFile
        bool withoutSaveSystem;
        const char* afterCreation;  // the scene after the first frame (the load happens at its end)
        const char* afterLoadSaveFile;  // nullptr: LoadSaveFile is not called
        const char* warning;
    };
    const Case cases[] = {
        {"the saved level's scene at creation", R"({"CURRENT_LEVEL": 2})", false, std::nullopt, false, "C", nullptr, nullptr},
        {"preventLoadOnAwake waits for LoadSaveFile, which reads the save system's level then", R"({"CURRENT_LEVEL": 4})",
         true, 3, false, "Home", "A", nullptr},
        {"without a save system, level 1's scene", nullptr, true, std::nullopt, true, "Home", "B",
         "LevelLoader: no SaveSystem in the scene; loading the scene of level 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.settings) writeSettings(c.settings);
        loadHome(std::string(c.preventLoadOnAwake ? R"("preventLoadOnAwake": true, )" : "") +
                 R"("sceneNames": "names-abc", "sceneActiveStatus": "all-active")");
        EXPECT_EQ(app->activeSceneName(), "Home");
        if (c.withoutSaveSystem) engine::destroy(object("Save"));
        frames(1);
        EXPECT_EQ(app->activeSceneName(), c.afterCreation);
        if (!c.afterLoadSaveFile) continue;
        ASSERT_EQ(bool(SaveSystem::Instance), !c.withoutSaveSystem);
        if (c.levelBeforeLoad) SaveSystem::Instance->currentLevel = *c.levelBeforeLoad;
        loader().LoadSaveFile();
        frames(1);
        EXPECT_EQ(app->activeSceneName(), c.afterLoadSaveFile);
        if (c.warning) {
            EXPECT_EQ(warnings(c.warning), 1);
        }
    }
}

TEST_F(LevelLoaderTest, ALoaderNamingItsOwnSceneDoesNotReloadIt) {
    // A level scene that forgot preventLoadOnAwake, and whose saved level is this very scene.
    testsupport::writeFile(assetsDir / "config/names-a.json", R"({"type": "StringList", "items": ["A"]})");
    // This test does not go through loadHome, so it writes its own lists. One active entry makes
    // the remainder 0 for any level, which always selects A.
    testsupport::writeFile(assetsDir / "config/one-active.json", R"({"type": "BooleanList", "items": [true]})");
    loadScenes({{"A", R"({"objects": [{"name": "Save", "components": [{"type": "SaveSystem"}]},
        {"name": "Loader", "components": [{"type": "LevelLoader", "sceneNames": "names-a",
                                           "sceneActiveStatus": "one-active"}]}]})"}});
    // The reference becomes empty when its component is destroyed, so it shows whether the scene
    // was replaced even though the scene name stays the same.
    engine::Ref<LevelLoader> first(&loader());
    frames(3);
    EXPECT_EQ(first.get(), LevelLoader::Instance.get()) << "the scene was not loaded again";
    EXPECT_EQ(warnings("LevelLoader: the saved level's scene \"A\" is this scene; it is not loaded again (a level "
                       "scene sets preventLoadOnAwake)"),
              1);
    // The check for the loader's own scene applies to loading at creation and not to this call.
    loader().LoadSaveFile();
    frames(1);
    EXPECT_FALSE(first) << "the next-level button still reloads it: every level plays this scene";
}

TEST_F(LevelLoaderTest, UnusableListsWarnAndLoadNothing) {
    struct Case {
        const char* fields;
        const char* warning;
    };
    const Case cases[] = {
        {R"("sceneNames": "names-abc", "sceneActiveStatus": "none-active")",
         "LevelLoader: no entry of sceneActiveStatus is true; no scene is loaded"},
        {R"("sceneNames": "names-abc")",
         "LevelLoader: sceneNames or sceneActiveStatus is not assigned; no scene is loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        TearDown();
        SetUp();
        loadHome(c.fields);
        frames(1);
        EXPECT_EQ(app->activeSceneName(), "Home");
        EXPECT_EQ(warnings(c.warning), 1);
    }
}

// Lists that would play another scene than meant, or none, fail the scene that dispatches: a run
// without a window ends there with the reason instead of playing on.
TEST_F(LevelLoaderTest, ListsThatChooseNoSceneFailTheDispatchingScene) {
    struct Case {
        const char* fields;
        const char* error;
    };
    const Case cases[] = {
        {R"("sceneNames": "names-a", "sceneActiveStatus": "all-active")",
         "LevelLoader: \"names-a\" and \"all-active\" disagree: 1 scene names, 3 statuses; level 1 cannot be chosen"},
        {R"("sceneNames": "names-abc", "sceneActiveStatus": "first-inactive")",
         "LevelLoader: level 1 loads entry 0 of \"names-abc\" and \"first-inactive\", \"A\", which is marked inactive; no "
         "scene is loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        TearDown();
        SetUp();
        testsupport::writeFile(assetsDir / "config/first-inactive.json", R"({"type": "BooleanList", "items": [false, true, true]})");
        loadHome(c.fields);
        frames(1);
        EXPECT_EQ(app->activeSceneName(), "Home");
        ASSERT_EQ(app->failedSceneLoads(), 1u);
        EXPECT_EQ(app->sceneLoads().back().error.value_or(""), c.error);
    }
}

TEST_F(LevelLoaderTest, StatusListingNamesEveryScene) {
    // Two statuses for three names: C has no entry of its own and is listed as inactive.
    loadHome(R"("preventLoadOnAwake": true, "sceneNames": "names-abc", "sceneActiveStatus": "two-statuses")");
    // Drops what loading the scene logged, so the listing can be compared as the complete log.
    engine::Log::clear();
    // The field works as a button: setting it to true through an edit runs the listing at once,
    // without a frame.
    ASSERT_FALSE(app->editField(loader(), "printSceneStatus", true));
    EXPECT_FALSE(loader().printSceneStatus) << "the switch resets itself";
    std::vector<std::string> lines;
    for (auto& e : engine::Log::entries()) lines.push_back(e.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"A: Active", "B: Inactive", "C: Inactive"}));
    EXPECT_EQ(infos("A: Active"), 1);

    // An empty list and an unassigned one are told apart by different warnings.
    ASSERT_FALSE(app->editField(loader(), "sceneNames", "names-none"));
    ASSERT_FALSE(app->editField(loader(), "printSceneStatus", true));
    EXPECT_EQ(warnings("Scene name list is empty! Open asset and write scene names!"), 1);

    ASSERT_FALSE(app->editField(loader(), "sceneNames", nullptr));
    ASSERT_FALSE(app->editField(loader(), "printSceneStatus", true));
    EXPECT_EQ(warnings("Please create and assign a String List Asset to Scene Names variable!"), 1);

    // Without a status list the switch does nothing and stays set.
    ASSERT_FALSE(app->editField(loader(), "sceneActiveStatus", nullptr));
    // Cleared again so that the empty log below speaks for the last edit alone.
    engine::Log::clear();
    ASSERT_FALSE(app->editField(loader(), "printSceneStatus", true));
    EXPECT_TRUE(loader().printSceneStatus);
    EXPECT_TRUE(engine::Log::entries().empty());
}

TEST_F(LevelLoaderTest, SettingsManagerSetsTheTargetFrameRate) {
    loadScene(R"({"objects": [{"name": "Settings", "components": [{"type": "SettingsManager"}]}]})");
    // No frame has been played, so the rate is set while the scene loads.
    EXPECT_EQ(app->targetFrameRate(), 300);
}

}  // namespace
